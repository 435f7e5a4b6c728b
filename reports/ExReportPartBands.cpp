/*
 * Builds the text items of report bands. TextLines splits a text at its line breaks. AddText puts
 * the first line at the asked row and column and each further line on the row below the band's
 * lowest row so far. Height is the largest item row, so row 0 always means the next free row.
 * PitchCPI turns a pitch code into characters per inch.
 */
#include "ExReportPartBands.h"

#include <QStringList>
#include <algorithm>

namespace {

// The lines of a text broken at CR LF, CR or LF; a break at the very end opens no
// further line and an empty text has none.
QStringList TextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // A CR followed by LF is one break; skipping the LF keeps it from closing an empty line.
        // So "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "", "b".
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A trailing break leaves start equal to the size, so it adds no empty last line.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

} // namespace

int PitchCPI(quint8 pitch)
{
    switch (pitch) {
    case rpCPI05: return 5;
    case rpCPI12: return 12;
    case rpCPI17: return 17;
    case rpCPI20: return 20;
    default: return 10;
    }
}

TExReportPartItem &TExReportPartItems::Add()
{
    // The items are held by value in a vector, so the returned reference is only good until the
    // next Add, which may reallocate.
    m_items.emplace_back();
    return m_items.back();
}

int TExReportPartItems::MaxRow() const
{
    int row = 0;
    for (const TExReportPartItem &item : m_items)
        row = std::max(row, item.Row);
    return row;
}

void TExReportBand::AddItem(int row, int col, const QString &text, TExReportPartFont font, TAlignment alignment)
{
    TExReportPartItem &item = m_items.Add();
    // Add has already appended this item with Row 0, which cannot raise the maximum. A band with
    // rows 1 and 3 puts a row-0 item on row 4.
    item.Row = row > 0 ? row : Height() + 1;
    item.Col = col > 0 ? col : 1;
    item.Text = text;
    item.Font = font;
    item.Alignment = alignment;
}

void TExReportBand::AddText(int row, int col, const QString &text, quint8 pitch, TFontStyles style,
                            TAlignment alignment)
{
    const QStringList lines = TextLines(text);
    if (lines.isEmpty()) {
        // An empty text ignores the pitch, style and alignment passed in.
        AddItem(row, col, QString(), TExReportPartFont(), taLeftJustify);
        return;
    }
    AddItem(row, col, lines.first(), {pitch, style}, alignment);
    for (qsizetype i = 1; i < lines.size(); ++i)
        AddText(0, col, lines[i], pitch, style, alignment);
}
