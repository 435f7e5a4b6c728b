/*
 * Extends the client data set with a database. Opening runs the select statement and loads its
 * rows. Each post or delete is first written through an insert, modify or delete statement inside
 * a transaction, and only then changes memory. Statement parameters come from the data set's own
 * parameters, from master fields for the select, and from field values for the other statements. A
 * master link drives the detail refreshes. A refresh either reloads every row or re-reads the
 * current one, and Resync then returns to the saved record number. m_opening and m_loading mark
 * the inner open and the load.
 */
#include "ExDataSet.h"

#include "DbDataSource.h"
#include "DbDisableControlsGuard.h"
#include "DbField.h"
#include "ExControlEventsGuard.h"
#include "ExDatabase.h"
#include "ExException.h"
#include "ExMasterLink.h"
#include "ExQuery.h"
#include "ExRowShare.h"
#include "ExSQLParamParser.h"
#include "ExTransGuard.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <vector>

namespace {

// Raised when a write affects no row, or when the refresh statement finds no row.
const QString kRowChanged = QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão.");

// Splits a ";" list, trimming each name and dropping empty ones: " A; ;B " gives A and B.
QStringList SplitNames(const QString &names)
{
    QStringList list;
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            list.append(name.trimmed());
    return list;
}

} // namespace

TExCustomDataSet::TExCustomDataSet(QObject *owner)
    : TExCustomClientDataSet(owner), m_masterLink(std::make_unique<TExMasterLink>(*this))
{
}

TExCustomDataSet::~TExCustomDataSet()
{
    // The link goes first so no master notification reaches a half-destroyed data set.
    m_masterLink.reset();
}

TDataSource *TExCustomDataSet::MasterSource() const
{
    return m_masterLink->DataSource();
}

void TExCustomDataSet::SetMasterSource(TDataSource *source)
{
    m_masterLink->SetDataSource(source);
}

QString TExCustomDataSet::MasterFields() const
{
    return m_masterLink->FieldNames();
}

void TExCustomDataSet::SetMasterFields(const QString &names)
{
    m_masterLink->SetFieldNames(names);
}

void TExCustomDataSet::SetDetailFields(const QString &names)
{
    // Changing the detail fields of an open data set checks the master again at once.
    if (names == m_detailFields)
        return;
    m_detailFields = names;
    if (Active())
        MasterChanged();
}

void TExCustomDataSet::SetSelectSQL(const QString &sql)
{
    if (sql == m_selectSQL)
        return;
    m_selectSQL = sql;
    // An empty select drops the parameters and the prepared select. Otherwise each parameter named
    // in the SQL is added; existing parameters keep their values, and none are removed.
    if (sql.isEmpty()) {
        m_params.Clear();
        m_selectQuery.reset();
        return;
    }
    for (const QString &name : ParseSQLParams(sql).Names)
        if (!name.isEmpty())
            m_params.AddParam(name);
}

// Stores a statement's text. The prepared query is dropped only when the text becomes empty;
// PrepareStatement sets the current text before each use.
void TExCustomDataSet::SetStatementSQL(QString &text, std::unique_ptr<TExQuery> &query, const QString &sql)
{
    if (sql == text)
        return;
    text = sql;
    if (sql.isEmpty())
        query.reset();
}

void TExCustomDataSet::FreeStatements()
{
    // PrepareStatement creates each of these again on its next use.
    for (std::unique_ptr<TExQuery> *query : {&m_selectQuery, &m_refreshQuery, &m_insertQuery, &m_modifyQuery, &m_deleteQuery})
        query->reset();
}

TExDatabase &TExCustomDataSet::CheckDatabase() const
{
    if (!m_database)
        throw Exception(QStringLiteral("Propriedade não configurada: %1.Database").arg(Name()));
    return *m_database;
}

