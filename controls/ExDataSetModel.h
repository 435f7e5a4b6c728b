#pragma once

#include "DbDataLink.h"

#include <QAbstractTableModel>
#include <QList>
#include <memory>

class TDataSource;

// Shows a data set to a QTableView: one row per display row, one column per visible
// field, the field's display text and alignment, the display label as header. It
// reads through the data set (it keeps no copy) and follows its cursor: the view is
// told of every change and currentRowChanged follows the data set's current row.
class TExDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TExDataSetModel(QObject *parent = nullptr);
    ~TExDataSetModel() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    // The field shown in a column; nullptr outside the columns.
    TField *ColumnField(int column) const;
    // The data set's current display row, -1 without one.
    int CurrentRow() const;
    // Moves the data set to a display row (ignored while editing).
    void SetCurrentRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);

private:
    class Link;
    void Rebuild();
    void RowsChanged();
    void CurrentChanged();

    std::unique_ptr<Link> m_link;
    QList<TField *> m_columns;
    int m_rows = 0;
    int m_current = -1;
};
