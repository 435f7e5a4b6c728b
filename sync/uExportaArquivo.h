#pragma once

#include <QString>

// A file reserved exclusively under a temporary name in a folder: it becomes the
// export's file only when renamed, and is deleted when dropped before that.
class TExportaArquivo
{
public:
    explicit TExportaArquivo(const QString &pasta);
    ~TExportaArquivo();
    TExportaArquivo(const TExportaArquivo &) = delete;
    TExportaArquivo &operator=(const TExportaArquivo &) = delete;

    QString Temporario() const { return m_temporario; }
    // Gives the file its final name, replacing a file of that name.
    void Renomear(const QString &nome);

private:
    QString m_temporario;
};
