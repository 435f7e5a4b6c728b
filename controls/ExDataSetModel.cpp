/*
 * Presents the active data set as a flat table: its visible fields are the columns and its display
 * row count is the rows. A private TDataLink subclass forwards data-set notices. Activation and
 * layout changes rebuild the columns and rows, data, record and editing changes refresh the rows,
 * and scrolling updates the current row. Columns, row count and current row are cached, and
 * currentRowChanged is emitted only when the row really changes.
 */
#include "ExDataSetModel.h"

#include "DbDataSet.h"
#include "DbDataSource.h"
#include "DbField.h"

class TExDataSetModel::Link : public TDataLink
{
public:
    explicit Link(TExDataSetModel &model) : m_model(model) {}

protected:
    void ActiveChanged() override { m_model.Rebuild(); }
    void LayoutChanged() override { m_model.Rebuild(); }
    void DataSetChanged() override { m_model.RowsChanged(); }
    void DataSetScrolled(int) override { m_model.CurrentChanged(); }
    void RecordChanged(TField *) override { m_model.RowsChanged(); }
    void EditingChanged() override { m_model.RowsChanged(); }

private:
    // The model owns the link through a unique_ptr, so this reference never outlives the model.
    TExDataSetModel &m_model;
};

TExDataSetModel::TExDataSetModel(QObject *parent) : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this))
{
}

TExDataSetModel::~TExDataSetModel() = default;

TDataSource *TExDataSetModel::DataSource() const
{
    return m_link->DataSource();
}

void TExDataSetModel::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
    Rebuild();
}

TDataSet *TExDataSetModel::DataSet() const
{
    // An inactive link yields null, so every other member treats the model as empty.
    return m_link->Active() ? m_link->DataSet() : nullptr;
}

TField *TExDataSetModel::ColumnField(int column) const
{
    // QList::value returns nullptr for a column out of range.
    return m_columns.value(column);
}

int TExDataSetModel::CurrentRow() const
{
    return m_current;
}

void TExDataSetModel::SetCurrentRow(int row)
{
    TDataSet *ds = DataSet();
    // The row only moves in browse state. RecNo is one-based, so row 0 becomes RecNo 1.
    if (!ds || ds->State() != dsBrowse || row == ds->CurrentRow())
        return;
    ds->SetRecNo(row + 1);
}

void TExDataSetModel::Rebuild()
{
    beginResetModel();
    m_columns.clear();
    m_rows = 0;
    if (TDataSet *ds = DataSet()) {
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i)->Visible())
                m_columns.append(ds->Fields(i));
        m_rows = ds->DisplayRowCount();
    }
    endResetModel();
    // The current row is re-read after the reset, because the row count may now differ.
    CurrentChanged();
}

void TExDataSetModel::RowsChanged()
{
    TDataSet *ds = DataSet();
    const int rows = ds ? ds->DisplayRowCount() : 0;
    // A changed count forces a full reset. Otherwise the whole table is marked changed; with 10
    // rows and 3 columns, that is (0,0) to (9,2).
    if (rows != m_rows) {
        // Rows came or went somewhere: the view reads everything again.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (rows > 0 && !m_columns.isEmpty()) {
        emit dataChanged(index(0, 0), index(rows - 1, static_cast<int>(m_columns.size()) - 1));
    }
    CurrentChanged();
}

void TExDataSetModel::CurrentChanged()
{
    TDataSet *ds = DataSet();
    // With no data set the current row is -1.
    const int row = ds ? ds->CurrentRow() : -1;
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

int TExDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TExDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TExDataSetModel::data(const QModelIndex &index, int role) const
{
    TDataSet *ds = DataSet();
    TField *field = ColumnField(index.column());
    // Rows beyond the cached count and columns without a field show nothing.
    if (!ds || !field || index.row() < 0 || index.row() >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        try {
            return ds->RecordDisplayText(index.row(), field);
        } catch (const std::exception &) {
            return QString();  // a view never raises; the value shows empty
        }
    case Qt::TextAlignmentRole:
        switch (field->Alignment()) {
        case taRightJustify: return int(Qt::AlignRight | Qt::AlignVCenter);
        case taCenter: return int(Qt::AlignHCenter | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default: return {};
    }
}

QVariant TExDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        const TField *field = ColumnField(section);
        return field ? field->DisplayLabel() : QVariant();
    }
    // The vertical header numbers the rows from 1.
    return section + 1;
}
