// Opens the order window on a program folder's database, as the order list opens it
// (that list is not part of the program yet): a new order, or the order given.
//
//   zelpar-pedido-janela <program folder> [--exemplo] [--pedido N] [--tela file.png] [--sair]
//
// --exemplo: a small company goes into a database without products first (a price
// table, products, a customer, the salesperson), and a new order is typed into the
// window key by key. --tela: the screen is saved once the window shows. --sair: the
// window closes after that.
#include "DbField.h"
#include "ExApplication.h"
#include "ExDBGrid.h"
#include "ExDBUpdateConfirmDlg.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExGuard.h"
#include "ExFirebirdApi.h"
#include "ExMetaDataSet.h"
#include "ExQtApplication.h"
#include "ExQuery.h"
#include "ExReportPreview.h"
#include "ExSeams.h"
#include "ExSysUtil.h"
#include "ExTranslation.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uErro.h"
#include "uFormPedidoEdit.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

void Executar(const QString &sql)
{
    // Each statement runs on a query of its own from DM.
    auto query = DM->NovaQuery();
    query->SetSQL(sql);
    query->ExecSQL();
}

// Seeds only while Produto is empty, so a second run with --exemplo adds nothing; every Id is
// fixed, which the typing in Digitar and the settings below rely on.
void Semear()
{
    auto contagem = DM->NovaQuery();
    contagem->SetSQL(QStringLiteral("SELECT COUNT(*) FROM Produto"));
    contagem->Open();
    if (contagem->Fields(0).AsInteger() > 0)
        return;
    // Rows referred to come first: price tables and products before Promocao, then Pais, UF,
    // Localidade and Pessoa in that chain.
    const char *const linhas[] = {
        "INSERT INTO TabelaPreco (Id, UUID, Codigo, Nome, Coeficiente, Importado) VALUES (1, 'tp1', '1', 'A VISTA', 1, 1)",
        "INSERT INTO TabelaPreco (Id, UUID, Codigo, Nome, Coeficiente, Importado) VALUES (2, 'tp2', '2', 'PRAZO', 1.1, 1)",
        "INSERT INTO Produto (Id, UUID, Codigo, CodigoBarras, Referencia, Descricao, Unidade, PrecoVenda, Importado) "
        "VALUES (1, 'pr1', '1001', '7891000100103', 'CAN-AZ', 'CANETA ESFEROGRAFICA AZUL', 'CX', 42.5, 1)",
        "INSERT INTO Produto (Id, UUID, Codigo, CodigoBarras, Referencia, Descricao, Unidade, PrecoVenda, Importado) "
        "VALUES (2, 'pr2', '1002', '7891000100202', 'CAD-96', 'CADERNO UNIVERSITARIO 96 FOLHAS', 'UN', 18.9, 1)",
        "INSERT INTO Produto (Id, UUID, Codigo, CodigoBarras, Referencia, Descricao, Unidade, PrecoVenda, Importado) "
        "VALUES (3, 'pr3', '1003', '7891000100301', 'LAP-HB', 'LAPIS GRAFITE HB', 'CX', 23.75, 1)",
        "INSERT INTO Promocao (Id, TabelaPreco_Id, Produto_Id, Coeficiente, DataInicial, DataFinal, Importado) "
        "VALUES (1, 1, 2, 0.9, CURRENT_DATE - 1, CURRENT_DATE + 30, 1)",
        "INSERT INTO Pais (Id, UUID, Codigo, Nome, Importado) VALUES (1, 'pa1', '1', 'BRASIL', 1)",
        "INSERT INTO UF (Id, UUID, Codigo, Nome, Sigla, Pais_Id, Importado) VALUES (1, 'uf1', '42', 'SANTA CATARINA', "
        "'SC', 1, 1)",
        "INSERT INTO Localidade (Id, UUID, Codigo, Nome, UF_Id, Importado) VALUES (1, 'lo1', 4205407, 'FLORIANOPOLIS', 1, "
        "1)",
        "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, Cliente, Logradouro, NumImovel, Bairro, Localidade_Id, "
        "Importado) VALUES (1, 100, 'pe1', 'PAPELARIA ESTRELA LTDA', 'ESTRELA', 1, 'RUA DAS FLORES', '120', 'CENTRO', 1, 1)",
        "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (2, 900, 'pe2', 'MARIA VENDEDORA', 2, 1)",
    };
    for (const char *linha : linhas)
        Executar(QString::fromUtf8(linha));
    TConfigGlobal &config = ConfigGlobal();
    // Id 2 is the salesperson row inserted above.
    config.SetVendedor_Id(2);
    config.SetPedidoAltPrecoMenor(true);
    config.SetPedidoAltPrecoMaior(true);
}

void Teclas(const QString &texto)
{
    // Each character goes to whichever widget has focus at that moment, so keys follow focus as it
    // moves; characters outside Latin-1 do not survive toLatin1.
    for (const QChar c : texto)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QApplication::processEvents();
}

void Tecla(Qt::Key tecla)
{
    QTest::keyClick(QApplication::focusWidget(), tecla);
    QApplication::processEvents();
}

