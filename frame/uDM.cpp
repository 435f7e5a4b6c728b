#include "uDM.h"

#include "ExApplication.h"
#include "ExDatabaseError.h"
#include "ExDatabaseLaz.h"
#include "ExException.h"
#include "ExIBUpdate.h"
#include "ExInstalacao.h"
#include "ExVirtualWindow.h"
#include "uErro.h"

#include <QCoreApplication>
#include <QTimer>
#include <ibase.h>

TDM *DM = nullptr;

namespace {

// The character set of the program's database; the server, file, user, password and
// port are installation settings.
const QString kDatabaseCharSet = QStringLiteral("UTF8");

// A server that cannot open the database at the path the installation gives: told
// with the setting to correct (the advice about accented folder names is no use here).
bool ExplicarArquivoNoServidor(Exception &erro, const TExDatabaseLaz &database)
{
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&erro);
    if (database.ServerName().isEmpty() || !engine || !engine->HasGDSErrorCode(isc_io_error) ||
        !engine->HasGDSErrorCode(isc_io_open_err))
        return false;
    erro.SetMessage(QStringLiteral("O servidor do banco de dados não encontrou o banco de dados \"%1\" (ou não "
                                   "conseguiu abri-lo).\rVerifique a configuração BancoDadosArquivo do arquivo "
                                   "Config/Instalacao.ini.")
                        .arg(database.DatabaseName()));
    return true;
}

} // namespace

TDM::TDM(QObject *owner)
    : QObject(owner), m_database(new TExDatabaseLaz(this)), m_virtualWindow(new TExVirtualWindow(this)),
      m_timerAtualizacao(new QTimer(this)), m_ibUpdate(new TExIBUpdate(this))
{
    if (!DM)
        DM = this;  // reachable from the handlers that run while it is being created
    setObjectName(QStringLiteral("DM"));
    m_database->setObjectName(QStringLiteral("Database"));
    m_database->SetConnectorType(QStringLiteral("ExFirebird"));
    m_database->SetCommitRetain(true);
    m_database->SetLogEvents(detPrepare | detExecute | detCommit | detRollBack);
    m_database->AfterConnect = [this](QObject *sender) { DatabaseAfterConnect(sender); };
    m_virtualWindow->setObjectName(QStringLiteral("VirtualWindow"));
    m_virtualWindow->SetText(QStringLiteral("CorvalindZelpar"));
    m_timerAtualizacao->setObjectName(QStringLiteral("TimerAtualizacao"));
    m_timerAtualizacao->setSingleShot(true);  // re-armed at the end of each tick
    connect(m_timerAtualizacao, &QTimer::timeout, this, [this] { TimerAtualizacaoTimer(m_timerAtualizacao); });
    m_ibUpdate->setObjectName(QStringLiteral("IBUpdate"));
    m_ibUpdate->SetDelimiter(QStringLiteral(";"));
    m_ibUpdate->BeforeUpdate = [this](QObject *sender) { IBUpdateBeforeUpdate(sender); };
    m_ibUpdate->OnReadVersion = [this](QObject *sender, int &version) { IBUpdateReadVersion(sender, version); };
    m_ibUpdate->OnWriteVersion = [this](QObject *sender, int oldVersion, int newVersion) {
        IBUpdateWriteVersion(sender, oldVersion, newVersion);
    };
    DataModuleCreate(this);
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

bool TDM::BancoNoServidor() const
{
    return !m_database->ServerName().isEmpty();
}

void TDM::DataModuleCreate(QObject * /*sender*/)
{
    m_timerAtualizacao->setInterval(kPrimeiraVerificacaoMs);
    m_timerAtualizacao->start();
    // Every error ends the start-up in the box below: nothing may end the process
    // before the user has read why.
    try {
        m_database->SetServerName(Instalacao().BancoDadosServidor());
        m_database->SetDatabaseName(Instalacao().BancoDadosArquivo());
        m_database->SetServerPort(Instalacao().BancoDadosPorta());
        m_database->SetUserName(Instalacao().BancoDadosUsuario());
        m_database->SetPassword(Instalacao().BancoDadosSenha());
        m_database->SetRequestTimeout(std::chrono::seconds(Instalacao().BancoDadosTempoLimite()));
        m_database->SetCharSet(kDatabaseCharSet);
        m_database->Open();
        AtualizarBanco();
    } catch (std::exception &e) {
        if (auto *erro = dynamic_cast<Exception *>(&e); erro && !ExplicarArquivoNoServidor(*erro, *m_database))
            TErro::Traduzir(*erro);  // a second start of the program, among others
        ExShowApplicationException(e);
        ExApplicationTerminate();
        QCoreApplication::processEvents();
    }
}
