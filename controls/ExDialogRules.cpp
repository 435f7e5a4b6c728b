/*
 * Holds the checks and small mappings behind the ready-made dialogs, with no widgets involved. The
 * value checks parse the text, pass the parsed value out through a reference, and return an error
 * message that is empty on success. The remaining functions map dialog state (enabled options,
 * combo box indexes, button flags) to and from results.
 */
#include "ExDialogRules.h"

#include "ExDateText.h"
#include "ExFormatFloat.h"
#include "ExRegional.h"
#include "ExRound.h"
#include "ExValidate.h"

#include <QRegularExpression>

namespace {

const QString kFieldValueError = QStringLiteral("Valor inválido para o campo '%1'.");

// Case-insensitive linear search: the first match wins, and -1 means none.
int IndexOfText(const QStringList &list, const QString &text)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

bool ExParseFloatEntry(const QString &text, long double &value)
{
    const QChar dec = RegionalFormat().DecimalSeparator;
    const QChar thousands = RegionalFormat().ThousandSeparator;
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    // Groups of three digits after each thousands separator, up to the decimal part.
    const qsizetype decPos = s.indexOf(dec);
    const QString intPart = decPos < 0 ? s : s.left(decPos);
    const QString fracPart = decPos < 0 ? QString() : s.mid(decPos + 1);
    if (fracPart.contains(thousands) || fracPart.contains(dec))
        return false;
    QString digits = intPart;
    if (intPart.contains(thousands)) {
        static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+$"));
        QString check = intPart;
        // The group pattern is written for ".", so any other separator is swapped in a copy first.
        if (thousands != QLatin1Char('.'))
            check.replace(thousands, QLatin1Char('.'));
        if (!grouped.match(check).hasMatch())
            return false;
        digits.remove(thousands);
    }
    const QString plain = decPos < 0 ? digits : digits + QLatin1Char('.') + fracPart;
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(plain).hasMatch())
        return false;
    bool ok = false;
    value = plain.toDouble(&ok);
    return ok;
}

QString ExGeneralFloatText(long double value)
{
    return FloatToStrGeneral(static_cast<double>(value), RegionalFormat().DecimalSeparator);
}

QString ExEditDlgRegexCheck(const QString &text, const QString &regex, const QString &caption)
{
    // An empty regex or an empty text always passes; only a non-empty text is matched.
    if (!regex.isEmpty() && !text.isEmpty() && !RegExMatch(text, regex, false))
        return kFieldValueError.arg(caption);
    return {};
}

QString ExEditDlgCheck(const QString &text, bool required, const QString &regex, const QString &caption)
{
    const QString error = ExEditDlgRegexCheck(text, regex, caption);
    if (!error.isEmpty())
        return error;
    if (required && text.isEmpty())
        return QStringLiteral("Não é permitido deixar em branco.");
    return {};
}

QString ExIntDlgCheck(
    const QString &text, bool checkMin, int minValue, bool checkMax, int maxValue, const QString &caption, int &value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("\"%1\" não é um valor inteiro válido.").arg(text);
    // The value is written before the limits are checked, so the caller gets it even with a limit
    // error.
    value = v;
    if (checkMin && v < minValue)
        return QStringLiteral("Não é permitido valor menor que %1.").arg(minValue);
    if (checkMax && v > maxValue)
        return QStringLiteral("Não é permitido valor maior que %1.").arg(maxValue);
    Q_UNUSED(caption);
    return {};
}

QString ExFloatDlgCheck(const QString &text, int decimals, bool checkMin, long double minValue, bool checkMax,
    long double maxValue, const QString &caption, long double &value)
{
    long double v = 0;
    if (!ExParseFloatEntry(text, v))
        return kFieldValueError.arg(caption);
    // The limits compare the rounded value, and the rounded value is what the caller receives.
    v = RoundDecimal(v, static_cast<std::int8_t>(decimals));
    value = v;
    if (checkMin && v < minValue)
        return QStringLiteral("Não é permitido valor menor que %1.").arg(ExGeneralFloatText(minValue));
    if (checkMax && v > maxValue)
        return QStringLiteral("Não é permitido valor maior que %1.").arg(ExGeneralFloatText(maxValue));
    return {};
}

