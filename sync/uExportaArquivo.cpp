#include "uExportaArquivo.h"

#include "ExDialogs.h"

#include <QFile>
#include <QTemporaryFile>

namespace {
const QString kTextoErroGravar = QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2");
}

TExportaArquivo::TExportaArquivo(const QString &pasta)
{
    QTemporaryFile arquivo(pasta + QStringLiteral("Zelpar-XXXXXX.tmp"));
    arquivo.setAutoRemove(false);
    if (!arquivo.open())
        RaiseErrorFmt(kTextoErroGravar, arquivo.fileTemplate(), arquivo.errorString());
    m_temporario = arquivo.fileName();
}

TExportaArquivo::~TExportaArquivo()
{
    if (!m_temporario.isEmpty())
        QFile::remove(m_temporario);
}

void TExportaArquivo::Renomear(const QString &nome)
{
    if (QFile::exists(nome) && !QFile::remove(nome))
        RaiseErrorFmt(kTextoErroGravar, nome, QStringLiteral("o arquivo existente não pôde ser substituído."));
    QFile arquivo(m_temporario);
    if (!arquivo.rename(nome))
        RaiseErrorFmt(kTextoErroGravar, nome, arquivo.errorString());
    m_temporario.clear();
}
