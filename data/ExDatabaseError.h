#pragma once

#include "ExException.h"

// An error of the database layer.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// An error reported by the Firebird engine, with its codes.
class EIBDatabaseError : public EDatabaseError
{
public:
    EIBDatabaseError(const QString &message, qint64 gdsCode, int sqlCode)
        : EDatabaseError(message), m_gdsCode(gdsCode), m_sqlCode(sqlCode) {}

    qint64 GDSErrorCode() const { return m_gdsCode; }
    int SQLCode() const { return m_sqlCode; }

    // The engine's network and connection-lost codes, after which the connection is
    // closed with force and opened again.
    bool IsNetworkError() const { return m_gdsCode > 335544720 && m_gdsCode <= 335544727; }

private:
    qint64 m_gdsCode;
    int m_sqlCode;
};
