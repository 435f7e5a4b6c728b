// The entry of the import and its local side: the choice of source and the file
// dialog that opens again after each file.

#include "uImporta.h"

#include "ExApplication.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExGuard.h"
#include "ExIntercambio.h"
#include "ExRadioDlg.h"
#include "ExSeams.h"
#include "uConfigLocal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// "QIVLUME*.dat" as "[Qq][Ii][Vv]...*.[Dd][Aa][Tt]": a mask that matches without
// regard to letter case on every file system.
QString MascaraSemCaixa(const QString &mascara)
{
    // Letters whose upper and lower case differ become a two-letter class; digits, '*', '.' and
    // caseless letters stay as they are. For example, "a1.D" gives "[Aa]1.[Dd]".
    QString resultado;
    for (const QChar c : mascara) {
        if (c.isLetter() && c.toUpper() != c.toLower())
            resultado += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        else
            resultado += c;
    }
    return resultado;
}

} // namespace

QStringList FiltrosArquivoImportacao()
{
    QStringList filtros;
    for (const QString &item : MascarasArquivoImportacao()) {
        // Each entry is "name|mask", and the mask is everything after the first bar. For example,
        // "Dados|*.dat" becomes "Dados (*.[Dd][Aa][Tt])".
        const QString nome = item.section(QLatin1Char('|'), 0, 0);
        const QString mascara = item.section(QLatin1Char('|'), 1);
        filtros << nome + QStringLiteral(" (") + MascaraSemCaixa(mascara) + QLatin1Char(')');
    }
    return filtros;
}

void TImporta::Executar(TMomento momento)
{
    TImporta importa(momento);
    bool disponivel = false;
    try {
        // Any std::exception from the check counts as the service being unavailable.
        disponivel = importa.VerificarServico();
    } catch (const std::exception &) {
        // A service that does not answer leaves the local file.
    }
    if (!disponivel) {
        importa.ImportarArquivoLocal();
        return;
    }
    QString origem = QStringLiteral("Nuvem");
    // The choice starts on "Nuvem"; cancelling it imports nothing.
    if (!TExRadioDlg::ExecuteItem(QStringLiteral("Origem do arquivo"),
                                  {QStringLiteral("Nuvem"), QStringLiteral("Arquivo local")}, origem))
        return;
    if (origem == QStringLiteral("Nuvem"))
        importa.ImportarNuvem();
    else
        importa.ImportarArquivoLocal();
}

void TImporta::ImportarArquivoLocal()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QLatin1Char('/');
    // The loop ends only when the user cancels or selects nothing; after each file, imported or
    // failed, the dialog opens again.
    for (;;) {
        QFileDialog dialogo;
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setOption(QFileDialog::HideNameFilterDetails);
        dialogo.setFileMode(QFileDialog::ExistingFile);
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setNameFilters(FiltrosArquivoImportacao());
        // The suffix is the exchange extension without its leading dot.
        dialogo.setDefaultSuffix(kExtensaoIntercambio.mid(1));
        // Opens in the last folder used, stored under DirImp, or else on the desktop.
        dialogo.setDirectory(ConfigLocal()->ReadStringDef(QStringLiteral("DirImp"), desktop));
        if (ExExecModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return;
        const QString arquivo = dialogo.selectedFiles().first();
        try {
            // The folder is saved before the import, so it is remembered even when the import
            // throws.
            ConfigLocal()->WriteString(QStringLiteral("DirImp"), QFileInfo(arquivo).absolutePath() + QLatin1Char('/'));
            ImportarArquivo(arquivo);
            // The file is removed only on confirmation; a failed removal is reported and the loop
            // goes on.
            if (Confirm(QStringLiteral("Operação concluída com sucesso.\r\nDeseja apagar o arquivo de importação?"))) {
                if (QFile::remove(arquivo))
                    ShowInfo(QStringLiteral("Arquivo excluído com sucesso."));
                else
                    ShowInfo(QStringLiteral("Falha ao apagar arquivo."));
            }
        } catch (std::exception &e) {
            // Shown (a silent abort shows nothing); the dialog opens again.
            ExHandleException(nullptr, e);
        }
    }
}
