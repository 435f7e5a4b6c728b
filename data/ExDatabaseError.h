#pragma once

#include "ExException.h"

// An error of the database layer. The SQL text of the statement that failed travels
// with it for the log ("Database.log"); it is never part of the message shown.
class EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(QString message, QString sql = QString())
        : Exception(std::move(message)), m_sql(std::move(sql)) {}

    const QString &SQL() const { return m_sql; }

private:
    QString m_sql;
};

// An error reported by the Firebird engine, with its codes.
class EIBDatabaseError : public EDatabaseError
{
public:
    EIBDatabaseError(const QString &message, qint64 gdsCode, int sqlCode, const QString &sql = QString())
        : EDatabaseError(message, sql), m_gdsCode(gdsCode), m_sqlCode(sqlCode) {}

    qint64 GDSErrorCode() const { return m_gdsCode; }
    int SQLCode() const { return m_sqlCode; }

    // The engine's network and connection-lost codes, after which the connection is
    // closed with force and opened again.
    bool IsNetworkError() const { return m_gdsCode > 335544720 && m_gdsCode <= 335544727; }

private:
    qint64 m_gdsCode;
    int m_sqlCode;
};
