#pragma once

#include "DbParams.h"
#include "ExDatabase.h"
#include "ExDBClient.h"

#include <QPointer>
#include <memory>

class TDataSource;
class TExMasterLink;
class TExQuery;

enum TExRefreshMode { rmRecord = 0, rmAll = 1 };

using TExDataSetUpdateEvent = std::function<void(TDataSet *DataSet, TUpdateKind UpdateKind)>;
using TExUpdateEvent = std::function<void(QObject *Sender, TUpdateKind UpdateKind, bool &Handled)>;

// The data set every window shows and edits: opening runs the select statement and
// copies every row into memory; each post and delete is written at once by its own
// INSERT, UPDATE or DELETE inside a counted transaction, and a write that affects no
// row fails, so a row changed or removed elsewhere is never overwritten silently.
// Refreshes one or all rows and follows a master data set.
class TExCustomDataSet : public TExCustomClientDataSet
{
    Q_OBJECT
public:
    explicit TExCustomDataSet(QObject *owner = nullptr);
    ~TExCustomDataSet() override;

    TExDatabase *Database() const { return m_database; }
    void SetDatabase(TExDatabase *database) { m_database = database; }
    TExRefreshMode RefreshMode() const { return m_refreshMode; }
    void SetRefreshMode(TExRefreshMode v) { m_refreshMode = v; }
    TParams &Params() { return m_params; }
    TParam &ParamByName(const QString &name) { return m_params.ParamByName(name); }
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool v) { m_paramCheck = v; }
    TDataSource *MasterSource() const;
    void SetMasterSource(TDataSource *source);
    QString MasterFields() const;
    void SetMasterFields(const QString &names);
    QString DetailFields() const { return m_detailFields; }
    void SetDetailFields(const QString &names);

    void SetActive(bool value) override;

    // A refresh of all rows / of the current row, whatever RefreshMode holds.
    void RefreshAll();
    void RefreshRecord();
    // Every row is loaded at the open already.
    void FetchAll() {}
    // Frees the statements it made; the next open or write makes them again (the
    // connection may keep them prepared meanwhile).
    void FreeStatements();

    TExDataSetUpdateEvent BeforeUpdate, AfterUpdate;
    TExUpdateEvent OnUpdate;

protected:
    QString SelectSQL() const { return m_selectSQL; }
    void SetSelectSQL(const QString &sql);
    QString RefreshSQL() const { return m_refreshSQL; }
    void SetRefreshSQL(const QString &sql) { SetStatementSQL(m_refreshSQL, m_refreshQuery, sql); }
    QString InsertSQL() const { return m_insertSQL; }
    void SetInsertSQL(const QString &sql) { SetStatementSQL(m_insertSQL, m_insertQuery, sql); }
    QString ModifySQL() const { return m_modifySQL; }
    void SetModifySQL(const QString &sql) { SetStatementSQL(m_modifySQL, m_modifyQuery, sql); }
    QString DeleteSQL() const { return m_deleteSQL; }
    void SetDeleteSQL(const QString &sql) { SetStatementSQL(m_deleteSQL, m_deleteQuery, sql); }

    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoAfterScroll() override;
    void DoBeforeEdit() override;
    void DoBeforeInsert() override;
    void DoBeforeRefresh() override;
    void DoOnNewRecord() override;
    void InternalInitFieldDefs() override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    void Resync() override;

    // Raises "Propriedade não configurada" without a connection.
    TExDatabase &CheckDatabase() const;
    // The refresh statement, open on the current row's key (no row when the database
    // has none); the caller closes it.
    TExQuery &OpenRefreshStatement();
    // The current row takes the values of the row Query stands on and ends its edit or
    // insert as a stored row: nothing is written, no event fires.
    void TakeStoredRow(TExQuery &query);
    // Raises "Falta o registro principal." when the master has no rows; posts a
    // master being edited.
    void CheckMasterRecord();

private:
    friend class TExMasterLink;
    void SetStatementSQL(QString &text, std::unique_ptr<TExQuery> &query, const QString &sql);
    TExQuery &PrepareStatement(std::unique_ptr<TExQuery> &query, const QString &sql, bool select);
    void BuildFieldDefs(TExQuery &query);
    void LoadRows(TExQuery &query);
    void ApplyUpdate(TUpdateKind kind);
    void RefreshCurrentRecord();
    void RefreshWithMode(TExRefreshMode mode);
    QList<TExValue> MasterValues() const;
    void MasterChanged();

    bool m_refreshPending = false;
    int m_savedRecNo = 0;
    QList<TExValue> m_masterValues;
    std::unique_ptr<TExQuery> m_selectQuery, m_refreshQuery, m_insertQuery, m_modifyQuery, m_deleteQuery;
    bool m_opening = false;
    bool m_loading = false;
    bool m_checkingMaster = false;
    QPointer<TExDatabase> m_database;
    QString m_selectSQL, m_refreshSQL, m_insertSQL, m_modifySQL, m_deleteSQL;
    std::unique_ptr<TExMasterLink> m_masterLink;
    QString m_detailFields;
    TExRefreshMode m_refreshMode = rmRecord;
    TParams m_params;
    bool m_paramCheck = true;
};

// A data set whose five SQL texts are written by hand.
class TExDataSet : public TExCustomDataSet
{
    Q_OBJECT
public:
    using TExCustomDataSet::TExCustomDataSet;
    using TExCustomDataSet::SelectSQL;
    using TExCustomDataSet::SetSelectSQL;
    using TExCustomDataSet::RefreshSQL;
    using TExCustomDataSet::SetRefreshSQL;
    using TExCustomDataSet::InsertSQL;
    using TExCustomDataSet::SetInsertSQL;
    using TExCustomDataSet::ModifySQL;
    using TExCustomDataSet::SetModifySQL;
    using TExCustomDataSet::DeleteSQL;
    using TExCustomDataSet::SetDeleteSQL;
};
