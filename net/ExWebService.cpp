/*
 * Builds the query from Params and runs one GET through a fresh TExHTTP with the stored timeout
 * and proxy, writing the body into a buffer reused across calls. SetParam and Value handle the
 * "name=value" lines on the request and reply sides.
 */
#include "ExWebService.h"

#include "ExString.h"
#include "ExURLParams.h"

TExWebService::TExWebService()
{
    m_response.open(QIODevice::ReadWrite);
}

void TExWebService::Execute()
{
    const QString address = AddURLParams(m_url, m_params);
    // Closing, emptying and reopening the buffer drops the previous reply, so Response holds only
    // this call's body.
    m_response.close();
    m_response.setData(QByteArray());
    m_response.open(QIODevice::ReadWrite);
    TExHTTP http;
    http.SetTimeout(m_timeout);
    http.Proxy().Assign(m_proxy);
    http.Get(address, m_response);
}

void TExWebService::SetParam(const QString &name, const QString &value)
{
    const QString line = name + QLatin1Char('=') + value;
    for (QString &existing : m_params) {
        if (TextEquals(existing.section(QLatin1Char('='), 0, 0), name)) {
            existing = line;
            return;
        }
    }
    m_params << line;
}

QString TExWebService::Value(const QList<QByteArray> &lines, const QString &name)
{
    const QByteArray key = name.toLatin1().toLower();
    for (const QByteArray &line : lines) {
        // Only the first '=' splits a line, so a value may itself hold '='. Lines without '=' are
        // skipped, and the first matching name wins.
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0 && line.left(equals).trimmed().toLower() == key)
            return EnsureUTF8(line.mid(equals + 1)).trimmed();
    }
    return QString();
}
