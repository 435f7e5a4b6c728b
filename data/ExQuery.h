#pragma once

#include "ExDatabase.h"
#include "ExQueryVar.h"
#include "ExQueryVars.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <span>

struct TExRowShare;

// A plain SQL statement on a connection: text with named parameters, execution,
// and a result set read forward row by row, with parameters and columns by index
// and by name (without case). The engine side is left to a descendant.
class TExQuery
{
public:
    TExQuery() = default;
    virtual ~TExQuery() = default;
    TExQuery(const TExQuery &) = delete;
    TExQuery &operator=(const TExQuery &) = delete;

    TExDatabase *Database() const { return m_database; }
    virtual void SetDatabase(TExDatabase *database) { m_database = database; }
    QString SQL() const { return GetSQL(); }
    // A text equal to the current one (both trimmed) changes nothing, so parameter
    // values set before are kept.
    void SetSQL(const QString &sql);
    // Appends a line (after a line break unless the text is empty).
    void AddSQL(const QString &line);
    bool ParamCheck() const { return GetParamCheck(); }
    void SetParamCheck(bool value) { DoSetParamCheck(value); }

    TExQueryVars<TExQueryParam> &Params();
    TExQueryVars<TExQueryField> &Fields();
    TExQueryParam &Params(int index) { return Params().Items(index); }
    TExQueryField &Fields(int index) { return Fields().Items(index); }
    int ParamCount();
    int FieldCount() { return GetFieldCount(); }
    // Rows read so far from the result set.
    int RecordCount() { return GetRecordCount(); }
    qint64 RowsAffected() { return GetRowsAffected(); }
    bool Eof() { return GetEOF(); }

    TExQueryParam *FindParam(const QString &name) { return Params().Find(name); }
    TExQueryField *FindField(const QString &name) { return Fields().Find(name); }
    TExQueryParam &ParamByName(const QString &name);
    TExQueryField &FieldByName(const QString &name);

    void ExecSQL();
    void Open();
    void Close();
    void Next() { DoNext(); }
    // Writes the current row's columns into their targets of dest: one call per row.
    // Rows read in one go may share their texts' blocks and their days' local time.
    void ReadRow(std::span<const TExRowSlot> targets, TExValue *dest, TExRowShare *share = nullptr)
    {
        DoReadRow(targets, dest, share);
    }

    // Text parameters trimmed; those left empty become NULL.
    void TrimParams();
    void ClearParams();
    // Raises "Propriedade não configurada" without a connection; opens a closed one
    // when no transaction is counted.
    void CheckDatabase();

protected:
    virtual QString ClassName() const = 0;
    virtual QString GetSQL() const = 0;
    virtual void DoSetSQL(const QString &sql) = 0;
    virtual bool GetParamCheck() const = 0;
    virtual void DoSetParamCheck(bool value) = 0;
    virtual bool GetEOF() = 0;
    virtual int GetParamCount() = 0;
    virtual int GetFieldCount() = 0;
    virtual int GetRecordCount() = 0;
    virtual qint64 GetRowsAffected() = 0;
    virtual void DoExecSQL() = 0;
    virtual void DoOpen() = 0;
    virtual void DoClose() = 0;
    virtual void DoNext() = 0;
    // Reads column by column through Fields(); an engine's query decodes the row at once.
    virtual void DoReadRow(std::span<const TExRowSlot> targets, TExValue *dest, TExRowShare *share);
    virtual std::unique_ptr<TExQueryParam> NewParam(int index) = 0;
    virtual std::unique_ptr<TExQueryField> NewField(int index) = 0;
    // Both wrapper lists are rebuilt on their next use.
    void InvalidateVars();

private:
    QPointer<TExDatabase> m_database;
    TExQueryVars<TExQueryParam> m_params;
    TExQueryVars<TExQueryField> m_fields;
    bool m_paramsStale = false;
    bool m_fieldsStale = false;
};
