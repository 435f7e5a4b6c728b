#pragma once

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>

// The columns of a grid that a user cannot read without scrolling, as "title: why"
// lines: one that reaches past the grid's client area, or whose title is cut.
inline QStringList ColumnsOutOfView(const QTableView &grid)
{
    QStringList out;
    const QHeaderView &header = *grid.horizontalHeader();
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int i = 0; i < grid.model()->columnCount(); ++i) {
        if (grid.isColumnHidden(i))
            continue;
        const QString title = grid.model()->headerData(i, Qt::Horizontal).toString();
        if (header.sectionPosition(i) + header.sectionSize(i) > grid.viewport()->width())
            out << title + QStringLiteral(": out of view");
        if (QFontMetrics(header.font()).horizontalAdvance(title) + margins > header.sectionSize(i))
            out << title + QStringLiteral(": title cut");
    }
    return out;
}

// The cells of the columns titled Titles whose text does not fit the column, as
// "title: text" lines: the item view leaves a margin on each side of a cell's text.
inline QStringList CellsCut(const QTableView &grid, const QStringList &titles)
{
    QStringList out;
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    const QFontMetrics metrics(grid.font());
    const QAbstractItemModel &model = *grid.model();
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString title = model.headerData(c, Qt::Horizontal).toString();
        if (grid.isColumnHidden(c) || !titles.contains(title))
            continue;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString text = model.index(r, c).data().toString();
            if (metrics.horizontalAdvance(text) + margins > grid.columnWidth(c))
                out << title + QStringLiteral(": ") + text;
        }
    }
    return out;
}
