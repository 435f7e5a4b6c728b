/*
 * Keeps each exception's message as text and as UTF-8 bytes, so what() can return it; Abort throws
 * EAbort.
 */
#include "ExException.h"

Exception::Exception(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

void Exception::SetMessage(const QString &message)
{
    m_message = message;
    m_utf8 = message.toUtf8();
}

EAbort::EAbort() : Exception(QStringLiteral("Operação abortada.")) {}

void Abort()
{
    throw EAbort();
}
