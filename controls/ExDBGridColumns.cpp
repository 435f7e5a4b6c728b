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
    int widest = metrics.averageCharWidth();
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = qMax(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

// A column shows a value of its field's display width whole (its formatted text is
// never longer), and its title.
int DefaultColumnWidth(const TField *field, const QFontMetrics &metrics)
{
    constexpr int kPadding = 8;
    const int text = field->DisplayWidth() * WidestCharacter(metrics);
    const int title = metrics.horizontalAdvance(field->DisplayLabel());
    return qMax(text, title) + kPadding;
}

} // namespace

bool TExDBGridColumns::Build(const QList<TField *> &fields, const QFontMetrics &metrics)
{
    if (fields.size() == m_items.size()) {
        bool same = true;
        for (int i = 0; same && i < fields.size(); ++i)
            same = fields[i] == m_items[i].Field;
        if (same)
            return false;
    }
    m_items.clear();
    for (TField *field : fields) {
        TExDBGridColumn column;
        column.Field = field;
        column.FieldName = field->FieldName();
        column.Title = field->DisplayLabel();
        column.DefaultWidth = DefaultColumnWidth(field, metrics);
        column.Width = column.DefaultWidth;
        m_items.append(column);
    }
    return true;
}

int TExDBGridColumns::IndexOf(const QString &fieldName) const
{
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
    if (free == 0 || sum == 0 || stretchWidths.isEmpty())
        return deltas;
    int total = 0;
    for (int i = 0; i + 1 < stretchWidths.size(); ++i) {
        // Ties to even, as the rounding of the platform.
        deltas[i] = static_cast<int>(std::nearbyint(static_cast<double>(stretchWidths[i]) / sum * free));
        total += deltas[i];
    }
    deltas.last() = free - total;
    return deltas;
}

bool ExDBGridBooleanTexts(
    const QStringList &booleanFields, const QString &fieldName, QString &trueText, QString &falseText)
{
    for (const QString &line : booleanFields) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        if (name != fieldName)
            continue;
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
