#include "uExportaArquivo.h"

#include "ExDialogs.h"
#include "ExSysUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kTextoErroGravar = QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2");
const QString kModelo = QStringLiteral("Zelpar-XXXXXX.tmp");
// Each time another export's clean-up removes the new file before it is locked, it is
// made again; so many times in a row is no race any more.
constexpr int kTentativas = 20;
// Names tried for a file before the folder counts as full of them.
constexpr int kNomesLivres = 999;

TAoRenomearExportacao &AoRenomear()
{
    static TAoRenomearExportacao funcao;
    return funcao;
}

TAoCriarExportacao &AoCriar()
{
    static TAoCriarExportacao funcao;
    return funcao;
}

// Whether Caminho still names the file open on Fd (the same device and inode).
bool MesmoArquivo(int fd, const QString &caminho)
{
    struct stat aberto {};
    struct stat nomeado {};
    if (::fstat(fd, &aberto) != 0)
        RaiseErrorFmt(kTextoErroGravar, caminho, SysErrorText(errno));
    if (::lstat(QFile::encodeName(caminho).constData(), &nomeado) != 0) {
        if (errno == ENOENT)
            return false;
        RaiseErrorFmt(kTextoErroGravar, caminho, SysErrorText(errno));
    }
    return aberto.st_dev == nomeado.st_dev && aberto.st_ino == nomeado.st_ino;
}

// Puts the folder's entries on disk, so that a file renamed in it keeps its new name
// after a power cut. Some file systems refuse to open or flush a folder for this
// (EACCES, EINVAL): there is nothing more to be done on them.
void SincronizarPasta(const QString &nome)
{
    const QString pasta = QFileInfo(nome).absolutePath();
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int erro = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0)
            erro = errno;
        ::close(fd);
    }
    if (erro != 0 && erro != EACCES && erro != EINVAL)
        RaiseErrorFmt(kTextoErroGravar, nome, SysErrorText(erro));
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
        // Only the file locked here, if it still stands under that name: the name may
        // have gone to a new file meanwhile.
        if (arquivo.open(QIODevice::ReadOnly) && ::flock(arquivo.handle(), LOCK_EX | LOCK_NB) == 0 &&
            MesmoArquivo(arquivo.handle(), info.filePath()))
            QFile::remove(info.filePath());
    }
}

} // namespace

TAoRenomearExportacao SetAoRenomearExportacao(TAoRenomearExportacao funcao)
{
    return std::exchange(AoRenomear(), std::move(funcao));
}

TAoCriarExportacao SetAoCriarExportacao(TAoCriarExportacao funcao)
{
    return std::exchange(AoCriar(), std::move(funcao));
}

TExportaArquivo::TExportaArquivo(const QString &pasta)
{
    RemoverAbandonados(pasta);
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa)
        if (Criar(pasta))
            return;
    RaiseErrorFmt(kTextoErroGravar, pasta + kModelo,
                  QStringLiteral("outra exportação na mesma pasta removeu o arquivo temporário."));
}

bool TExportaArquivo::Criar(const QString &pasta)
{
    m_arquivo = std::make_unique<QTemporaryFile>(pasta + kModelo);
    m_arquivo->setAutoRemove(false);
    if (!m_arquivo->open())
        RaiseErrorFmt(kTextoErroGravar, m_arquivo->fileTemplate(), m_arquivo->errorString());
    m_temporario = m_arquivo->fileName();
    if (AoCriar())
        AoCriar()(m_arquivo->fileName());
    if (::flock(m_arquivo->handle(), LOCK_EX | LOCK_NB) != 0) {
        const int erro = errno;
        // Another export's clean-up holds it, and removes it.
        if (erro == EWOULDBLOCK)
            return false;
        QFile::remove(m_arquivo->fileName());
        RaiseErrorFmt(kTextoErroGravar, m_arquivo->fileName(), SysErrorText(erro));
    }
    // Locked, no clean-up takes it any more; but one may have removed it before.
    return MesmoArquivo(m_arquivo->handle(), m_arquivo->fileName());
}