int ExRadioDlgSelection(int itemIndex, const QList<bool> &enabled)
{
    // With enabled {false, true, true} and ItemIndex 0, the choice is 1. With nothing enabled,
    // ItemIndex comes back unchanged, even when it is out of range.
    if (itemIndex >= 0 && itemIndex < enabled.size() && enabled[itemIndex])
        return itemIndex;
    for (int i = 0; i < enabled.size(); ++i)
        if (enabled[i])
            return i;
    return itemIndex;
}

int ExRadioDlgItemIndex(const QStringList &items, const QString &value)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].toUpper() == value.toUpper())
            return i;
    return -1;
}

int ExRadioDlgDigitOption(int key, bool keypad, int count)
{
    Q_UNUSED(keypad);
    if (key < Qt::Key_1 || key > Qt::Key_9)
        return -1;
    // Qt::Key_1 to Qt::Key_9 are consecutive codes, so Key_1 maps to option 0. Key_3 with two
    // options gives -1.
    const int option = key - Qt::Key_1;
    return option < count ? option : -1;
}

QString ExDateRangeCheck(const QString &fromText, const QString &toText, bool acceptNull, QDate &from, QDate &to)
{
    const bool fromEmpty = fromText.trimmed().isEmpty(), toEmpty = toText.trimmed().isEmpty();
    // Blank means empty after trimming, and the null rule is checked before any date is read.
    if ((fromEmpty || toEmpty) && !acceptNull)
        return QStringLiteral("Não são aceitas datas nulas");
    from = fromEmpty ? QDate() : StrToDateEntry(fromText);
    to = toEmpty ? QDate() : StrToDateEntry(toText);
    if ((!fromEmpty && !from.isValid()) || (!toEmpty && !to.isValid()))
        return QStringLiteral("Data inválida: \"%1\"").arg(!fromEmpty && !from.isValid() ? fromText : toText);
    // An equal start and end is a valid period; only an end before the start is refused.
    if (from.isValid() && to.isValid() && to < from)
        return QStringLiteral("Período inválido");
    return {};
}

QString ExDirWithDelimiter(const QString &dir)
{
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString ExOrderAsString(const QStringList &order, QChar separator)
{
    return order.join(separator);
}

QStringList ExOrderFromString(const QString &text, QChar separator)
{
    QStringList parts = text.split(separator);
    // "a; b;" gives "a" and "b". An empty text gives an empty list, since splitting it yields a
    // single empty part.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    for (QString &p : parts)
        p = p.trimmed();
    return parts;
}

QList<int> ExOrderPreselection(const QStringList &order, const QStringList &fields, const QStringList &items)
{
    QList<int> boxes{-1, -1, -1};
    for (int n = 0; n < 3 && n < order.size(); ++n) {
        // An order entry is matched against field names first and then item captions. The first
        // entry matching neither stops the scan, leaving that box and all later ones at -1.
        int index = IndexOfText(fields, order[n]);
        if (index < 0)
            index = IndexOfText(items, order[n]);
        if (index < 0)
            break;
        boxes[n] = index;
    }
    return boxes;
}

QStringList ExOrderResult(const QList<int> &chosen, const QStringList &fields, const QStringList &items)
{
    QStringList order;
    for (int i : chosen) {
        // Choices after the first empty box are ignored.
        if (i < 0)
            break;
        order << (i < fields.size() && !fields[i].isEmpty() ? fields[i] : items[i]);
    }
    return order;
}

QList<TMsgDlgBtn> ExDataSetDlgButtons(TMsgDlgButtons buttons)
{
    QList<TMsgDlgBtn> list;
    // Walks the single-bit values from mbYes up to mbClose, so the list follows that bit order
    // whatever order the set was built in.
    for (unsigned bit = mbYes; bit <= mbClose; bit <<= 1)
        if (buttons.testFlag(static_cast<TMsgDlgBtn>(bit)))
            list << static_cast<TMsgDlgBtn>(bit);
    return list;
}

TMsgDlgBtn ExDataSetDlgDefault(TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    if (buttons.testFlag(defaultButton))
        return defaultButton;
    if (buttons.testFlag(mbOK))
        return mbOK;
    if (buttons.testFlag(mbYes))
        return mbYes;
    // The fallback chain is the requested default if present, then OK, then Yes, else mbRetry.
    return mbRetry;
}

TMsgDlgBtn ExDataSetDlgCancel(TMsgDlgButtons buttons)
{
    if (buttons.testFlag(mbCancel))
        return mbCancel;
    if (buttons.testFlag(mbNo))
        return mbNo;
    // Cancel wins over No; with neither, OK serves as the cancel button.
    return mbOK;
}
