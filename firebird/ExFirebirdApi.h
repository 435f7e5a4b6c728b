#pragma once

// Access to the Firebird client library's object interface, shared by the connection,
// transaction, statement and backup classes.

#include <firebird/Interface.h>

#include <QString>
#include <QStringList>

namespace ExFb {

Firebird::IMaster *Master();
Firebird::IUtil *Util();
Firebird::IProvider *Provider();
// Tests: the provider that Provider gives instead of the client's (null: the client's).
void SetProvider(Firebird::IProvider *provider);

// A status that throws Firebird::FbException from every failing call.
class Status : public Firebird::ThrowStatusWrapper
{
public:
    Status() : Firebird::ThrowStatusWrapper(Master()->getStatus()) {}
    ~Status() { dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
};

// The calls that end an engine object, for TExIBConnection::FinishOrRelease.
inline void Close(Firebird::IResultSet *cursor, Firebird::ThrowStatusWrapper *status) { cursor->close(status); }
inline void Free(Firebird::IStatement *statement, Firebird::ThrowStatusWrapper *status) { statement->free(status); }
inline void Detach(Firebird::IAttachment *attachment, Firebird::ThrowStatusWrapper *status)
{
    attachment->detach(status);
}

// The engine's text of a failed status.
QString StatusText(Firebird::IStatus *status);

// The engine's codes of a failed status, in order.
QList<qint64> StatusCodes(Firebird::IStatus *status);

// Raises EIBDatabaseError shaped as "<source> : <operation> : \r\n<engine text>",
// carrying the engine's codes and, for the log, the statement's SQL text.
[[noreturn]] void RaiseStatus(const QString &source, const QString &operation, Firebird::IStatus *status,
                              const QString &sql = QString());

// Builds a parameter buffer (DPB, TPB, SPB) through the client's builder.
class XpbBuilder
{
public:
    explicit XpbBuilder(unsigned kind);
    ~XpbBuilder();
    XpbBuilder(const XpbBuilder &) = delete;
    XpbBuilder &operator=(const XpbBuilder &) = delete;

    void Tag(unsigned char tag);
    void Int(unsigned char tag, int value);
    void String(unsigned char tag, const QByteArray &value);
    const unsigned char *Buffer();
    unsigned Length();

private:
    Firebird::IXpbBuilder *m_builder = nullptr;
};

// Ends the embedded engine's threads before the process exits.
void Shutdown();

} // namespace ExFb