// A customer and three items typed as a salesperson types them.
void Digitar(TFormPedidoEdit &f)
{
    // 100 is the Codigo of the customer seeded by Semear.
    Teclas(QStringLiteral("100"));
    // At most 10 Tabs to reach the item grid; if it is not reached, the typing goes on wherever
    // focus is.
    for (int i = 0; i < 10 && QApplication::focusWidget() != f.grdPedidoItem(); ++i)
        Tecla(Qt::Key_Tab);
    const struct
    {
        const char *Codigo, *Qtd, *Preco, *Descto;
    } itens[] = {{"1001", "3", "", "5"}, {"1002", "12", "", "0"}, {"1003", "2,5", "22,90", "2,5"}};
    for (const auto &item : itens) {
        // Return opens a new item row before each item.
        Tecla(Qt::Key_Return);
        Teclas(QString::fromLatin1(item.Codigo));
        Tecla(Qt::Key_Tab);
        Teclas(QString::fromLatin1(item.Qtd));
        Tecla(Qt::Key_Tab);
        if (*item.Preco)
            Teclas(QString::fromLatin1(item.Preco));
        Tecla(Qt::Key_Tab);
        Teclas(QString::fromLatin1(item.Descto));
        Tecla(Qt::Key_Tab);
    }
    Tecla(Qt::Key_Return);  // the last item is written; a new row waits
    Tecla(Qt::Key_Escape);
}

} // namespace

int main(int argc, char *argv[])
{
    // Stays 1 unless the window returns without an exception.
    int codigo = 1;
    {
        // The application lives in this block so it is gone before ExFb::Shutdown.
        TExApplication app(argc, argv);
        const QStringList args = app.arguments();
        if (args.size() < 2) {
            std::fprintf(stderr, "uso: zelpar-pedido-janela <pasta do programa> [--exemplo] [--pedido N] "
                                 "[--tela arquivo.png] [--sair]\n");
            return 2;
        }
        const bool exemplo = args.contains(QStringLiteral("--exemplo"));
        const bool sair = args.contains(QStringLiteral("--sair"));
        const qsizetype iPedido = args.indexOf(QStringLiteral("--pedido"));
        // An index above 0 skips the program's own name; a missing or non-numeric N gives 0, which
        // opens a new order.
        const qint64 pedido = iPedido > 0 && iPedido + 1 < args.size() ? args[iPedido + 1].toLongLong() : 0;
        const qsizetype iTela = args.indexOf(QStringLiteral("--tela"));
        const QString tela = iTela > 0 && iTela + 1 < args.size() ? QDir().absoluteFilePath(args[iTela + 1]) : QString();
        SetAppDirOverride(QDir(args[1]).absolutePath());
        ExInstallDBUpdateConfirmDlg();
        ExInstallReportPreview();
        if (!ExInitLibraryTranslations())
            return 1;
        TErro erro;
        // The schema update at the start is confirmed without a person (its window is
        // answered through the modal seam).
        const TExMessageBoxFunc caixas = ExSetMessageBoxSeam([](TExMessageBoxRequest &r) {
            std::fprintf(stderr, "%s\n", qPrintable(r.Text));
            return int(mrYes);
        });
        const TExModalFunc janelas = ExSetModalSeam([](QDialog &) { return int(mrYes); });
        new TDM(QCoreApplication::instance());
        // The seams are restored once TDM is built, so later message boxes and dialogs reach a
        // person.
        ExSetModalSeam(janelas);
        ExSetMessageBoxSeam(caixas);
        // When startup ended the application, nothing else runs and the exit code is 1.
        if (ExApplicationTerminated())
            return 1;
        try {
            if (exemplo)
                Semear();
            // The list of orders the window reads again after each change.
            TExMetaDataSet lista;
            lista.SetDatabase(DM->Database());
            TExMetadata &m = lista.Metadata();
            m.SetTableName(QStringLiteral("Pedido"));
            m.SetOrder(QStringLiteral("Pedido.Id"));
            TExMetaField &id = m.AddField();
            id.SetFieldName(QStringLiteral("Id"));
            id.SetOrigin(QStringLiteral("Pedido.Id"));
            id.SetDataType(TExFieldType::ftInteger);
            id.SetFlags(TExMetaFieldFlags(ffKey));
            lista.Open();
            // Fires 300 ms after the event loop starts; it acts only when the modal widget by then
            // is the order window.
            QTimer::singleShot(300, [&] {
                auto *f = qobject_cast<TFormPedidoEdit *>(QApplication::activeModalWidget());
                if (!f)
                    return;
                if (exemplo && pedido == 0)
                    Digitar(*f);
                // Another 300 ms for the typed entries to be drawn before the grab; grabWindow(0)
                // takes the whole screen.
                QTimer::singleShot(300, [&, f] {
                    if (!tela.isEmpty())
                        QGuiApplication::primaryScreen()->grabWindow(0).save(tela);
                    if (sair)
                        f->done(mrClose);
                });
            });
            if (pedido != 0) {
                if (!lista.Locate(QStringLiteral("Id"), {pedido}))
                    RaiseErrorFmt(QStringLiteral("Pedido não encontrado: %1"), pedido);
                TFormPedidoEdit::AlterarPedido(&lista);
            } else {
                TFormPedidoEdit::IncluirPedido(&lista);
            }
            codigo = 0;
        } catch (std::exception &e) {
            ExHandleException(nullptr, e);
        }
        // Released while the application still exists.
        LiberarConfigGlobal();
        LiberarConfigLocal();
    }
    ExFb::Shutdown();
    return codigo;
}
