/*
 * Keeps one session object for the whole process: the constructor registers it, the destructor
 * unregisters it, and Session() creates and owns one when none has been made.
 */
#include "ExSessionInfo.h"

#include "ExException.h"

#include <memory>

namespace {

TExSession *g_session = nullptr;
std::unique_ptr<TExSession> g_owned;

} // namespace

TExSession::TExSession()
{
    if (g_session)
        throw Exception(QStringLiteral("Não é permitido mais que um %1 por aplicação.").arg(QStringLiteral("TExSession")));
    g_session = this;
}

TExSession::~TExSession()
{
    if (g_session == this)
        g_session = nullptr;
}

QString TExSession::GetValue(const QString &name)
{
    QString value;
    for (const QString &line : m_values) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first line whose part before its first '=' matches name, ignoring case, wins; lines
        // without '=' are skipped.
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            value = line.mid(eq + 1);
            break;
        }
    }
    // The handler gets the value found, or an empty one, and may replace it.
    if (OnGetValue)
        OnGetValue(this, name, value);
    return value;
}

TExSession *Session()
{
    if (!g_session)
        g_owned = std::make_unique<TExSession>();
    return g_session;
}
