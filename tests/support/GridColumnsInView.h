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
