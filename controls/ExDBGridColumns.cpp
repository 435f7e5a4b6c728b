/*
 * Turns font metrics into column widths and brings over-wide columns into view by lowering the
 * widest to one common level, never below each column's floor. It also builds the column list from
 * the fields, splits free pixels among stretch columns in proportion and reads a boolean field's
 * two texts. The two-floor fitting calls the one-floor fitting, first at the floors, then from the
 * floors down to the last floors.
 */
#include "ExDBGridColumns.h"

#include "DbField.h"

#include <QFontMetrics>
#include <cmath>

namespace {

// The widest character of the texts a column shows: codes, documents, phones,
// dates and money are digits and narrower signs, and a digit is wider than the
// font's average character.
int WidestCharacter(const QFontMetrics &metrics)
{
    // Starting from the average keeps the result no narrower than it: with digits of 7 pixels and
    // an average of 6 it returns 7.
    int widest = metrics.averageCharWidth();
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = qMax(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

// Added once to every width computed here.
constexpr int kPadding = 8;
// What a column of text keeps at the least: the start of a value and the mark that
// tells the rest is cut.
constexpr int kLeastCharacters = 3;

long long Sum(const QList<int> &widths)
{
    long long sum = 0;
    for (int w : widths)
        sum += w;
    return sum;
}

} // namespace

int ExDBGridColumnWidth(int displayWidth, const QString &title, const QFontMetrics &metrics)
{
    // For 10 characters, a widest digit of 7 and a title of 50 pixels: max(70, 50) + 8 = 78.
    return qMax(displayWidth * WidestCharacter(metrics), metrics.horizontalAdvance(title)) + kPadding;
}

int ExDBGridValueWidth(const QStringList &texts, const QString &title, const QFontMetrics &metrics)
{
    int widest = metrics.horizontalAdvance(title);
    for (const QString &text : texts)
        widest = qMax(widest, metrics.horizontalAdvance(text));
    return widest + kPadding;
}

int ExDBGridNarrowestWidth(int width, const QString &title, const QFontMetrics &metrics)
{
    // Width 101 with a title of 30: max(51, 38) = 51; width 40 with a title of 60: max(20, 68) =
    // 68, capped to 40, so a column never widens.
    return qMin(width, qMax((width + 1) / 2, metrics.horizontalAdvance(title) + kPadding));
}

int ExDBGridLeastWidth(int width, const QFontMetrics &metrics)
{
    // With 7-pixel digits the least is 3 × 7 + 8 = 29, or the width itself when smaller.
    return qMin(width, kLeastCharacters * WidestCharacter(metrics) + kPadding);
}

QList<int> ExDBGridFitWidths(
    const QList<int> &widths, const QList<int> &floors, const QList<int> &lastFloors, int available)
{
    QList<int> atFloors, last;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // A missing floor reads as 0; a floor above the width is capped so no column grows, and
        // the last floors are capped by the first.
        atFloors << qMin(floors.value(i), widths[i]);
        last << qMin(lastFloors.value(i), atFloors[i]);
    }
    if (Sum(atFloors) <= available)
        return ExDBGridFitWidths(widths, floors, available);
    if (Sum(last) > available)
        return widths;
    // The first floors become the widths, so this step only shrinks columns already at them.
    return ExDBGridFitWidths(atFloors, last, available);
}

QList<int> ExDBGridFitWidths(const QList<int> &widths, const QList<int> &floors, int available)
{
    const auto floorOf = [&](qsizetype i) { return qMin(floors.value(i), widths[i]); };
    long long total = 0, spare = 0;
    int widest = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        total += widths[i];
        spare += widths[i] - floorOf(i);
        widest = qMax(widest, widths[i]);
    }
    const long long target = available;
    // total - spare is the sum of the floors: above the target, no level fits.
    if (total <= target || total - spare > target)
        return widths;
    // Every column wider than the level comes down to it, not below its floor.
    const auto shown = [&](qsizetype i, int level) { return qMax(floorOf(i), qMin(widths[i], level)); };
    const auto sum = [&](int level) {
        long long s = 0;
        for (qsizetype i = 0; i < widths.size(); ++i)
            s += shown(i, level);
        return s;
    };
    // The lowest level at which the columns still fill the width.
    int low = 0, high = widest;
    // sum grows with the level and sum(widest) = total is above the target, so this finds the
    // lowest level whose sum still reaches the target.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sum(middle) >= target)
            high = middle;
        else
            low = middle + 1;
    }
    QList<int> result;
    for (qsizetype i = 0; i < widths.size(); ++i)
        result << shown(i, low);
    // One level lower would be too narrow: the columns at the level, from the left,
    // give one pixel each until they fill the width exactly.
    long long over = sum(low) - target;
    // Widths 100, 80 and 20 with floors 0 and 151 pixels: level 66 gives 152 and level 65 gives
    // 150, so the first column gives one pixel: 65, 66, 20.
    for (qsizetype i = 0; over > 0 && i < result.size(); ++i) {
        if (result[i] == low && low > floorOf(i)) {
            --result[i];
            --over;
        }
    }
    return result;
}

