// The start-up schema update on the open connection and the data module's update
// timer.
#include "uDM.h"

#include "ExApplication.h"
#include "ExBackupFirebird.h"
#include "ExBusy.h"
#include "ExCallWait.h"
#include "ExClock.h"
#include "ExDBUpdateKey.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExIBUpdate.h"
#include "ExInstalacao.h"
#include "ExInternet.h"
#include "ExLogFile.h"
#include "ExQuery.h"
#include "ExSysUtil.h"
#include "ExTypeAhead.h"
#include "uConfigBackup.h"
#include "uConfigGlobal.h"
#include "uGanchos.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

// A database this program did not create has no settings table; say so instead of
// letting the version read fail with the engine's "Table unknown".
void ExigirTabelaConfig(TDM &dm)
{
    auto query = dm.NovaQuery();
    query->SetSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CONFIG'"));
    query->Open();
    const bool existe = query->Fields(0).AsInteger() > 0;
    query->Close();
    if (!existe)
        RaiseError(QStringLiteral("O banco de dados não contém a tabela de configurações (Config).\r"
                                  "Ele não foi criado por este programa e não pode ser atualizado."));
}

} // namespace

void TDM::AtualizarBanco()
{
    const QString arquivo = AppFile(QStringLiteral("Zelpar.dbu"));
    if (!QFileInfo::exists(arquivo))
        return;
    ExigirTabelaConfig(*this);
    m_ibUpdate->SetDatabase(m_database);
    m_ibUpdate->SetAppKey(DBUpdateAppKey(Instalacao().ChaveInterna()));
    m_ibUpdate->SetDelimiter(QStringLiteral("^"));
    m_ibUpdate->Items().LoadFromFile(arquivo);
    if (m_ibUpdate->Execute() > 0)
        RecarregarConfigGlobal();  // the scripts may have changed table Config
}

void TDM::DatabaseAfterConnect(QObject * /*sender*/)
{
    GravarConfigBackup();
}

void TDM::IBUpdateBeforeUpdate(QObject * /*sender*/)
{
    BackupAutomatico();
}

// The version goes through a store of its own: the loaded store reads tables that a
// database below the first version does not have yet.
void TDM::IBUpdateReadVersion(QObject * /*sender*/, int &version)
{
    TConfigGlobal config;
    version = config.VersaoBancoDados();
}

void TDM::IBUpdateWriteVersion(QObject * /*sender*/, int oldVersion, int newVersion)
{
    TConfigGlobal config;
    config.SetVersaoBancoDados(oldVersion, newVersion);
}

void TDM::BackupAutomatico()
{
    TExBackupFirebird backup;
    backup.SetMsg(QStringLiteral("Executando backup automático dos dados..."));
    backup.SetDatabase(m_database);
    backup.SetBackupFile(NomeArquivoBackup(m_database->DatabaseName(), ExNow()));
    backup.Backup();
}

void TDM::TimerAtualizacaoTimer(QObject * /*sender*/)
{
    m_timerAtualizacao->stop();
    if (ExApplicationTerminated())
        return;
    if (ExIsBusy()) {  // an import or an update shows its wait window: not now
        m_timerAtualizacao->start();
        return;
    }
    const auto verificarDepois = [dm = QPointer<TDM>(this)] {
        if (dm)
            dm->TimerAtualizacaoTimer(dm->m_timerAtualizacao);
    };
    if (TExCallWait::Waiting()) {
        // A call waits for the server (a save) or for a download: the check, which may
        // download, offer the update and end the program, comes once it has ended.
        TExCallWait::WhenNoCallWaits(verificarDepois, TExCallWait::hdLater);
        return;
    }
    if (ExTypeAhead::BoxUp()) {
        // Its question never comes over a box the user is reading, which would then wait
        // under it: it comes once the box has been answered.
        ExTypeAhead::WhenNoBox(verificarDepois);
        return;
    }
    try {
        if (Ganchos().VerificarAtualizacao && IsInternetConnected())
            Ganchos().VerificarAtualizacao(true);
    } catch (const std::exception &e) {
        TExLogFile::WriteFileMsg(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.log")),
                                 ExExceptionMessage(e));
    }
    m_timerAtualizacao->setInterval(kIntervaloVerificacaoMs);
    m_timerAtualizacao->start();
}
