/*
 * Builds the data module that owns the program's database connection and opens it while being
 * constructed. The constructor sets the connector type, commit-retain and logged events, then
 * DataModuleCreate fills in the file, port, user, password and character set from the installation
 * and opens. A failure to open is shown, and the application is told to terminate instead of the
 * exception leaving the constructor. The destructor clears the global DM only while it still
 * points to this module.
 */
#include "uDM.h"

#include "ExApplication.h"
#include "ExDatabaseLaz.h"
#include "ExException.h"
#include "ExInstalacao.h"
#include "ExSysUtil.h"

#include <QCoreApplication>

TDM *DM = nullptr;

namespace {

// Connection parameters of the program's database; user, password and port are
// installation settings.
const QString kDatabaseFile = QStringLiteral("Dados.fdb");
const QString kDatabaseCharSet = QStringLiteral("UTF8");

} // namespace

// The connection is created as a Qt child of the module, so it is destroyed with it.
TDM::TDM(QObject *owner) : QObject(owner), m_database(new TExDatabaseLaz(this))
{
    setObjectName(QStringLiteral("DM"));
    m_database->setObjectName(QStringLiteral("Database"));
    m_database->SetConnectorType(QStringLiteral("ExFirebird"));
    m_database->SetCommitRetain(true);
    m_database->SetLogEvents(detPrepare | detExecute | detCommit | detRollBack);
    DataModuleCreate(this);
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

void TDM::DataModuleCreate(QObject * /*sender*/)
{
    try {
        m_database->SetDatabaseName(AppFile(kDatabaseFile));
        m_database->SetServerPort(Instalacao().BancoDadosPorta());
        m_database->SetUserName(Instalacao().BancoDadosUsuario());
        m_database->SetPassword(Instalacao().BancoDadosSenha());
        m_database->SetCharSet(kDatabaseCharSet);
        m_database->Open();
    } catch (const Exception &e) {
        ExShowApplicationException(e);
        ExApplicationTerminate();
        // Lets the termination request be handled before construction returns.
        QCoreApplication::processEvents();
    }
}
