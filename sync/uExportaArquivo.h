#pragma once

#include <QString>
#include <QTemporaryFile>
#include <functional>
#include <memory>

// The file of a local export, written under a temporary name of its own pattern
// ("Zelpar-XXXXXX.tmp") in the export folder and given its final name only once it
// is whole; deleted when dropped without a final name. While it lives it holds a lock on its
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
    // Puts the file on disk and gives it the name Nome or, while another file holds
    // that name, the first free of "Nome (2)", "Nome (3)"... (the number before the
    // extension), in one step that never replaces a file: only one that Substituivel
    // accepts is replaced (the repeat's own earlier file); a folder in the way counts
    // as a name taken. Then puts the folder on disk with that name. Returns the name
    // the file took; a rename that fails, or every name taken, raises.
    QString Renomear(const QString &nome, const std::function<bool(const QString &existente)> &substituivel = {});
    // Takes the name back: the file returns to its temporary name (and goes with this
    // object, unless it is given a name again), so a batch that is not committed
    // leaves no file under a final name. Nothing when it has no final name.
    void Recolher() noexcept;
    // The name the file holds now: its final name, else its temporary one.
    QString NomeAtual() const;

private:
    // Creates and locks the file; false when it no longer stands under its name.
    bool Criar(const QString &pasta);
    // Renames without replacing; false when the name is taken.
    bool RenomearSemSubstituir(const QString &de, const QString &para);

    std::unique_ptr<QTemporaryFile> m_arquivo;
    QString m_temporario;  // the temporary name
    QString m_final;       // the final name while the file holds it
    bool m_emDisco = false;
};

// Runs just before a file takes its final name (Renomeado false, with the name asked
// for) and just after it (true, with the name taken); tests stop there to see what a
// failure or a kill at that moment leaves.
using TAoRenomearExportacao = std::function<void(const QString &nome, bool renomeado)>;
// Installs Funcao (empty: none) and returns the one it replaces.
TAoRenomearExportacao SetAoRenomearExportacao(TAoRenomearExportacao funcao);

// Runs just after the temporary file is created, before it is locked; tests run
// another export's clean-up there.
using TAoCriarExportacao = std::function<void(const QString &arquivo)>;
// Installs Funcao (empty: none) and returns the one it replaces.
TAoCriarExportacao SetAoCriarExportacao(TAoCriarExportacao funcao);
