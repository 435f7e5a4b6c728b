/*
 * Picks a data cell's background by a fixed priority: the selected cell, then the current record's
 * row, a calculated field, a read-only field and every second screen row, each rule only when its
 * option is on, else the platform's colour. A second function swaps colours still equal to a
 * default-constructed set for low-colour ones on screens of 8 bits or less.
 */
#include "ExDBGridColor.h"

TExDBGridCellColor ExDBGridCellColor(const TExDBGridCellState &cell, TExDBGridOptions options,
    const TExDBGridColors &colors, const QColor &selectionColor, const QColor &editorColor)
{
    if (cell.Selected)
        return {cell.EditorInCell ? editorColor : selectionColor, false, false};
    if (options.Has(dgCurrentRowColor) && cell.CurrentRecordRow)
        return {colors.CurrentRow};
    if (options.Has(dgCalculatedColor) && cell.FieldCalculated)
        return {colors.Calculated};
    if (options.Has(dgReadOnlyColor) && cell.FieldReadOnly)
        return {colors.ReadOnly};
    // ScreenRow counts from 0, so the stripe falls on the second, fourth and later visible rows.
    if (options.Has(dgZebraColor) && cell.HasDataSet && cell.ScreenRow % 2 == 1)
        return {colors.Zebra};
    return {QColor(), true};
}

TExDBGridColors ExDBGridLowColorColors(const TExDBGridColors &colors, int screenDepth)
{
    if (screenDepth > 8)
        return colors;
    const TExDBGridColors defaults;
    const QColor grey(0xC0, 0xC0, 0xC0);
    TExDBGridColors low = colors;
    // Each colour is compared with its own default, so a colour the program set is kept.
    if (low.Calculated == defaults.Calculated)
        low.Calculated = grey;
    if (low.ReadOnly == defaults.ReadOnly)
        low.ReadOnly = grey;
    if (low.Zebra == defaults.Zebra)
        low.Zebra = grey;
    if (low.CurrentRow == defaults.CurrentRow)
        low.CurrentRow = QColor(0xFF, 0xFF, 0x00);
    return low;
}
