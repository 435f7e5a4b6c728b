#pragma once

#include "ExException.h"

#include <QList>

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
    // GDSCodes: every engine code of the error in order, the first being GDSCode;
    // just GDSCode when not given.
    EIBDatabaseError(const QString &message, qint64 gdsCode, int sqlCode, const QString &sql = QString(),
                     QList<qint64> gdsCodes = {})
        : EDatabaseError(message, sql), m_gdsCode(gdsCode), m_sqlCode(sqlCode),
          m_gdsCodes(gdsCodes.isEmpty() && gdsCode ? QList<qint64>{gdsCode} : std::move(gdsCodes)),
          m_engineText(message) {}

    // The binding's own words for the error (its prefix and the engine's text), as
    // they stand inside the message of an error that wraps them with more of its own.
    const QString &EngineText() const { return m_engineText; }
    void SetEngineText(const QString &text) { m_engineText = text; }

    qint64 GDSErrorCode() const { return m_gdsCode; }
    int SQLCode() const { return m_sqlCode; }
    // The first code names the kind of failure; the later ones say more (the
    // "lock" I/O error of a database another process holds, for one).
    const QList<qint64> &GDSErrorCodes() const { return m_gdsCodes; }
    bool HasGDSErrorCode(qint64 code) const { return m_gdsCodes.contains(code); }

    // The engine's network and connection-lost codes (from "Unable to complete network
    // request" to "Error writing data to the connection", "connection lost to database",
    // and "connection rejected by remote interface", what a network that turns new
    // connections away gives), after which the connection is closed with force and
    // opened again.
    bool IsNetworkError() const
    {
        return (m_gdsCode > 335544720 && m_gdsCode <= 335544727) || m_gdsCode == 335544741 ||
               m_gdsCode == 335544421;
    }

    // A key or unique value another row already holds ("violation of PRIMARY or
    // UNIQUE KEY constraint", "attempt to store duplicate value").
    bool IsDuplicateKey() const { return IsDuplicateKey(m_gdsCodes); }
    static bool IsDuplicateKey(const QList<qint64> &codes)
    {
        return codes.contains(335544665) || codes.contains(335544349);
    }

    // A text longer than the column or parameter that takes it ("string right
    // truncation").
    bool IsStringTruncation() const { return HasGDSErrorCode(335544914); }

    // A network failure of a commit that had been sent: the server may have stored
    // the work or not, and only reading it again tells.
    bool CommitOutcomeUnknown() const { return m_commitOutcomeUnknown; }
    void SetCommitOutcomeUnknown(bool value) { m_commitOutcomeUnknown = value; }

private:
    qint64 m_gdsCode;
    int m_sqlCode;
    QList<qint64> m_gdsCodes;
    bool m_commitOutcomeUnknown = false;
    QString m_engineText;
};
