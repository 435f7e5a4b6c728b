#pragma once

#include "ExDBGridTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class QFontMetrics;
class TDataSet;
class TField;

// One column of the grid: the field it shows and how.
struct TExDBGridColumn
{
    TField *Field = nullptr;
    QString FieldName;
    QString Title;
    int Width = 0;
    int DefaultWidth = 0;
    bool ReadOnly = false;
    bool Visible = true;
    TColumnButtonStyle ButtonStyle = cbsAuto;
    QStringList PickList;
};

// The grid's columns, one per column of the data-set model (every visible
// field, in field order), built again only when the fields change.
class TExDBGridColumns
{
public:
    // True when the columns were made again (a different field list).
    bool Build(const QList<TField *> &fields, const QFontMetrics &metrics);
    void Clear() { m_items.clear(); }

    int Count() const { return static_cast<int>(m_items.size()); }
    TExDBGridColumn &operator[](int index) { return m_items[index]; }
    const TExDBGridColumn &operator[](int index) const { return m_items[index]; }
    // The column whose field name equals Name without regard to case; -1 when
    // none.
    int IndexOf(const QString &fieldName) const;
    int IndexOfField(const TField *field) const;

private:
    QList<TExDBGridColumn> m_items;
};

// The width of a column that shows values of DisplayWidth characters under Title:
// a value of that many digits shows whole, and so does the title.
int ExDBGridColumnWidth(int displayWidth, const QString &title, const QFontMetrics &metrics);
// The width a column needs to show each of Texts and its Title whole.
int ExDBGridValueWidth(const QStringList &texts, const QString &title, const QFontMetrics &metrics);
// The narrowest a column of text of Width pixels becomes when the grid brings every
// column into view: half its width, and never less than its title needs.
int ExDBGridNarrowestWidth(int width, const QString &title, const QFontMetrics &metrics);
// The least a column of text of Width pixels becomes when even its narrowest width
// leaves columns out of view: a few characters, so that the start of each value shows.
int ExDBGridLeastWidth(int width, const QFontMetrics &metrics);
// The widths at which columns that together are wider than Available all come into
// view: the widest give up width first, down to a common width, each no lower than its
// floor (a floor equal to the width keeps a column as it is). Widths that already
// fit, or that cannot be made to, come back as they are.
QList<int> ExDBGridFitWidths(const QList<int> &widths, const QList<int> &floors, int available);
// The same in two steps: when the columns do not come into view at Floors, they go on
// from there down to LastFloors, again the widest first. Widths that cannot be made
// to fit even at the last floors come back as they are.
QList<int> ExDBGridFitWidths(
    const QList<int> &widths, const QList<int> &floors, const QList<int> &lastFloors, int available);

// The width change of each stretch column (in column order) that makes the
// columns fill Free pixels in proportion to their widths; the last one takes
// what rounding left. When the stretch columns' widths add up to 0 nothing
// changes.
QList<int> ExDBGridStretchDeltas(const QList<int> &stretchWidths, int free);

// The true and false texts of a field shown as a check box, or false when
// BooleanFields does not name the field. Each line is a field name, optionally
// followed by "=" and the two texts separated by ",".
bool ExDBGridBooleanTexts(
    const QStringList &booleanFields, const QString &fieldName, QString &trueText, QString &falseText);