TExQuery &TExCustomDataSet::PrepareStatement(std::unique_ptr<TExQuery> &query, const QString &sql, bool select)
{
    TExDatabase &db = CheckDatabase();
    // The query object is made once and reused. Every call closes it and sets the database, the
    // check mode and the SQL again, so a changed text takes effect here.
    if (!query)
        query = db.CreateQuery();
    query->Close();
    query->SetDatabase(&db);
    query->SetParamCheck(m_paramCheck);
    query->SetSQL(sql);
    TExQueryVars<TExQueryParam> &params = query->Params();
    // The data set's parameters are applied first. For the select, detail parameters then take the
    // master's current values, pairing the i-th detail field with the i-th master field; extra
    // names on the longer list are ignored.
    for (int i = 0; i < params.Count(); ++i)
        if (const TParam *p = m_params.FindParam(params[i].Name()))
            params[i].SetValue(p->Value);
    if (select) {
        const QStringList details = SplitNames(m_detailFields);
        const QStringList masters = m_masterLink->FieldList();
        TDataSet *master = m_masterLink->DataSet();
        for (int i = 0; master && i < std::min(details.size(), masters.size()); ++i)
            if (TExQueryParam *p = query->FindParam(details[i]))
                p->SetValue(master->FieldByName(masters[i])->Value());
        return *query;
    }
    // Each parameter takes the value of the field with its exact name. Failing that, NEW_X takes
    // field X's current value and OLD_X takes X's value from when the edit began, so WHERE ID =
    // :OLD_ID finds the row even after ID was changed. Other names keep their data-set parameter
    // value.
    for (int i = 0; i < params.Count(); ++i) {
        TExQueryParam &p = params[i];
        const QString name = p.Name();
        if (const TField *f = FindField(name)) {
            p.SetValue(f->Value());
        } else if (name.startsWith(QLatin1String("NEW_"), Qt::CaseInsensitive)) {
            if (const TField *nf = FindField(name.mid(4)))
                p.SetValue(nf->Value());
        } else if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            if (const TField *of = FindField(name.mid(4)))
                p.SetValue(GetOldValue(of->Index()));
        }
    }
    return *query;
}

// --- open and load ---------------------------------------------------------

void TExCustomDataSet::DoBeforeOpen()
{
    // During SetActive's inner open these events are held back; SetActive fires BeforeOpen,
    // AfterOpen and AfterScroll itself around the load.
    if (!m_opening)
        TExCustomClientDataSet::DoBeforeOpen();
}

void TExCustomDataSet::DoAfterOpen()
{
    if (!m_opening)
        TExCustomClientDataSet::DoAfterOpen();
}

void TExCustomDataSet::DoBeforeClose()
{
    if (!m_opening)
        TExCustomClientDataSet::DoBeforeClose();
}

void TExCustomDataSet::DoAfterScroll()
{
    // The open's own scroll comes after AfterOpen, once the rows are there.
    if (!m_opening)
        TExCustomClientDataSet::DoAfterScroll();
}

void TExCustomDataSet::InternalInitFieldDefs()
{
    // Field definitions come from the select's columns; they are not rebuilt during the inner
    // open, which has already built them.
    if (!m_opening && m_selectQuery && m_selectQuery->FieldCount() > 0)
        BuildFieldDefs(*m_selectQuery);
}

void TExCustomDataSet::BuildFieldDefs(TExQuery &query)
{
    // Replaces the definitions with one per query column, in column order.
    FieldDefs().Clear();
    TExQueryVars<TExQueryField> &fields = query.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        FieldDefs().Add(fields[i].Name(), fields[i].DataType(), fields[i].Size());
}

void TExCustomDataSet::SetActive(bool value)
{
    // A close, or activating a data set that is already open, goes straight to the base.
    if (!value || Active()) {
        TExCustomClientDataSet::SetActive(value);
        return;
    }
    // BeforeOpen fires first. Then the database is checked and the master values are remembered,
    // so MasterChanged can tell later whether they changed.
    TExCustomClientDataSet::DoBeforeOpen();
    CheckDatabase();
    m_masterValues = MasterValues();
    TExQuery &query = PrepareStatement(m_selectQuery, m_selectSQL, true);
    query.Open();
    {
        // The select is closed however the open ends, and the controls stay disabled until the
        // rows are in.
        const auto closeQuery = qScopeGuard([&query] { query.Close(); });
        TDisableControlsGuard controls(*this);
        BuildFieldDefs(query);
        {
            // m_opening silences the base's own open events and scroll while the still-empty data
            // set becomes active.
            const QScopedValueRollback opening(m_opening, true);
            TExCustomClientDataSet::SetActive(true);
            // Rows half loaded are no data set; the load's error is the one that passes on.
            auto closeOnError = qScopeGuard([this] {
                try {
                    Close();
                } catch (const std::exception &) {
                }
            });
            LoadRows(query);
            closeOnError.dismiss();
        }
        controls.Enable();
    }
    // AfterOpen and AfterScroll fire only once the rows are loaded, the query is closed and the
    // controls are enabled.
    TExCustomClientDataSet::DoAfterOpen();
    TExCustomClientDataSet::DoAfterScroll();
}

