/*
 * Loads attachment contents into memory and holds the base SMTP client's settings and its
 * connected flag. Both attachment constructors read through ReadAll, which takes a stream from its
 * start in 64 KB blocks and raises a message when a read fails or when the total would pass
 * TExAttachment::MaxSize. The base Connect and Disconnect only set the flag, and Send only checks
 * it, so Send raises unless Connect came first.
 */
#include "ExSMTPCustom.h"

#include "ExDialogs.h"
#include "ExInstalacao.h"

#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void RaiseReadError(const QString &source, const QString &reason)
{
    RaiseErrorFmt(QStringLiteral("Não foi possível ler o arquivo a ser anexado:\r\n%1\r\n\r\n%2"), source, reason);
}

[[noreturn]] void RaiseTooLarge(const QString &source)
{
    RaiseErrorFmt(QStringLiteral("O arquivo a ser anexado é grande demais (mais de %1 MB):\r\n%2"),
                  TExAttachment::MaxSize / (1024 * 1024), source);
}

QByteArray ReadAll(QIODevice &stream, const QString &source)
{
    // An unopened device is opened read-only here. A random-access device is rewound, so its whole
    // content is taken even if the caller already read part of it; a sequential one is read from
    // where it stands.
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        RaiseReadError(source, stream.errorString());
    if (!stream.isSequential() && !stream.seek(0))
        RaiseReadError(source, stream.errorString());
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = stream.read(buffer, sizeof buffer);
        if (n < 0)
            RaiseReadError(source, stream.errorString());
        if (n == 0)
            break;
        // Checked before appending, so memory never holds more than MaxSize; a content of exactly
        // MaxSize is accepted.
        if (data.size() + n > TExAttachment::MaxSize)
            RaiseTooLarge(source);
        data.append(buffer, n);
    }
    return data;
}

} // namespace

TExAttachment::TExAttachment(QIODevice &stream, const QString &fileName)
{
    SetFileName(fileName);
    m_stream = ReadAll(stream, fileName);
}

TExAttachment::TExAttachment(const QString &path, const QString &fileName)
{
    SetFileName(fileName);
    QFile file(path);
    // A missing path leaves an attachment with its name and no content; TExAttachments::Add(path)
    // checks first and raises instead.
    if (!file.exists())
        return;
    // The size is checked before opening, so an oversized file is refused without reading it;
    // ReadAll checks again as it reads.
    if (file.size() > MaxSize)
        RaiseTooLarge(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseReadError(path, file.errorString());
    m_stream = ReadAll(file, path);
}

TExAttachment::TExAttachment(const QString &path) : TExAttachment(path, QFileInfo(path).fileName())
{
}

void TExAttachment::SetFileName(const QString &value)
{
    m_fileName = value;
}

TExAttachment &TExAttachments::Add(const QString &path)
{
    // isFile also refuses a directory or a missing path.
    if (!QFileInfo(path).isFile())
        RaiseErrorFmt(QStringLiteral("O arquivo a ser anexado não foi encontrado:\r\n%1"), path);
    return Add(std::make_unique<TExAttachment>(path));
}

// The list owns every attachment. The returned reference stays valid while the list lives, because
// growing the vector moves only the pointers.
TExAttachment &TExAttachments::Add(std::unique_ptr<TExAttachment> attachment)
{
    m_items.push_back(std::move(attachment));
    return *m_items.back();
}

TExSMTPCustom::TExSMTPCustom() : m_userAgent(Instalacao().EmailUserAgent())
{
}

void TExSMTPCustom::Connect()
{
    m_connected = true;
}

void TExSMTPCustom::Disconnect()
{
    m_connected = false;
}

void TExSMTPCustom::Send(const TExEmailMsg &)
{
    if (!m_connected)
        RaiseError(QStringLiteral("O servidor não está conectado."));
}
