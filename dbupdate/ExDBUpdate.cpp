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
#include <QThread>
#include <limits>

namespace {

TExDBUpdateConfirmFactory &ConfirmFactory()
{
    static TExDBUpdateConfirmFactory factory;
    return factory;
}

constexpr qint64 kLastVersion = std::numeric_limits<qint32>::max();
constexpr int kReconnectAttempts = 10;
constexpr unsigned long kReconnectPauseMs = 1000;

// Shows every item again when the block ends, however it ends.
class RangeGuard
{
public:
    explicit RangeGuard(TExDBUpdateItems &items) : m_items(items) {}
    ~RangeGuard() { m_items.CancelRange(); }
    RangeGuard(const RangeGuard &) = delete;
    RangeGuard &operator=(const RangeGuard &) = delete;

private:
    TExDBUpdateItems &m_items;
};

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

int TExDBUpdate::ReadVersion()
{
    int version = 0;
    StartTransaction();
    try {
        if (!OnReadVersion)
            RaiseEventNotProgrammed(QStringLiteral("OnReadVersion"));
        OnReadVersion(this, version);
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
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
    m_programOutdated = !m_items.Eof() && m_items.Version() < version;
    if (m_programOutdated && m_showWarningDBUOld)
        ShowWarning(QStringLiteral("Programa desatualizado.\r\rPara evitar problemas, este programa deve ser atualizado."));

    {
        RangeGuard range(m_items);
        m_items.SetVersionRange(qint64(version) + 1, kLastVersion);
        if (m_items.IsEmpty())
            return 0;
        if (!ConfirmUpdate())
            Abort();
    }

    QElapsedTimer clock;
    clock.start();
    if (BeforeUpdate)
        BeforeUpdate(this);
    m_waitDlg = std::make_unique<TExWaitDlg>();
    struct WaitDlgRelease
    {
        std::unique_ptr<TExWaitDlg> &Dlg;
        ~WaitDlgRelease() { Dlg.reset(); }
    } release{m_waitDlg};
    m_waitDlg->SetWidth(400);

    for (;;) {
        version = ReadVersion();
        RangeGuard range(m_items);
        m_items.SetVersionRange(qint64(version) + 1, kLastVersion);
        if (m_items.IsEmpty())
            break;
        m_items.First();
        m_items.CheckUpdateKey(m_appKey);
        ShowProgress(clock.elapsed());
        try {
            ApplyCurrentItem(version, count);
        } catch (const EAbort &) {
            Rollback();
            throw;
        } catch (const std::exception &) {
            Reconnect();
            ApplyCurrentItem(version, count);
        }
    }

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
    const int newVersion = m_items.Version();
    try {
        QString script = m_items.Script();
        // Before the item's transaction: each look at the other connections needs
        // a transaction of its own, and none of the item's work may be pending then.
        CheckDatabaseInUse();
        StartTransaction();
        if (OnExecuteScript)
            OnExecuteScript(this, script);
        if (!script.isEmpty())
            RunScript(script);
        if (!OnWriteVersion)
            RaiseEventNotProgrammed(QStringLiteral("OnWriteVersion"));
        OnWriteVersion(this, oldVersion, newVersion);
        Commit();
        ++count;
    } catch (const EAbort &) {
        Rollback();
        throw;
    } catch (const std::exception &e) {
        try {
            Rollback();
        } catch (const std::exception &rollbackError) {
            LogError(QStringLiteral("Rollback: ") + ExExceptionMessage(rollbackError));
        }
        throw Exception(QStringLiteral("Erro ao atualizar o banco de dados.\r\r%1 - %2\r\r%3")
                            .arg(newVersion)
                            .arg(m_items.Description(), ExExceptionMessage(e)));
    }
}

void TExDBUpdate::Reconnect()
{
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
