#pragma once

#include "ExHTTP.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

// A web-service call: one GET of URL with Params ("name=value" lines) as its query,
// the reply body kept in Response. The HTTP status is not examined: the services
// answer in their body.
class TExWebService
{
public:
    TExWebService();
    virtual ~TExWebService() = default;
    TExWebService(const TExWebService &) = delete;
    TExWebService &operator=(const TExWebService &) = delete;

    TExProxyParams &Proxy() { return m_proxy; }
    QString URL() const { return m_url; }
    void SetURL(const QString &v) { m_url = v; }
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }
    int Timeout() const { return m_timeout; }
    void SetTimeout(int v) { m_timeout = v; }
    // The last reply body.
    QByteArray Response() const { return m_response.data(); }

    virtual void Execute();

    // Replaces the line of Params named Name (without regard to case), else appends it.
    void SetParam(const QString &name, const QString &value);
    // The value of the line of Lines named Name (without regard to case), trimmed.
    static QString Value(const QList<QByteArray> &lines, const QString &name);

private:
    TExProxyParams m_proxy;
    QString m_url;
    QStringList m_params;
    int m_timeout = 10000;
    QBuffer m_response;
};
