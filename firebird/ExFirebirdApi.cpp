/*
 * Gives the other classes one shared entry point each to the client library's master, util and
 * provider, the master fetched once on first use after the local zone is fixed. Helpers turn a
 * failed status into text, codes and an EIBDatabaseError, and XpbBuilder wraps the client's
 * parameter-buffer builder. Each builder call uses a fresh ExFb::Status, so a failing call throws
 * FbException instead of returning an error.
 */
#include "ExFirebirdApi.h"

#include "ExDatabaseError.h"

#include <QFile>
#include <atomic>
#include <ctime>
#include <ibase.h>

namespace ExFb {

namespace {

// While TZ is unset, glibc checks the zone file again on every local-time conversion,
// which made reading time stamps the slowest part of loading rows. Naming the same
// file once gives the same zone without the check; done before the engine's threads
// start, as they read the environment too.
void CacheLocalZone()
{
    // A zone the user chose, or a system without the file, is left as it is.
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

} // namespace

Firebird::IMaster *Master()
{
    // The comma operator runs CacheLocalZone before the master is fetched, and both happen once,
    // under the language's guarantee for static initialisation.
    static Firebird::IMaster *master = (CacheLocalZone(), Firebird::fb_get_master_interface());
    return master;
}

Firebird::IUtil *Util()
{
    return Master()->getUtilInterface();
}

namespace {
std::atomic<Firebird::IProvider *> g_testProvider{nullptr};
}

Firebird::IProvider *Provider()
{
    static Firebird::IProvider *provider = Master()->getDispatcher();
    // A test provider is read on each call, so setting or clearing it takes effect on the next
    // call.
    Firebird::IProvider *test = g_testProvider.load();
    return test ? test : provider;
}

void SetProvider(Firebird::IProvider *provider)
{
    g_testProvider = provider;
}

QString StatusText(Firebird::IStatus *status)
{
    char buffer[4096];
    // Without this the buffer would be read uninitialised if nothing were written; one byte is
    // held back for the terminator.
    buffer[0] = 0;
    Util()->formatStatus(buffer, sizeof(buffer) - 1, status);
    QString text = QString::fromUtf8(buffer);
    // Text that is not valid UTF-8 is read again as Latin-1, so every byte still yields a
    // character.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(buffer);
    return text.trimmed();
}

QList<qint64> StatusCodes(Firebird::IStatus *status)
{
    QList<qint64> codes;
    // The vector is read as kind/value pairs up to isc_arg_end, and the value after each
    // isc_arg_gds is kept.
    for (const intptr_t *p = status->getErrors(); *p != isc_arg_end; p += 2) {
        if (*p == isc_arg_gds)
            codes << static_cast<qint64>(p[1]);
    }
    return codes;
}

void RaiseStatus(const QString &source, const QString &operation, Firebird::IStatus *status, const QString &sql)
{
    const intptr_t *errors = status->getErrors();
    const QList<qint64> gdsCodes = StatusCodes(status);
    const int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(errors)));
    // gdsCodes.value(0) gives 0 when the status has no engine code.
    throw EIBDatabaseError(QStringLiteral("%1 : %2 : \r\n%3").arg(source, operation, StatusText(status)),
                           gdsCodes.value(0), sqlCode, sql, gdsCodes);
}

XpbBuilder::XpbBuilder(unsigned kind)
{
    Status status;
    m_builder = Util()->getXpbBuilder(&status, kind, nullptr, 0);
}

XpbBuilder::~XpbBuilder()
{
    if (m_builder)
        m_builder->dispose();
}

void XpbBuilder::Tag(unsigned char tag)
{
    Status status;
    m_builder->insertTag(&status, tag);
}

void XpbBuilder::Int(unsigned char tag, int value)
{
    Status status;
    m_builder->insertInt(&status, tag, value);
}

void XpbBuilder::String(unsigned char tag, const QByteArray &value)
{
    Status status;
    m_builder->insertBytes(&status, tag, value.constData(), static_cast<unsigned>(value.size()));
}

const unsigned char *XpbBuilder::Buffer()
{
    Status status;
    return m_builder->getBuffer(&status);
}

unsigned XpbBuilder::Length()
{
    Status status;
    return m_builder->getBufferLength(&status);
}

void Shutdown()
{
    Status status;
    try {
        // A failed shutdown is ignored, since the process is exiting.
        Provider()->shutdown(&status, 0, fb_shutrsn_app_stopped);
    } catch (const Firebird::FbException &) {
    }
}

} // namespace ExFb