void TExCustomDataSet::LoadRows(TExQuery &query)
{
    // Events are silenced during the load; m_loading keeps any post or delete in this span in
    // memory, without statements.
    TExControlEventsGuard events(*this);
    {
        const QScopedValueRollback loading(m_loading, true);
        // The query writes each row straight into the record; the few columns whose
        // field has another type are converted afterwards.
        std::vector<TExRowSlot> targets;
        std::vector<TField *> converted;
        TExQueryVars<TExQueryField> &fields = query.Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            // Columns with no field of the same name are skipped; targets pairs each column index
            // with a field index.
            if (TField *f = FindField(fields[i].Name())) {
                targets.push_back({i, f->Index()});
                if (f->DataType() != fields[i].DataType())
                    converted.push_back(f);
            }
        }
        TExRowShare share;
        while (!query.Eof()) {
            TExValue *values = AppendLoadedRecord();
            query.ReadRow(targets, values, &share);
            // Only fields whose type differs from their column's are coerced after the raw copy,
            // for example an integer column into a float field.
            for (TField *f : converted)
                values[f->Index()] = f->Coerce(values[f->Index()]);
            query.Next();
        }
        FinishLoading();
    }
    events.Enable();
}

// --- write-through -----------------------------------------------------------

void TExCustomDataSet::InternalPost()
{
    // The statement runs before the in-memory post, so when it throws, the base InternalPost is
    // not reached.
    if (!m_loading)
        ApplyUpdate(State() == dsInsert ? ukInsert : ukModify);
    TExCustomClientDataSet::InternalPost();
}

void TExCustomDataSet::InternalDelete()
{
    if (!m_loading)
        ApplyUpdate(ukDelete);
    TExCustomClientDataSet::InternalDelete();
}

void TExCustomDataSet::ApplyUpdate(TUpdateKind kind)
{
    // Commit is the last step; an exception anywhere before it skips the commit.
    TExTransGuard transaction(CheckDatabase());
    if (BeforeUpdate)
        BeforeUpdate(this, kind);
    bool handled = false;
    // An OnUpdate handler that sets handled replaces the statement; BeforeUpdate and AfterUpdate
    // run in either case.
    if (OnUpdate)
        OnUpdate(this, kind, handled);
    if (!handled) {
        TExQuery &query = kind == ukInsert   ? PrepareStatement(m_insertQuery, m_insertSQL, false)
                          : kind == ukModify ? PrepareStatement(m_modifyQuery, m_modifySQL, false)
                                             : PrepareStatement(m_deleteQuery, m_deleteSQL, false);
        query.ExecSQL();
        // Zero affected rows means the key or old values matched no row in the database, so the
        // change is refused.
        if (query.RowsAffected() == 0)
            throw Exception(kRowChanged);
    }
    if (AfterUpdate)
        AfterUpdate(this, kind);
    transaction.Commit();
}

// --- refresh -----------------------------------------------------------------

void TExCustomDataSet::RefreshAll()
{
    RefreshWithMode(rmAll);
}

void TExCustomDataSet::RefreshRecord()
{
    RefreshWithMode(rmRecord);
}

void TExCustomDataSet::RefreshWithMode(TExRefreshMode mode)
{
    // The mode holds only for this Refresh and returns to its earlier value afterwards, also on
    // error.
    const QScopedValueRollback refreshMode(m_refreshMode, mode);
    Refresh();
}

void TExCustomDataSet::DoBeforeRefresh()
{
    TDataSet *master = m_masterLink->DataSet();
    // With a non-empty master, a pending master edit is posted first; CheckMasterRecord raises
    // when the master has no row.
    if (m_masterLink->Active() && master && !master->IsEmpty())
        CheckMasterRecord();
    TExCustomClientDataSet::DoBeforeRefresh();
    // The record number is taken after the base has posted any pending edit, and Resync returns to
    // it.
    m_savedRecNo = RecNo();
}

void TExCustomDataSet::InternalRefresh()
{
    TDisableControlsGuard controls(*this);
    // rmAll reloads every row through ResetData; any other mode re-reads only the current row, and
    // nothing when the data set is empty.
    if (m_refreshMode == rmAll)
        ResetData();
    else if (!IsEmpty())
        RefreshCurrentRecord();
    // Resync enables the controls once the record is found again.
    controls.Keep();
    // Tells Resync to restore the record number and to release the controls disabled here.
    m_refreshPending = true;
}

void TExCustomDataSet::RefreshCurrentRecord()
{
    TExQuery &query = OpenRefreshStatement();
    const auto closeQuery = qScopeGuard([&query] { query.Close(); });
    // A refresh statement that finds no row means the row is gone from the database.
    if (query.Eof())
        throw Exception(kRowChanged);
    TakeStoredRow(query);
}

