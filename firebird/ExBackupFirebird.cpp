#include "ExBackupFirebird.h"

#include "ExDatabase.h"
#include "ExDatabaseError.h"
#include "ExFbRef.h"
#include "ExFirebirdApi.h"
#include "ExWaitDlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

namespace {

const QString kSource = QStringLiteral("TExBackupFirebird");

// Makes the backup file anew, readable by its owner only from its first moment, for
// the engine to write into. Whatever already has the name (an earlier backup made in
// the same millisecond, or a link planted there) is removed, never followed.
void CriarArquivoPrivado(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto falha = [&path] {
        return EDatabaseError(QStringLiteral("Não foi possível criar o arquivo de backup \"%1\": %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    };
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        throw falha();
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw falha();
    ::close(fd);
}

} // namespace

TExBackupFirebird::TExBackupFirebird() : m_wait(std::make_unique<TExWaitDlg>())
{
    m_wait->SetMsg(QStringLiteral("Backup em andamento."));
}

TExBackupFirebird::~TExBackupFirebird() = default;

void TExBackupFirebird::SetMsg(const QString &text)
{
    m_wait->SetMsg(text);
}

QString TExBackupFirebird::ServiceName(const QString &serverName, int serverPort)
{
    const QString service = QStringLiteral("service_mgr");
    if (serverName.isEmpty())
        return service;
    // The same server as the connection's, on its default port when none is set.
    if (serverPort > 0)
        return serverName + QLatin1Char('/') + QString::number(serverPort) + QLatin1Char(':') + service;
    return serverName + QLatin1Char(':') + service;
}

void TExBackupFirebird::Backup()
{
    m_wait->Show();
    const auto hide = qScopeGuard([this] { m_wait->Hide(); });
    Run();
}

void TExBackupFirebird::Run()
{
    if (!m_database)
        throw EDatabaseError(QStringLiteral("O banco de dados não foi definido."));

    // A server writes the file on its own machine under its own account: the path is
    // the server's, so nothing is made or removed here.
    const bool local = m_database->ServerName().isEmpty();
    if (local)
        CriarArquivoPrivado(m_backupFile);

    ExFb::XpbBuilder attach(Firebird::IXpbBuilder::SPB_ATTACH);
    attach.String(isc_spb_user_name, m_database->UserName().toUtf8());
    if (!m_database->Password().isEmpty())
        attach.String(isc_spb_password, m_database->Password().toUtf8());

    ExFb::XpbBuilder start(Firebird::IXpbBuilder::SPB_START);
    start.Tag(isc_action_svc_backup);
    start.String(isc_spb_dbname, m_database->DatabaseName().toUtf8());
    start.String(isc_spb_bkp_file, m_backupFile.toUtf8());
    if (m_verbose)
        start.Tag(isc_spb_verbose);
    if (!m_database->Role().isEmpty())
        start.String(isc_spb_sql_role_name, m_database->Role().toUtf8());

    QCoreApplication::processEvents();
    ExFb::Status status;
    TExFbRef<Firebird::IService> service;
    // The service attachment is closed on every path.
    const auto detach = qScopeGuard([&service] {
        ExFb::Status detachStatus;
        service.FinishOrRelease([&detachStatus](Firebird::IService *s) { s->detach(&detachStatus); });
    });
    try {
        const QByteArray name = ServiceName(m_database->ServerName(), m_database->ServerPort()).toUtf8();
        service.Reset(ExFb::Provider()->attachServiceManager(&status, name.constData(), attach.Length(),
                                                             attach.Buffer()));
        service->start(&status, start.Length(), start.Buffer());

        // Read the service's output line by line until it reports no more: that is
        // when the backup has finished. Each line keeps the wait window alive.
        const unsigned char items[] = {isc_info_svc_line};
        char buffer[16 * 1024];
        for (;;) {
            service->query(&status, 0, nullptr, sizeof(items), items, sizeof(buffer),
                                  reinterpret_cast<unsigned char *>(buffer));
            if (static_cast<unsigned char>(buffer[0]) != isc_info_svc_line)
                break;
            const auto length = static_cast<int>(isc_portable_integer(reinterpret_cast<ISC_UCHAR *>(buffer + 1), 2));
            if (length == 0)
                break;
            m_wait->ProcessMessages();
        }
    } catch (const Firebird::FbException &e) {
        if (local)
            QFile::remove(m_backupFile);  // nothing that looks like a backup is left behind
        ExFb::RaiseStatus(kSource, QStringLiteral("Backup"), e.getStatus());
    }
}
