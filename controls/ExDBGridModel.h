#pragma once

#include "ExDataSetModel.h"

// The data-set model as the grid uses it: every cell may open an in-place
// editor; the grid decides whether one really opens, and writes through the
// data set.
class TExDBGridModel : public TExDataSetModel
{
public:
    using TExDataSetModel::TExDataSetModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return TExDataSetModel::flags(index) | Qt::ItemIsEditable;
    }
};
