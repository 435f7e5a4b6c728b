/*
 * Lays out the wizard's plain-text report line by line. A first pass over the records sizes each
 * column to its widest cell, starting from 1, or from the label's length when full names are kept.
 * The header's length picks the page width and pitch. A second pass writes each record's cells and
 * adds each summed field's value as a whole count of ten-thousandths, so totals are kept in whole
 * numbers instead of adding doubles. Widths and cuts count code points, so a surrogate pair fills
 * one cell.
 */
#include "ExReportDataSetLines.h"

#include "DbField.h"
#include "DbRecordWalk.h"
#include "ExDialogs.h"
#include "ExFormatDateTime.h"
#include "ExFormatFloat.h"
#include "ExRegional.h"
#include "ExReportSimple.h"
#include "ExRound.h"
#include "ExString.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kMaxWidth = 160;
constexpr qsizetype kTotalWidth = 18;
const QChar kBlank = QLatin1Char(' ');

// Code points of the text, without copying it.
int Length(const QString &text)
{
    return int(StrLengthUTF8(text));
}

// The cell text of a field: a line break inside the value is a blank, so that the
// row stays one line of the grid.
QString CellText(TField *field)
{
    return StrSingleLine(field->DisplayText());
}

// The line of one cell per printed field, joined by the spacing.
template <typename TextOf>
QString CellsLine(const QList<TField *> &fields, const std::vector<int> &widths, int spacing, TextOf textOf)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line.resize(line.size() + spacing, kBlank);
        AppendReportCell(line, textOf(fields[i]), widths[std::size_t(i)], fields[i]->Alignment());
    }
    return line;
}

// The field's value as a count of ten-thousandths, the value rounded to four places.
long double RawAmount(const TExValue &value)
{
    // A Currency is already in ten-thousandths and an integer is scaled up. A double is rounded to
    // Currency::Decimals places and then to the nearest whole count. Values of any other kind add
    // 0.
    if (value.Holds<Currency>())
        return static_cast<long double>(value.Get<Currency>().Raw());
    if (value.Holds<qint64>())
        return static_cast<long double>(value.Get<qint64>()) * Currency::Scale;
    if (value.Holds<double>())
        return std::nearbyint(RoundDecimal(value.Get<double>(), Currency::Decimals) * Currency::Scale);
    return 0;
}

bool IsIntegerField(const TField &field)
{
    switch (field.DataType()) {
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint: return true;
    default: return false;
    }
}

// Formats the total exactly while it fits the fixed-point type.
QString FormatTotal(const QString &mask, long double raw)
{
    // Below the qint64 limit the total converts to Currency and is formatted exactly. A larger or
    // non-finite total falls back to a floating value divided by the scale.
    constexpr auto kLimit = static_cast<long double>(std::numeric_limits<qint64>::max());
    if (std::isfinite(raw) && std::fabs(raw) < kLimit)
        return FormatFloat(mask, Currency::FromRaw(static_cast<qint64>(raw)));
    return FormatFloat(mask, raw / Currency::Scale);
}

} // namespace

TExReportDataSetPage ReportDataSetPage(qsizetype length)
{
    // For example, a header of 100 characters needs the 136-column page at 17 characters per inch.
    // Anything over kMaxWidth raises the message asking the user to untick fields or reduce the
    // spacing.
    if (length <= 80)
        return {80, rpCPI10};
    if (length <= 96)
        return {96, rpCPI12};
    if (length <= 136)
        return {136, rpCPI17};
    if (length <= kMaxWidth)
        return {kMaxWidth, rpCPI20};
    RaiseErrorFmt(QStringLiteral("Para os campos marcados são necessários %1 caracteres por linha, mas são "
                                 "permitidos no máximo %2 caracteres em cada linha do relatório.\r\r"
                                 "Desmarque um ou mais campos ou diminua o espaçamento entre colunas."),
                  length, kMaxWidth);
}

