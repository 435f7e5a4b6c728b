#pragma once

#include "ExQuery.h"

class TExIBStatement;
class TExDatabaseLaz;

// The program's statement on the Firebird connection: one binding statement that
// starts the transaction on demand; engine errors are logged by the connection
// (and a lost connection re-opened) before they reach the caller.
class TExLazQuery : public TExQuery
{
public:
    TExLazQuery();
    ~TExLazQuery() override;

    // The connection must be a TExDatabaseLaz.
    void SetDatabase(TExDatabase *database) override;
    // The binding statement, once a connection is set.
    TExIBStatement *Statement() const { return m_statement.get(); }

protected:
    QString ClassName() const override { return QStringLiteral("TExLazQuery"); }
    QString GetSQL() const override { return m_sql; }
    void DoSetSQL(const QString &sql) override;
    bool GetParamCheck() const override { return m_paramCheck; }
    void DoSetParamCheck(bool value) override;
    bool GetEOF() override;
    int GetParamCount() override;
    int GetFieldCount() override;
    int GetRecordCount() override { return m_rowsRead; }
    qint64 GetRowsAffected() override;
    void DoExecSQL() override;
    void DoOpen() override;
    void DoClose() override;
    void DoNext() override;
    void DoReadRow(std::span<const TExRowSlot> targets, TExValue *dest, TExRowShare *share) override;
    std::unique_ptr<TExQueryParam> NewParam(int index) override;
    std::unique_ptr<TExQueryField> NewField(int index) override;

private:
    TExIBStatement &Stmt();
    // The statement's parameter names, each once (a name used twice in the text is one
    // parameter); worked out once per text.
    const QStringList &ParamNames();

    std::unique_ptr<TExIBStatement> m_statement;
    QStringList m_paramNames;
    bool m_paramNamesStale = true;
    QString m_sql;
    bool m_paramCheck = true;
    int m_rowsRead = 0;
};
