// The entry of the import and its local side: the choice of source and the file
// dialog that opens again after each file.

#include "uImporta.h"

#include "ExApplication.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExFileDialog.h"
#include "ExGuard.h"
#include "ExIntercambio.h"
#include "ExRadioDlg.h"
#include "ExSeams.h"
#include "uConfigLocal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QStringList FiltrosArquivoImportacao()
{
    QStringList filtros;
    for (const QString &item : MascarasArquivoImportacao()) {
        const QString nome = item.section(QLatin1Char('|'), 0, 0);
        QString mascara = item.section(QLatin1Char('|'), 1);
        // "*.*" means every file where it comes from; here it would leave out the
        // names without a dot.
        if (mascara == QLatin1String("*.*"))
            mascara = QStringLiteral("*");
        filtros << nome + QStringLiteral(" (") + mascara + QLatin1Char(')');
    }
    return filtros;
}

void TImporta::Executar(TMomento momento)
{
    TImporta importa(momento);
    bool disponivel = false;
    try {
        disponivel = importa.VerificarServico();
    } catch (const std::exception &) {
        // A service that does not answer leaves the local file.
    }
    if (!disponivel) {
        importa.ImportarArquivoLocal();
        return;
    }
    QString origem = QStringLiteral("Nuvem");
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
    for (;;) {
        // Each filter shows its pattern; the dialog matches it without regard to case.
        TExFileDialog dialogo;
        dialogo.setFileMode(QFileDialog::ExistingFile);
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setNameFilters(FiltrosArquivoImportacao());
        dialogo.setDefaultSuffix(kExtensaoIntercambio.mid(1));
        dialogo.setDirectory(ConfigLocal()->ReadStringDef(QStringLiteral("DirImp"), desktop));
        if (ExExecModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return;
        const QString arquivo = dialogo.selectedFiles().first();
        try {
            ConfigLocal()->WriteString(QStringLiteral("DirImp"), QFileInfo(arquivo).absolutePath() + QLatin1Char('/'));
            ImportarArquivo(arquivo);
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