bool TExDBGridColumns::Build(const QList<TField *> &fields, const QFontMetrics &metrics)
{
    // Fields compared by pointer and in order; the same list keeps the columns, with any widths
    // and settings already given to them.
    if (fields.size() == m_items.size()) {
        bool same = true;
        for (int i = 0; same && i < fields.size(); ++i)
            same = fields[i] == m_items[i].Field;
        if (same)
            return false;
    }
    // A new list resets every column: Width comes from DefaultWidth, and ReadOnly, Visible,
    // ButtonStyle and PickList take their struct defaults.
    m_items.clear();
    for (TField *field : fields) {
        TExDBGridColumn column;
        column.Field = field;
        column.FieldName = field->FieldName();
        column.Title = field->DisplayLabel();
        column.DefaultWidth = ExDBGridColumnWidth(field->DisplayWidth(), field->DisplayLabel(), metrics);
        column.Width = column.DefaultWidth;
        m_items.append(column);
    }
    return true;
}

int TExDBGridColumns::IndexOf(const QString &fieldName) const
{
    // The first match wins.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TExDBGridColumns::IndexOfField(const TField *field) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Field == field)
            return i;
    return -1;
}

QList<int> ExDBGridStretchDeltas(const QList<int> &stretchWidths, int free)
{
    QList<int> deltas(stretchWidths.size(), 0);
    long long sum = 0;
    for (int w : stretchWidths)
        sum += w;
    // A zero sum would divide by zero; an empty list also has no last delta to take the rest.
    if (free == 0 || sum == 0 || stretchWidths.isEmpty())
        return deltas;
    int total = 0;
    for (int i = 0; i + 1 < stretchWidths.size(); ++i) {
        // Ties to even, as the rounding of the platform.
        deltas[i] = static_cast<int>(std::nearbyint(static_cast<double>(stretchWidths[i]) / sum * free));
        total += deltas[i];
    }
    // The last delta makes the deltas add up to Free exactly.
    deltas.last() = free - total;
    return deltas;
}

bool ExDBGridBooleanTexts(
    const QStringList &booleanFields, const QString &fieldName, QString &trueText, QString &falseText)
{
    for (const QString &line : booleanFields) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Unlike IndexOf, the name is compared with regard to case and is not trimmed; the first
        // matching line wins.
        const QString name = eq < 0 ? line : line.left(eq);
        if (name != fieldName)
            continue;
        // "Ativo=S,N" gives "S" and "N"; "Ativo" alone or "Ativo=," gives the default texts.
        const QString texts = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        const qsizetype sep = texts.indexOf(QLatin1Char(','));
        trueText = sep < 0 ? texts : texts.left(sep);
        falseText = sep < 0 ? QString() : texts.mid(sep + 1);
        if (trueText.isEmpty())
            trueText = QStringLiteral("Sim");
        if (falseText.isEmpty())
            falseText = QStringLiteral("Não");
        return true;
    }
    return false;
}
