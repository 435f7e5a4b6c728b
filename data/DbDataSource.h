#pragma once

#include "DbTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>

class TDataLink;

using TDataChangeEvent = std::function<void(QObject *Sender, TField *Field)>;
using TSourceNotifyEvent = std::function<void(QObject *Sender)>;

// Joins one data set to the grids and data-aware controls of a window: passes the
// data set's notifications to every data link and raises its own events.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // Whether a control's change puts a browsing data set into edit.
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool value) { m_autoEdit = value; }
    TDataSetState State() const { return m_state; }
    void Edit();

    TSourceNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TSourceNotifyEvent OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField *field, int info);
    void DataSetDestroyed();
    void UpdateState();
    void NotifyLinks(TDataEvent event, TField *field, int info);

    TDataSet *m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    TDataSetState m_state = dsInactive;
    QList<TDataLink *> m_links;
};