void AppendReportCell(QString &line, const QString &text, int width, TAlignment alignment)
{
    // The units of the first Width code points.
    qsizetype units = 0;
    int kept = 0;
    // A high surrogate followed by a low one advances two units but counts as one character. For
    // example, with width 3, "ab😀c" keeps "ab😀", which is 4 units.
    while (units < text.size() && kept < width) {
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate())
                     ? 2
                     : 1;
        ++kept;
    }
    // pad is never negative. Right alignment puts all of it before the text; centring puts the
    // lower half before and the rest after. For example, "abc" in width 6 gets 1 blank before and
    // 2 after.
    const int pad = std::max(width - kept, 0);
    const QStringView cell = QStringView(text).left(units);
    int before = 0;
    if (alignment == taRightJustify)
        before = pad;
    else if (alignment == taCenter)
        before = pad / 2;
    line.resize(line.size() + before, kBlank);
    line.append(cell);
    line.resize(line.size() + pad - before, kBlank);
}

QString ReportDataSetTotalText(const TField &field, long double raw)
{
    if (!field.DisplayFormat().isEmpty())
        return FormatTotal(field.DisplayFormat(), raw);
    // Integer fields carry no display format, so their total is printed as a plain number with no
    // fixed decimals.
    if (IsIntegerField(field))
        return FloatToStrGeneral(double(raw / Currency::Scale), RegionalFormat().DecimalSeparator);
    return FormatTotal(QStringLiteral("#,##0.00##"), raw);
}

void BuildReportDataSetLines(TDataSet &dataSet, const TExReportDataSetChoice &choice, TExReportLineSink &sink)
{
    struct TTotal
    {
        TField *Field;
        long double Raw;
    };
    std::vector<TTotal> totals;
    int labelWidth = 0;
    // labelWidth is the longest sum label, so the dotted labels end and the colons line up in one
    // column.
    for (TField *field : choice.SumFields) {
        totals.push_back({field, 0});
        labelWidth = std::max(labelWidth, Length(field->DisplayLabel()));
    }
    const QList<TField *> &fields = choice.PrintFields;
    KeepingPosition(dataSet, [&] {
        std::vector<int> widths;
        for (TField *field : fields)
            widths.push_back(choice.FullFieldNames ? Length(field->DisplayLabel()) : 1);
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            for (qsizetype i = 0; i < fields.size(); ++i)
                widths[std::size_t(i)] = std::max(widths[std::size_t(i)], Length(CellText(fields[i])));

        const QString header =
            CellsLine(fields, widths, choice.Spacing, [](TField *field) { return field->DisplayLabel(); });
        // The header and every record line have the same length, because each cell is padded or
        // cut to exactly its width. The header alone therefore decides the page.
        const TExReportDataSetPage page = ReportDataSetPage(Length(header));
        sink.SetPitch(page.Pitch);

        const TExFormatSettings &format = RegionalFormat();
        const QString now =
            FormatDateTime(format.ShortDateFormat + QLatin1Char(' ') + format.LongTimeFormat, choice.Now);
        // The title is padded or cut to titleWidth and the date and time follow, so the whole line
        // is one character shorter than the page.
        const int titleWidth = page.Width - Length(now) - 1;
        sink.AddTitle(StrPadRight(StrLeftUTF8(choice.Title + StrSpaces(5), titleWidth), titleWidth) + now);
        sink.AddHeader(StrLeftUTF8(header, page.Width));

        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            sink.AddLine(CellsLine(fields, widths, choice.Spacing, CellText));
            for (TTotal &total : totals)
                total.Raw += RawAmount(total.Field->Value());
        }

        const QString dashes(page.Width, QLatin1Char('-'));
        sink.AddLine(dashes);
        if (!totals.empty()) {
            sink.AddLine(QStringLiteral("Totais"));
            for (const TTotal &total : totals)
                sink.AddLine(StrSpaces(2) + StrPadRight(total.Field->DisplayLabel(), labelWidth, QLatin1Char('.')) +
                             QStringLiteral(": ") +
                             StrPadLeft(ReportDataSetTotalText(*total.Field, total.Raw), kTotalWidth));
            sink.AddLine(dashes);
        }
        // The count comes from the data set itself, not from the lines written.
        sink.AddLine(QStringLiteral("%1 Registro(s)").arg(dataSet.RecordCount()));
    });
}
