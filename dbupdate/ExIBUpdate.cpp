#include "ExIBUpdate.h"

#include "ExApplication.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExSeams.h"
#include "ExWaitDlg.h"

TExIBUpdate::TExIBUpdate(QObject *owner) : TExDBUpdate(owner) {}

TExIBUpdate::~TExIBUpdate() = default;

QString TExIBUpdate::InUseMessage()
{
    return QStringLiteral("O banco de dados está em uso no momento.\r\rFeche todos os programas que usam este banco "
                          "de dados,inclusive em outros computadores da rede.");
}

TExIBTransaction *TExIBUpdate::Transaction() const
{
    return m_database ? &m_database->Connection().Transaction() : nullptr;
}

TExDatabaseLaz &TExIBUpdate::CheckDatabase() const
{
    if (!m_database)
        RaiseNotConfigured(QStringLiteral("Database"));
    return *m_database;
}

void TExIBUpdate::Connect()
{
    TExDatabaseLaz &database = CheckDatabase();
    if (!database.Connected())
        database.Open();
}

void TExIBUpdate::Disconnect()
{
    TExDatabaseLaz &database = CheckDatabase();
    if (database.Connected())
        database.Close();
}

void TExIBUpdate::StartTransaction()
{
    CheckDatabase().BeginTrans();
}

// A script changes the schema when its transaction ends: whatever was prepared
// before, or in it, is prepared again for its next use.
void TExIBUpdate::Commit()
{
    TExDatabaseLaz &database = CheckDatabase();
    if (database.InTransaction())
        database.CommitTrans();
    database.Connection().ForgetPreparedStatements();
}

void TExIBUpdate::Rollback()
{
    if (m_database && m_database->InTransaction())
        m_database->RollbackTrans();
    if (m_database)
        m_database->Connection().ForgetPreparedStatements();
}

void TExIBUpdate::LogError(const QString &text)
{
    if (m_database)
        m_database->Log(this, text, true);
}

int TExIBUpdate::ConnectionsInUse()
{
    TExDatabaseLaz &database = CheckDatabase();
    // The look belongs between units of work, never inside one.
    database.CheckNoTransaction();
    database.CheckConnected();
    // The engine keeps the first monitoring snapshot a transaction takes until the
    // transaction ends (commit retaining keeps it too): look in a new transaction of
    // its own, ended when the look is done, so the connection's transaction and the
    // cursors open in it are left as they are.
    TExIBTransaction look(database.Connection());
    look.SetParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait"),
                    QStringLiteral("read")});
    look.StartTransaction();
    auto query = database.CreateStatement(QStringLiteral(
        "SELECT COUNT(MON$ATTACHMENT_ID) AS QtdUsersConnected FROM MON$ATTACHMENTS WHERE MON$ROLE IS NOT NULL"));
    query->SetTransaction(&look);
    query->Open();
    const int count = query->FieldByName(QStringLiteral("QtdUsersConnected")).AsInteger();
    query->Close();
    return count;
}

void TExIBUpdate::CheckDatabaseInUse()
{
    int answer = mrRetry;
    while (answer == mrRetry && ConnectionsInUse() > 1) {
        TExWaitDlg *wait = WaitDlg();
        if (wait)
            wait->Hide();
        TExMessageBoxRequest request;
        request.Text = MsgDlgText(InUseMessage());
        request.DlgType = mtError;
        request.Buttons = mbRetry | mbCancel;
        answer = ExShowMessageBox(request);
        if (wait)
            wait->Show();
    }
    if (answer != mrRetry)
        Abort();
}

QStringList TExIBUpdate::ScriptStatements(const QString &script, QChar delimiter)
{
    QStringList statements;
    for (const QString &piece : script.split(delimiter))
        if (!piece.trimmed().isEmpty())
            statements << piece;
    return statements;
}

void TExIBUpdate::RunScript(const QString &script)
{
    TExDatabaseLaz &database = CheckDatabase();
    if (Delimiter().isEmpty())
        RaiseNotConfigured(QStringLiteral("Delimiter"));
    // Statements kept prepared would hold the objects the script changes.
    database.Connection().ForgetPreparedStatements();
    // PSQL bodies refer to their variables as ":name": no parameters here.
    auto query = database.CreateStatement();
    query->SetParamCheck(false);
    for (const QString &statement : ScriptStatements(script, Delimiter().at(0))) {
        query->SetSQL(statement);
        query->Execute();
        query->Close();
    }
}
