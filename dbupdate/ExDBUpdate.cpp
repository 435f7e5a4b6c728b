/*
 * Drives a schema update: reads the database's version through OnReadVersion, warns when the
 * update file ends below it, asks the user once through the installed confirm factory, then loops
 * applying the lowest item above the current version until none remains. Each pass reads the
 * version from the database again and narrows m_items with a version range, so the stored version,
 * not a counter in memory, decides which item comes next. Every item runs in its own transaction
 * together with OnWriteVersion, and a failed item gets one reconnect and one more try. The engine
 * work goes through the pure virtual Connect, Commit, Rollback, RunScript and CheckDatabaseInUse
 * of a descendant.
 */
#include "ExDBUpdate.h"

#include "ExApplication.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExFormat.h"
#include "ExLogFile.h"
#include "ExSeams.h"
#include "ExWaitDlg.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <limits>

namespace {

// Function-local static built on first use; ExSetDBUpdateConfirmFactory swaps into this same
// object, so ConfirmUpdate sees whatever was installed last.
TExDBUpdateConfirmFactory &ConfirmFactory()
{
    static TExDBUpdateConfirmFactory factory;
    return factory;
}

// Upper end of every version range: the largest value an item's int version can hold, widened to
// 64 bits like the lower end.
constexpr qint64 kLastVersion = std::numeric_limits<qint32>::max();
constexpr int kReconnectAttempts = 10;
constexpr unsigned long kReconnectPauseMs = 1000;

[[noreturn]] void RaiseEventNotProgrammed(const QString &event)
{
    throw Exception(QStringLiteral("Evento não programado: %1").arg(event));
}

} // namespace

TExDBUpdate::TExDBUpdate(QObject *owner) : QObject(owner) {}

TExDBUpdate::~TExDBUpdate() = default;

QString TExDBUpdate::ConfirmCaption()
{
    return ExApplicationTitle() + QStringLiteral(" - Atualização do banco de dados");
}

void TExDBUpdate::RaiseNotConfigured(const QString &property) const
{
    throw Exception(QStringLiteral("Propriedade não configurada: %1.%2").arg(TExLogFile::SenderPath(this), property));
}

void TExDBUpdate::RollbackLogged() noexcept
{
    try {
        Rollback();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Rollback: ") + ExExceptionMessage(e));
    }
}

// Reads in a transaction of its own: the guard rolls back, only logging its own failure, when the
// event is missing or throws, and is dismissed only after Commit succeeds, so a failed Commit also
// rolls back.
int TExDBUpdate::ReadVersion()
{
    int version = 0;
    StartTransaction();
    auto rollback = qScopeGuard([this] { RollbackLogged(); });
    if (!OnReadVersion)
        RaiseEventNotProgrammed(QStringLiteral("OnReadVersion"));
    OnReadVersion(this, version);
    Commit();
    rollback.dismiss();
    return version;
}

TExDBUpdateConfirmFactory ExSetDBUpdateConfirmFactory(TExDBUpdateConfirmFactory factory)
{
    return std::exchange(ConfirmFactory(), std::move(factory));
}

bool TExDBUpdate::ConfirmUpdate()
{
    const auto &factory = ConfirmFactory();
    if (!factory)
        throw Exception(QStringLiteral("A janela de confirmação da atualização não foi instalada."));
    const std::unique_ptr<QDialog> dialog = factory(ConfirmCaption());
    return ExExecModal(*dialog) == mrYes;
}

