/*
 * Writes a document's text to a file through QSaveFile, which replaces the target only on commit.
 * Any failure cancels the write and raises an error that names the file.
 */
#include "DotPrintFastDeviceFile.h"

#include "ExDialogs.h"

void TFastDeviceFile::StartDoc()
{
    m_file = std::make_unique<QSaveFile>(m_fileName);
    if (m_fileName.trimmed().isEmpty())
        RaiseError(QStringLiteral("O arquivo selecionado é inválido."));
    if (!m_file->open(QIODevice::WriteOnly))
        Fail();
}

void TFastDeviceFile::Write(const QByteArray &text)
{
    if (!m_file)
        RaiseError(QStringLiteral("Documento não foi iniciado."));
    if (m_file->write(text) != text.size())
        Fail();
}

void TFastDeviceFile::WriteLn(const QByteArray &text)
{
    Write(text);
    Write(QByteArrayLiteral("\n"));
}

void TFastDeviceFile::EndDoc()
{
    if (!m_file)
        RaiseError(QStringLiteral("Documento não foi iniciado."));
    if (!m_file->commit())
        Fail();
    // Resetting m_file makes a later Write or EndDoc raise until StartDoc runs again.
    m_file.reset();
}

void TFastDeviceFile::AbortDoc()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

void TFastDeviceFile::Fail()
{
    // The error text is read before AbortDoc resets the file, since the reset would lose it.
    const QString error = m_file ? m_file->errorString() : QString();
    AbortDoc();
    RaiseErrorFmt(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2"), m_fileName, error);
}