TExportaArquivo::~TExportaArquivo()
{
    // Removed while still locked: no other export takes it for abandoned meanwhile.
    if (m_final.isEmpty())
        QFile::remove(m_temporario);
}

QString TExportaArquivo::NomeAtual() const
{
    return m_final.isEmpty() ? m_temporario : m_final;
}

bool TExportaArquivo::RenomearSemSubstituir(const QString &de, const QString &para)
{
    const QByteArray origem = QFile::encodeName(de);
    const QByteArray destino = QFile::encodeName(para);
    if (::renameat2(AT_FDCWD, origem.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        RaiseErrorFmt(kTextoErroGravar, para, SysErrorText(errno));
    // A file system without that rename: a new link refuses a taken name as well.
    if (::link(origem.constData(), destino.constData()) == 0) {
        ::unlink(origem.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        RaiseErrorFmt(kTextoErroGravar, para, SysErrorText(errno));
    // Nor links: the name is taken by an empty file of this export first, which the
    // rename then replaces.
    const int reserva = ::open(destino.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (reserva < 0) {
        if (errno == EEXIST)
            return false;
        RaiseErrorFmt(kTextoErroGravar, para, SysErrorText(errno));
    }
    ::close(reserva);
    if (std::rename(origem.constData(), destino.constData()) != 0) {
        const int erro = errno;
        ::unlink(destino.constData());
        RaiseErrorFmt(kTextoErroGravar, para, SysErrorText(erro));
    }
    return true;
}

QString TExportaArquivo::Renomear(const QString &nome,
                                  const std::function<bool(const QString &existente)> &substituivel)
{
    if (AoRenomear())
        AoRenomear()(nome, false);
    // On disk before it takes its name: a file under its final name is always whole.
    if (!m_emDisco) {
        if (!m_arquivo->flush() || ::fsync(m_arquivo->handle()) != 0)
            RaiseErrorFmt(kTextoErroGravar, nome, SysErrorText(errno));
        m_emDisco = true;
    }
    const QFileInfo pedido(nome);
    const QString base = pedido.path() + QLatin1Char('/') + pedido.completeBaseName();
    const QString extensao = pedido.suffix().isEmpty() ? QString() : QLatin1Char('.') + pedido.suffix();
    QString dado;
    for (int numero = 1; numero <= kNomesLivres && dado.isEmpty(); ++numero) {
        const QString candidato = numero == 1 ? nome : QStringLiteral("%1 (%2)%3").arg(base).arg(numero).arg(extensao);
        if (QFileInfo(candidato).isDir())
            continue;
        if (RenomearSemSubstituir(m_temporario, candidato)) {
            dado = candidato;
        } else if (substituivel && substituivel(candidato)) {
            if (std::rename(QFile::encodeName(m_temporario).constData(), QFile::encodeName(candidato).constData()) != 0)
                RaiseErrorFmt(kTextoErroGravar, candidato, SysErrorText(errno));
            dado = candidato;
        }
    }
    if (dado.isEmpty())
        RaiseErrorFmt(kTextoErroGravar, nome, QStringLiteral("não há um nome livre para ele na pasta."));
    m_final = dado;
    // The new name on disk before the batch is committed: a committed batch never
    // lacks its file after a power cut.
    SincronizarPasta(dado);
    if (AoRenomear())
        AoRenomear()(dado, true);
    return dado;
}

void TExportaArquivo::Recolher() noexcept
{
    if (m_final.isEmpty())
        return;
    try {
        if (!RenomearSemSubstituir(m_final, m_temporario))
            QFile::remove(m_final);
    } catch (const std::exception &) {
        QFile::remove(m_final);
    }
    m_final.clear();
    try {
        SincronizarPasta(m_temporario);
    } catch (const std::exception &) {
        // Gone from its name at least while the computer runs.
    }
}
