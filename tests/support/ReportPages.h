#pragma once

#include "ExReport.h"

#include <QStringList>

// One placed item as "row,column text" (the column of its anchor).
inline QString PlacedText(const TExReportItemText &item)
{
    return QStringLiteral("%1,%2 %3").arg(item.Y).arg(item.X).arg(item.Text);
}

inline const TExReportItemText &ItemAt(const TExReport &report, int page, int index)
{
    return static_cast<const TExReportItemText &>(report.Pages().Items(page).Items().Items(index));
}

// The items of a page, in order, as PlacedText.
inline QStringList PageItems(const TExReport &report, int page)
{
    QStringList items;
    const TExReportItems &list = report.Pages().Items(page).Items();
    for (int i = 0; i < list.Count(); ++i)
        items << PlacedText(ItemAt(report, page, i));
    return items;
}
