#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The general exception of the program: carries the Portuguese message that the
// application's exception handler shows.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    ~Exception() override = default;

    const QString &Message() const { return m_message; }
    void SetMessage(const QString &message);
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends an operation the user cancelled; no handler ever shows it.
class EAbort : public Exception
{
public:
    EAbort();
};

[[noreturn]] void Abort();
