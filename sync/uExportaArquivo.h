#pragma once

#include <QString>
#include <QTemporaryFile>
#include <functional>
#include <memory>

// The file of a local export, written under a temporary name of its own pattern
// ("Zelpar-XXXXXX.tmp") in the export folder and given its final name only once it
// is whole; deleted when dropped before that. While it lives it holds a lock on its
// temporary file, so that the next export, which first removes the temporary files
// of this pattern that no one holds (left by an export that was killed), leaves it
// alone. Another export's clean-up may still take a file between its creation and
// its lock: the file is kept only once it is locked and still under its name, and
// made again otherwise.
class TExportaArquivo
{
public:
    explicit TExportaArquivo(const QString &pasta);
    ~TExportaArquivo();
    TExportaArquivo(const TExportaArquivo &) = delete;
    TExportaArquivo &operator=(const TExportaArquivo &) = delete;

    // The temporary file, open for writing.
    QFileDevice &Arquivo() { return *m_arquivo; }
    // Puts the file on disk and gives it its final name, replacing a file of that
    // name, and then puts the folder on disk with that name; a folder in its place
    // raises.
    void Renomear(const QString &nome);

private:
    // Creates and locks the file; false when it no longer stands under its name.
    bool Criar(const QString &pasta);

    std::unique_ptr<QTemporaryFile> m_arquivo;
    bool m_renomeado = false;
};

// Runs just before a file takes its final name (Renomeado false) and just after it
// (true); tests stop there to see what a failure or a kill at that moment leaves.
using TAoRenomearExportacao = std::function<void(const QString &nome, bool renomeado)>;
// Installs Funcao (empty: none) and returns the one it replaces.
TAoRenomearExportacao SetAoRenomearExportacao(TAoRenomearExportacao funcao);

// Runs just after the temporary file is created, before it is locked; tests run
// another export's clean-up there.
using TAoCriarExportacao = std::function<void(const QString &arquivo)>;
// Installs Funcao (empty: none) and returns the one it replaces.
TAoCriarExportacao SetAoCriarExportacao(TAoCriarExportacao funcao);
