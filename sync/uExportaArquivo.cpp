#include "uExportaArquivo.h"

#include "ExDialogs.h"
#include "ExSysUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kTextoErroGravar = QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2");
const QString kModelo = QStringLiteral("Zelpar-XXXXXX.tmp");

TAoRenomearExportacao &AoRenomear()
{
    static TAoRenomearExportacao funcao;
    return funcao;
}

// Removes the temporary files of the pattern that no export holds any more: one that
// is still being written is locked by its export.
void RemoverAbandonados(const QString &pasta)
{
    static const QRegularExpression padrao(QStringLiteral("^Zelpar-[A-Za-z0-9]{6}\\.tmp$"));
    const QFileInfoList candidatos = QDir(pasta).entryInfoList({QStringLiteral("Zelpar-*.tmp")},
                                                               QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &info : candidatos) {
        if (!padrao.match(info.fileName()).hasMatch())
            continue;
        QFile arquivo(info.filePath());
        if (arquivo.open(QIODevice::ReadOnly) && ::flock(arquivo.handle(), LOCK_EX | LOCK_NB) == 0)
            QFile::remove(info.filePath());
    }
}

} // namespace

TAoRenomearExportacao SetAoRenomearExportacao(TAoRenomearExportacao funcao)
{
    return std::exchange(AoRenomear(), std::move(funcao));
}

TExportaArquivo::TExportaArquivo(const QString &pasta) : m_arquivo(pasta + kModelo)
{
    RemoverAbandonados(pasta);
    m_arquivo.setAutoRemove(false);
    if (!m_arquivo.open())
        RaiseErrorFmt(kTextoErroGravar, m_arquivo.fileTemplate(), m_arquivo.errorString());
    if (::flock(m_arquivo.handle(), LOCK_EX | LOCK_NB) != 0) {
        const int erro = errno;
        QFile::remove(m_arquivo.fileName());
        RaiseErrorFmt(kTextoErroGravar, m_arquivo.fileName(), SysErrorText(erro));
    }
}

TExportaArquivo::~TExportaArquivo()
{
    // Removed while still locked: no other export takes it for abandoned meanwhile.
    if (!m_renomeado)
        QFile::remove(m_arquivo.fileName());
}

void TExportaArquivo::Renomear(const QString &nome)
{
    if (AoRenomear())
        AoRenomear()(nome, false);
    // On disk before it takes its name: a file under its final name is always whole.
    if (!m_arquivo.flush() || ::fsync(m_arquivo.handle()) != 0)
        RaiseErrorFmt(kTextoErroGravar, nome, SysErrorText(errno));
    // One step that replaces a file of that name; nothing else is ever replaced.
    if (std::rename(QFile::encodeName(m_arquivo.fileName()).constData(), QFile::encodeName(nome).constData()) != 0) {
        const int erro = errno;
        RaiseErrorFmt(kTextoErroGravar, nome,
                      erro == EISDIR || erro == ENOTEMPTY || erro == EEXIST
                          ? QStringLiteral("o arquivo existente não pôde ser substituído.")
                          : SysErrorText(erro));
    }
    m_renomeado = true;
    m_arquivo.close();
    if (AoRenomear())
        AoRenomear()(nome, true);
}