TExQuery &TExCustomDataSet::OpenRefreshStatement()
{
    CheckDatabase();
    TExQuery &query = PrepareStatement(m_refreshQuery, m_refreshSQL, false);
    query.Open();
    return query;
}

void TExCustomDataSet::TakeStoredRow(TExQuery &query)
{
    TExControlEventsGuard events(*this);
    {
        const QScopedValueRollback loading(m_loading, true);
        // A row half applied is cancelled when this began its edit; the first error
        // is the one that passes on.
        const bool browsing = State() == dsBrowse;
        auto cancelOnError = qScopeGuard([this, browsing] {
            try {
                if (browsing)
                    Cancel();
            } catch (const std::exception &) {
            }
        });
        // A row in browse state is put into edit to take the stored values; an edit already under
        // way receives them directly and is posted.
        if (browsing)
            Edit();
        TExQueryVars<TExQueryField> &fields = query.Fields();
        // Each column overwrites the field of the same name; other fields keep their values.
        for (int i = 0; i < fields.Count(); ++i)
            if (TField *f = FindField(fields[i].Name()))
                f->ForceValue(fields[i].Value());
        // Under m_loading this post stays in memory, so the values just read are not written back.
        TExCustomClientDataSet::Post();
        cancelOnError.dismiss();
    }
    events.Enable();
}

void TExCustomDataSet::Resync()
{
    if (m_refreshPending) {
        m_refreshPending = false;
        // Ends the DisableControls that InternalRefresh kept.
        TDisableControlsGuard controls(*this, TDisableControlsGuard::Adopt);
        // A saved number outside 1..RecordCount, as after rows vanish in a full refresh, leaves
        // the position where the reload put it.
        if (m_savedRecNo > 0 && m_savedRecNo <= RecordCount())
            SetRecNo(m_savedRecNo);
        controls.Enable();
    }
    TExCustomClientDataSet::Resync();
}

// --- master/detail -------------------------------------------------------------

QList<TExValue> TExCustomDataSet::MasterValues() const
{
    QList<TExValue> values;
    TDataSet *master = m_masterLink->DataSet();
    // Empty when there is no active master; otherwise one value per master field, in the link's
    // order.
    if (!m_masterLink->Active() || !master)
        return values;
    for (const QString &name : m_masterLink->FieldList())
        values.append(master->FieldByName(name)->Value());
    return values;
}

void TExCustomDataSet::MasterChanged()
{
    // m_checkingMaster stops re-entry from the refresh this starts, and m_opening skips the check
    // during the inner open.
    if (!Active() || !m_masterLink->Active() || m_checkingMaster || m_opening)
        return;
    const QScopedValueRollback checking(m_checkingMaster, true);
    TDataSet *master = m_masterLink->DataSet();
    // A master that is being inserted or is empty has no detail rows. The details are emptied, and
    // the remembered values are cleared so the next master row is compared against nothing.
    if (master->State() == dsInsert || master->IsEmpty()) {
        m_masterValues.clear();
        if (!IsEmpty()) {
            ResetData();
            Resync();
        }
    } else {
        const QList<TExValue> current = MasterValues();
        // Only a change in the master's key values reloads the details; scrolling to a master row
        // with equal values keeps them.
        if (current != m_masterValues) {
            m_masterValues = current;
            RefreshAll();
        }
    }
}

void TExCustomDataSet::CheckMasterRecord()
{
    if (!m_masterLink->Active())
        return;
    TDataSet *master = m_masterLink->DataSet();
    // A pending master edit is posted first, so the detail works against a stored master row.
    if (master->State() == dsEdit || master->State() == dsInsert)
        master->Post();
    if (master->IsEmpty())
        throw Exception(QStringLiteral("Falta o registro principal."));
}

void TExCustomDataSet::DoBeforeEdit()
{
    CheckMasterRecord();
    TExCustomClientDataSet::DoBeforeEdit();
}

void TExCustomDataSet::DoBeforeInsert()
{
    CheckMasterRecord();
    TExCustomClientDataSet::DoBeforeInsert();
}

void TExCustomDataSet::DoOnNewRecord()
{
    TDataSet *master = m_masterLink->DataSet();
    if (m_masterLink->Active() && master) {
        const QStringList details = SplitNames(m_detailFields);
        const QStringList masters = m_masterLink->FieldList();
        // A new detail row copies the master's current values pairwise, for example detail
        // ORDER_ID from master ID; the base OnNewRecord runs after that.
        for (int i = 0; i < std::min(details.size(), masters.size()); ++i)
            FieldByName(details[i])->ForceValue(master->FieldByName(masters[i])->Value());
    }
    TExCustomClientDataSet::DoOnNewRecord();
}