int TExDBUpdate::Execute()
{
    int count = 0;
    int version = ReadVersion();

    // An empty file says nothing about the program's age.
    m_items.CancelRange();
    m_items.Last();
    // With no range, Last lands on the file's highest version: a file ending at 40 against a
    // database at 42 marks the program outdated, while an empty file leaves Eof true and the flag
    // false.
    m_programOutdated = !m_items.Eof() && m_items.Version() < version;
    if (m_programOutdated && m_showWarningDBUOld)
        ShowWarning(QStringLiteral("Programa desatualizado.\r\rPara evitar problemas, este programa deve ser atualizado."));

    {
        // Every item shows again when the block ends, however it ends.
        const auto range = qScopeGuard([this] { m_items.CancelRange(); });
        // The lower end is computed in 64 bits, so a database at the largest int version gives an
        // empty range instead of wrapping to the smallest.
        m_items.SetVersionRange(qint64(version) + 1, kLastVersion);
        if (m_items.IsEmpty())
            return 0;
        // Asked only when at least one item is newer; a "no" leaves through Abort, and the range
        // guard still clears the range on the way out.
        if (!ConfirmUpdate())
            Abort();
    }

    QElapsedTimer clock;
    clock.start();
    if (BeforeUpdate)
        BeforeUpdate(this);
    m_waitDlg = std::make_unique<TExWaitDlg>();
    const auto release = qScopeGuard([this] { m_waitDlg.reset(); });
    m_waitDlg->SetWidth(400);

    for (;;) {
        // Read again on each pass, so the item applied is always the first one above what was last
        // committed, and the loop ends once no item is newer.
        version = ReadVersion();
        const auto range = qScopeGuard([this] { m_items.CancelRange(); });
        m_items.SetVersionRange(qint64(version) + 1, kLastVersion);
        if (m_items.IsEmpty())
            break;
        m_items.First();
        // Checked before any of the item's work, so a row whose stored key does not match raises
        // the problem message and nothing of it runs.
        m_items.CheckUpdateKey(m_appKey);
        ShowProgress(clock.elapsed());
        try {
            // A user's abort rolls back and passes on untouched; any other error gets one
            // reconnect and a single retry of the same item, whose failure then leaves Execute.
            ApplyCurrentItem(version, count);
        } catch (const EAbort &) {
            Rollback();
            throw;
        } catch (const std::exception &) {
            Reconnect();
            ApplyCurrentItem(version, count);
        }
    }

    // Released before AfterUpdate and the success message; the guard's reset on the way out then
    // has nothing left to do.
    m_waitDlg.reset();
    if (AfterUpdate)
        AfterUpdate(this);
    ShowInfo(QStringLiteral("O banco de dados foi atualizado com sucesso."));
    return count;
}

void TExDBUpdate::ShowProgress(qint64 elapsedMs)
{
    const QString text = QStringLiteral("Atualizando o banco de dados...\r%1 - %2\r\rTempo decorrido: %3\r\r"
                                        "NÃO FECHE ESTE PROGRAMA, MESMO QUE PAREÇA TRAVADO!")
                             .arg(m_items.Version())
                             .arg(m_items.Description(), ElapsedTimeText(static_cast<quint32>(elapsedMs)));
    m_waitDlg->ShowMsg(MsgDlgText(text));
}

void TExDBUpdate::ApplyCurrentItem(int oldVersion, int &count)
{
    // Read outside the try, so the wrapped error below can name the version.
    const int newVersion = m_items.Version();
    try {
        QString script = m_items.Script();
        // Before the item's transaction: none of the item's work may be pending
        // while the other connections are counted.
        CheckDatabaseInUse();
        // Any throw from the event, the script or the version write rolls back through the guard;
        // count grows only after Commit, so it counts committed items only.
        StartTransaction();
        auto rollback = qScopeGuard([this] { RollbackLogged(); });
        if (OnExecuteScript)
            OnExecuteScript(this, script);
        if (!script.isEmpty())
            RunScript(script);
        if (!OnWriteVersion)
            RaiseEventNotProgrammed(QStringLiteral("OnWriteVersion"));
        OnWriteVersion(this, oldVersion, newVersion);
        Commit();
        rollback.dismiss();
        ++count;
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("Erro ao atualizar o banco de dados.\r\r%1 - %2\r\r%3")
                            .arg(newVersion)
                            .arg(m_items.Description(), ExExceptionMessage(e)));
    }
}

void TExDBUpdate::Reconnect()
{
    // Attempts 1 to 10: each failure before the tenth waits kReconnectPauseMs and runs Disconnect
    // and Connect again; the tenth rethrows with no pause.
    for (int attempt = 1;; ++attempt) {
        try {
            Disconnect();
            Connect();
            return;
        } catch (const std::exception &) {
            if (attempt >= kReconnectAttempts)
                throw;
            QThread::msleep(kReconnectPauseMs);
        }
    }
}
