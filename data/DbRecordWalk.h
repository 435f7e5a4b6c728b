#pragma once

#include "DbDataSet.h"
#include "DbDisableControlsGuard.h"

#include <utility>

// Runs Fn with the data set's controls disabled and comes back to the current
// record afterwards, also after an error (the first error wins).
template <typename Fn> void KeepingPosition(TDataSet &dataSet, Fn &&fn)
{
    const TBookmark bookmark = dataSet.GetBookmark();
    TDisableControlsGuard controls(dataSet);
    struct TBack
    {
        TDataSet &DataSet;
        TBookmark Bookmark;
        ~TBack()
        {
            try {
                if (Bookmark && DataSet.BookmarkValid(Bookmark))
                    DataSet.GotoBookmark(Bookmark);
            } catch (...) {
            }
        }
    } back{dataSet, bookmark};
    std::forward<Fn>(fn)();
}

// EachRecord on every record from the first to the last, the controls disabled,
// back at the current record afterwards.
template <typename Fn> void WalkRecords(TDataSet &dataSet, Fn &&eachRecord)
{
    KeepingPosition(dataSet, [&] {
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            eachRecord();
    });
}
