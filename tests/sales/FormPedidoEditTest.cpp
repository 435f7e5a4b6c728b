// The order window driven by keys, offscreen: the customer code, an item row typed
// and tabbed through, Enter appending a row, Esc cancelling one, the ellipsis of the
// product code (search) and of the discount (money value), and typed values refused.
#include "BoxRescue.h"
#include "DbField.h"
#include "ExDBEdit.h"
#include "ExDBGrid.h"
#include "ExDBGridDelegate.h"
#include "ExDBGridModel.h"
#include "ExDataSetUtil.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"
#include "ExMetaDataSet.h"
#include "ExSeams.h"
#include "ExTypeAhead.h"
#include "ExclusaoApressada.h"
#include "PedidoFixture.h"
#include "SeamOverrides.h"
#include "TestDatabase.h"
#include "uConfigGlobal.h"
#include "uFormDesctoDlg.h"
#include "uFormPedidoEdit.h"
#include "Typist.h"
#include "UntilTheKeysAreTaken.h"
#include "WindowSystemKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <qpa/qwindowsysteminterface_p.h>
#include <thread>

namespace {

QWidget *Foco()
{
    return QApplication::focusWidget();
}

// One key to whatever has the focus, as the keyboard sends it, and what it set off.
void Tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(Foco(), static_cast<Qt::Key>(key), mods);
    QApplication::processEvents();
}

void Digitar(const QString &texto)
{
    for (const QChar c : texto)
        QTest::keyClick(Foco(), c.toLatin1());
    QApplication::processEvents();
}

// The field of the grid's current column, named as the window describes it (a data set
// read from the database has its names in upper case).
QString CampoAtual(TFormPedidoEdit &f)
{
    const TField *campo = f.grdPedidoItem()->SelectedField();
    const TExMetaField *meta = campo ? f.dsPedidoItem()->Metadata().FindField(campo->FieldName()) : nullptr;
    return meta ? meta->FieldName() : QString();
}

// The text the grid shows in a cell of the items.
QString Celula(TFormPedidoEdit &f, int linha, const char *campo)
{
    TExDBGrid *g = f.grdPedidoItem();
    const int coluna = g->Columns().IndexOf(QString::fromLatin1(campo));
    return g->model()->data(g->model()->index(linha, coluna)).toString();
}

QStringList Mensagens(const MessageBoxRecorder &boxes)
{
    QStringList textos;
    for (const auto &r : boxes.Requests())
        textos << r.Text;
    return textos;
}

// From the customer code to the grid, as a user tabs.
void IrParaGrade(TFormPedidoEdit &f)
{
    for (int i = 0; i < 10 && Foco() != f.grdPedidoItem(); ++i)
        Tecla(Qt::Key_Tab);
    ASSERT_EQ(Foco(), f.grdPedidoItem());
}

// A click on a cell of the items, as the mouse makes it.
void ClicarCelula(TFormPedidoEdit &f, int linha, const char *campo)
{
    TExDBGrid *g = f.grdPedidoItem();
    const QModelIndex celula = g->model()->index(linha, g->Columns().IndexOf(QString::fromLatin1(campo)));
    g->scrollTo(celula);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(celula).center());
    QApplication::processEvents();
}

// The buttons of the window that Enter would press.
QStringList BotoesPadrao(QWidget &janela)
{
    QStringList nomes;
    for (const QPushButton *b : janela.findChildren<QPushButton *>())
        if (b->isDefault())
            nomes << b->objectName();
    return nomes;
}

// An item typed from the code cell of a new row: code, Tab, quantity, then Enter,
// which posts it and appends the next row.
void DigitarItemPorTeclado(const QString &codigo, const QString &qtd)
{
    Digitar(codigo);
    Tecla(Qt::Key_Tab);
    Digitar(qtd);
    Tecla(Qt::Key_Return);
}

// To the grid, then to a cell of the items.
void IrParaCelula(TFormPedidoEdit &f, int linha, const char *campo)
{
    IrParaGrade(f);
    TExDBGrid *g = f.grdPedidoItem();
    g->setCurrentIndex(g->model()->index(linha, g->Columns().IndexOf(QString::fromLatin1(campo))));
}

// A new order begun as a user begins one: the customer's code, then Enter in the
// empty grid, whose first row writes the header.
void ComecarPedido(TFormPedidoEdit &f)
{
    Digitar(QStringLiteral("100"));
    IrParaGrade(f);
    Tecla(Qt::Key_Return);
    ASSERT_FALSE(f.dsPrincipal()->FieldByName(QStringLiteral("Id"))->IsNull());
}

// The ways a user closes the window without confirming the order: Esc, a click on
// "Fechar", and Enter (OK) with No to the confirmation.
struct TFechamento
{
    const char *Caso;
    std::function<void(TFormPedidoEdit &)> Fechar;
};

QList<TFechamento> FormasDeFechar(MessageBoxRecorder &boxes)
{
    return {
        {"Esc", [](TFormPedidoEdit &) { Tecla(Qt::Key_Escape); }},
        {"Fechar", [](TFormPedidoEdit &f) { QTest::mouseClick(f.btnFechar(), Qt::LeftButton); }},
        {"Enter, not confirmed",
         [&boxes](TFormPedidoEdit &f) {
             f.edtObs()->setFocus(Qt::MouseFocusReason);
             boxes.QueueAnswers({mrNo});
             Tecla(Qt::Key_Return);
         }},
    };
}

// The text of the grid's open cell editor; empty when none is open.
QString TextoDoEditor(TFormPedidoEdit &f)
{
    QWidget *editor = f.grdPedidoItem()->Editor();
    return editor ? TExDBGridDelegate::EditorText(editor) : QString();
}

// Whether the whole text of the grid's open editor is selected.
bool EditorTodoSelecionado(TFormPedidoEdit &f)
{
    QWidget *editor = f.grdPedidoItem()->Editor();
    auto *linha = qobject_cast<QLineEdit *>(editor);
    if (!linha && editor)
        linha = editor->findChild<QLineEdit *>();
    return linha && !linha->text().isEmpty() && linha->selectedText() == linha->text();
}

// Lets the program take every key queued on the window system and all that follows from
// them (boxes shown and answered, rows written), until nothing has changed for a while.
void AteAsTeclasAcabarem(TFormPedidoEdit &f, const MessageBoxRecorder &caixas)
{
    UntilTheKeysAreTaken([&] {
        return QStringList{QString::number(caixas.Requests().size()), QString::number(f.dsPedidoItem()->RecordCount()),
                           QString::number(f.dsPedidoItem()->State()), TextoDoEditor(f)};
    });
}

} // namespace

class FormPedidoEdit : public PedidoTest
{
protected:
    // The items of the order, in the order written: code and quantity.
    QString ItensDoPedido(qint64 pedido) const
    {
        return Scalar("SELECT LIST(Item) FROM (SELECT P.Codigo || ':' || I.Qtd AS Item FROM PedidoItem I "
                      "JOIN Produto P ON P.Id = I.Produto_Id WHERE I.Pedido_Id = ? ORDER BY I.Id)",
                      {pedido})
            .AsString();
    }
    // The same with each item's price: code, quantity and price.
    QString ItensComPreco(qint64 pedido) const
    {
        return Scalar("SELECT LIST(Item) FROM (SELECT P.Codigo || ':' || I.Qtd || ':' || I.PrecoVenda AS Item "
                      "FROM PedidoItem I JOIN Produto P ON P.Id = I.Produto_Id WHERE I.Pedido_Id = ? ORDER BY I.Id)",
                      {pedido})
            .AsString();
    }
    // A new order begun as a user begins one, Acao on its window, then closed; its Id.
    qint64 PedidoComecado(const TAcao &acao)
    {
        qint64 pedido = 0;
        Incluir([&](TFormPedidoEdit &f) {
            ComecarPedido(f);
            pedido = Campo(f.dsPrincipal(), "Id")->AsLargeInt();
            acao(f);
        });
        return pedido;
    }
    // The products of a paper list and of a scanner's run: 1001 to 1013 at 11,00 to 23,00,
    // 1004 to be ordered (a warning), and the glue whose code is the first ten digits of a
    // screwdriver's 13-digit barcode, 7898907866668.
    void ProdutosNumerados()
    {
        for (int i = 1; i <= 13; ++i)
            Exec("INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoCusto, PrecoVenda, Importado) "
                 "VALUES (?, ?, ?, ?, 1, ?, 1)",
                 {100 + i, QStringLiteral("prn%1").arg(i), QString::number(1000 + i), QStringLiteral("ITEM %1").arg(i),
                  10 + i});
        Exec("UPDATE Produto SET Aviso = 'Produto sob encomenda: entrega em 15 dias.' WHERE Codigo = '1004'");
        Exec("INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoCusto, PrecoVenda, Importado) "
             "VALUES (150, 'prcola', '7898907866', 'COLA DE CONTATO 750 G', 100, 192.31, 1)");
    }
};

TEST_F(FormPedidoEdit, TheWindowOpensOnTheCustomerCodeAndATypedCodeFillsTheCustomer)
{
    Incluir([&](TFormPedidoEdit &f) {
        ASSERT_EQ(Foco(), f.edtCliente_Codigo()->Editor());
        EXPECT_LE(f.height(), 600);
        for (const char *oculto : {"Id", "Pedido_Id", "Produto_Id"})
            EXPECT_EQ(f.grdPedidoItem()->Columns().IndexOf(QString::fromLatin1(oculto)), -1) << "hidden: " << oculto;
        const int moldura = f.frameGeometry().width() - f.width();
        EXPECT_EQ(f.width(), std::min(ExWorkArea().width() - moldura, f.grdPedidoItem()->GetRequiredWidth() + 4))
            << "as wide as the grid needs, its frame within the work area";
        Digitar(QStringLiteral("101"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Mensagens(m_boxes), QStringList{MsgDlgText("Cobrar antes")}) << "the customer's warning first";
        EXPECT_EQ(f.edtCliente_Nome()->text(), "BETO");
        EXPECT_EQ(Campo(f.dsPrincipal(), "Cliente_Id")->AsInteger(), 2);
        EXPECT_EQ(Foco(), f.edtObs());

        // An unknown code is refused with the typed text kept for correction.
        f.edtCliente_Codigo()->Editor()->setFocus();
        f.edtCliente_Codigo()->Editor()->selectAll();
        Digitar(QStringLiteral("999"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText("Cliente não encontrado: 999."));
        EXPECT_EQ(f.edtCliente_Codigo()->Editor()->text(), "999");
        EXPECT_EQ(Campo(f.dsPrincipal(), "Cliente_Id")->AsInteger(), 2) << "the customer stays";
    });
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido").AsInteger(), 0);
}

TEST_F(FormPedidoEdit, ACodeTypedIntoTheEmptyGridStartsTheFirstRowWithEveryCharacter)
{
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        IrParaGrade(f);
        Digitar(QStringLiteral("P4"));
        TExMetaDataSet *i = f.dsPedidoItem();
        ASSERT_EQ(i->State(), dsInsert) << "the first key appends the row";
        EXPECT_EQ(CampoAtual(f), "Produto_Codigo");
        auto *editor = qobject_cast<QLineEdit *>(Foco());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "P4");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(i->RecordCount(), 1);
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(Scalar("SELECT LIST(P.Codigo) FROM PedidoItem I JOIN Produto P ON P.Id = I.Produto_Id").AsString(), "P4");
}

TEST_F(FormPedidoEdit, TheSearchKeyInTheEmptyGridStartsTheFirstRowAndOpensTheProductSearch)
{
    SetAbrirBusca(nullptr);
    QString titulo;
    Dialogos = [&](QDialog &busca) {
        busca.show();
        titulo = busca.windowTitle();
        return int(mrCancel);
    };
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        IrParaGrade(f);
        Tecla(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(titulo, "Localizar produto");
        EXPECT_EQ(Mensagens(m_boxes), QStringList());
        EXPECT_EQ(f.dsPedidoItem()->State(), dsInsert);
        EXPECT_EQ(CampoAtual(f), "Produto_Codigo");
        QApplication::setActiveWindow(&f);  // as the window manager leaves it once the search closed
        f.grdPedidoItem()->setFocus();
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
    });
}

TEST_F(FormPedidoEdit, AnItemIsTypedTabbedThroughAndEnterAppendsTheNextRow)
{
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        IrParaGrade(f);
        Tecla(Qt::Key_Return);  // the empty grid appends its first row
        TExMetaDataSet *i = f.dsPedidoItem();
        ASSERT_EQ(i->State(), dsInsert);
        EXPECT_FALSE(Campo(f.dsPrincipal(), "Id")->IsNull()) << "the header was written first";
        EXPECT_EQ(CampoAtual(f), "Produto_Codigo");

        Digitar(QStringLiteral("P2"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Mensagens(m_boxes), QStringList{MsgDlgText("Produto frágil")});
        EXPECT_EQ(Celula(f, 0, "Produto_Descricao"), "VASO");
        EXPECT_EQ(CampoAtual(f), "Qtd") << "Tab skips the columns the product fills";
        Digitar(QStringLiteral("2,5"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(CampoAtual(f), "PrecoVenda");
        Digitar(QStringLiteral("20,40"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(CampoAtual(f), "PercDescto");
        Digitar(QStringLiteral("10"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Celula(f, 0, "TotalVenda"), "45,90");  // 51.00 less 5.10

        Tecla(Qt::Key_Return);  // posts the row and appends the next one
        EXPECT_EQ(i->State(), dsInsert);
        EXPECT_EQ(i->RecordCount(), 1);
        EXPECT_EQ(f.grdPedidoItem()->currentIndex().row(), 1);
        EXPECT_EQ(Scalar("SELECT Qtd || '|' || PrecoVenda || '|' || PercDescto || '|' || TotalVenda FROM PedidoItem")
                      .AsString(),
                  "2.5000|20.4000|10.0000|45.9000");
        EXPECT_EQ(f.edtTotalVenda()->text(), "45,90") << "the totals are read back after the post";

        Tecla(Qt::Key_Escape);  // cancels the new row, not the window
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(i->State(), dsBrowse);
        EXPECT_EQ(i->RecordCount(), 1);
    });
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem").AsInteger(), 1);
}

TEST_F(FormPedidoEdit, EscCancelsATypedRowAndLeavingTheGridDropsAnUntouchedOne)
{
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        IrParaGrade(f);
        TExMetaDataSet *i = f.dsPedidoItem();
        i->Last();
        Tecla(Qt::Key_Return);
        Digitar(QStringLiteral("P4"));
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(i->State(), dsInsert);
        Tecla(Qt::Key_Escape);  // the editor's own Esc first
        Tecla(Qt::Key_Escape);
        EXPECT_EQ(i->State(), dsBrowse);
        EXPECT_EQ(i->RecordCount(), 1);
        EXPECT_TRUE(f.isVisible());

        Tecla(Qt::Key_Return);
        ASSERT_EQ(i->State(), dsInsert);
        f.edtObs()->setFocus();  // a click elsewhere in the window
        QApplication::processEvents();
        EXPECT_EQ(i->State(), dsBrowse) << "an untouched new row goes";
        EXPECT_EQ(i->RecordCount(), 1);
    });
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsInteger(), 1);
}

TEST_F(FormPedidoEdit, TheEllipsisOfTheCodeOpensTheProductSearch)
{
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        IrParaGrade(f);
        Tecla(Qt::Key_Return);
        EscolherNaBusca(QStringLiteral("Codigo"), QStringLiteral("P5"));
        Tecla(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(m_ultima.Titulo, "Localizar produto");
        TExMetaDataSet *i = f.dsPedidoItem();
        EXPECT_EQ(Campo(i, "Produto_Codigo")->AsString(), "P5");
        EXPECT_EQ(Campo(i, "PrecoVenda")->AsCurrency(), *Currency::TryParse(u"10.33"));
        EXPECT_EQ(Campo(i, "TotalVenda")->AsCurrency(), *Currency::TryParse(u"10.33"));
        EXPECT_EQ(CampoAtual(f), "Qtd") << "the cursor moves on to the next cell to type";

    });
}

// The product chosen through the button of an open editor replaces the code the
// editor showed (the grid refreshes an editor whose field changes).
// The product's warning shows whichever way the product is chosen: as its code is
// typed, and as it is picked in the program's own search window.
TEST_F(FormPedidoEdit, AProductPickedInTheSearchWindowShowsItsWarning)
{
    SetAbrirBusca(nullptr);
    QString titulo;
    Dialogos = [&](QDialog &busca) {
        busca.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&busca));
        QApplication::setActiveWindow(&busca);
        titulo = busca.windowTitle();
        const TExFilterComboBox *texto = busca.findChild<TExFilterPanel *>()->TextBox();
        EXPECT_TRUE(Foco() == texto || Foco() == texto->lineEdit()) << "ready for a search";
        Digitar(QStringLiteral("P2"));
        Tecla(Qt::Key_Return);  // search
        EXPECT_EQ(Foco(), busca.findChild<TExDBGrid *>());
        Tecla(Qt::Key_Return);  // OK on the row found
        EXPECT_FALSE(busca.isVisible());
        return busca.result();
    };
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        IrParaGrade(f);
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(titulo, "Localizar produto");
        EXPECT_EQ(Mensagens(m_boxes), QStringList{MsgDlgText(QStringLiteral("Produto frágil"))});
        EXPECT_EQ(Texto(f.dsPedidoItem(), "Produto_Codigo"), "P2");
        EXPECT_EQ(Texto(f.dsPedidoItem(), "Produto_Descricao"), "VASO");

        // The same product typed by its code warns in the same words (the order window
        // active again, as the window manager leaves it once the search closed).
        QApplication::setActiveWindow(&f);
        Tecla(Qt::Key_Return);  // posts it, on to the next row's code
        ASSERT_EQ(CampoAtual(f), "Produto_Codigo");
        Digitar(QStringLiteral("P2"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Mensagens(m_boxes), QStringList(2, MsgDlgText(QStringLiteral("Produto frágil"))));
    });
}

TEST_F(FormPedidoEdit, TheEllipsisOfAnOpenEditorReplacesTheCodeItShowed)
{
    NovoPedido({{"P5", "1", "10.33", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        IrParaCelula(f, 0, "Produto_Codigo");
        Tecla(Qt::Key_F2);
        auto *botao = f.grdPedidoItem()->findChild<QToolButton *>(QStringLiteral("EllipsisButton"));
        ASSERT_NE(botao, nullptr);
        EscolherNaBusca(QStringLiteral("Codigo"), QStringLiteral("P1"));
        QTest::mouseClick(botao, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(m_ultima.Aberturas, 1);
        EXPECT_EQ(Texto(f.dsPedidoItem(), "Produto_Codigo"), "P1");
        EXPECT_EQ(CampoAtual(f), "Qtd");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Celula(f, 0, "Produto_Codigo"), "P1");
        EXPECT_EQ(Celula(f, 0, "PrecoVenda"), "10,00");
    });
}

TEST_F(FormPedidoEdit, TheEllipsisOfTheDiscountTakesAMoneyValue)
{
    NovoPedido({{"P1", "2", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        IrParaCelula(f, 0, "PercDescto");
        QString titulo;
        Dialogos = [&](QDialog &dialog) {
            titulo = dialog.windowTitle();
            auto *edit = dialog.findChild<TExEdit *>();
            edit->setText(QStringLiteral("2,50"));
            dialog.done(mrOk);
            return dialog.result();
        };
        Tecla(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(titulo, "Desconto");
        TExMetaDataSet *i = f.dsPedidoItem();
        EXPECT_EQ(i->State(), dsEdit);
        EXPECT_EQ(Campo(i, "PercDescto")->AsCurrency(), *Currency::TryParse(u"12.5"));
        EXPECT_EQ(Celula(f, 0, "TotalVenda"), "17,50");

        // More than the largest discount is refused by the dialog itself.
        Dialogos = [&](QDialog &dialog) {
            dialog.findChild<TExEdit *>()->setText(QStringLiteral("21"));
            dialog.done(mrOk);
            EXPECT_TRUE(dialog.isVisible() || dialog.result() != mrOk);
            return int(mrCancel);
        };
        Tecla(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(Campo(i, "PercDescto")->AsCurrency(), *Currency::TryParse(u"12.5"));

        // Without a price there is no value to take a share of.
        i->Cancel();
        Tecla(Qt::Key_Return);
        Dialogos = nullptr;
        for (int n = 0; n < 10 && CampoAtual(f) != "PercDescto"; ++n)
            Tecla(Qt::Key_Right);
        ASSERT_EQ(CampoAtual(f), "PercDescto");
        const int antes = static_cast<int>(m_boxes.Requests().size());
        Tecla(Qt::Key_Down, Qt::AltModifier);
        ASSERT_EQ(m_boxes.Requests().size(), antes + 1);
        EXPECT_EQ(m_boxes.Requests().last().Text,
                  MsgDlgText("Informe o preço e a quantidade antes do desconto em valor."));
    });
}

TEST_F(FormPedidoEdit, RefusedValuesKeepTheRowInEditWithWhatWasTypedAndWriteNothing)
{
    ConfigGlobal().SetPedidoAltPrecoMenor(false);
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        IrParaGrade(f);
        TExMetaDataSet *i = f.dsPedidoItem();
        i->Last();
        Tecla(Qt::Key_Return);
        const struct
        {
            const char *Coluna, *Texto, *Mensagem;
        } casos[] = {
            {"Produto_Codigo", "XX", "Produto não encontrado: XX."},
            {"Produto_Codigo", "P3", "Produto não encontrado: P3."},  // missing from the latest import
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.Texto);
            Digitar(QString::fromUtf8(c.Texto));
            Tecla(Qt::Key_Tab);
            EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText(QString::fromUtf8(c.Mensagem)));
            auto *editor = qobject_cast<QLineEdit *>(Foco());
            ASSERT_NE(editor, nullptr) << "the editor stays open";
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.Texto));
            EXPECT_EQ(CampoAtual(f), QString::fromLatin1(c.Coluna));
            editor->clear();
        }
        Digitar(QStringLiteral("P1"));
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(CampoAtual(f), "Qtd");
        Digitar(QStringLiteral("0"));
        Tecla(Qt::Key_Tab);
        Digitar(QStringLiteral("9,99"));  // below the table price of 10,00
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText("Operação não permitida."));
        auto *editor = qobject_cast<QLineEdit *>(Foco());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "9,99");
        editor->setText(QStringLiteral("R$ 1.010,00"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Campo(i, "PrecoVenda")->AsCurrency(), Currency::FromInt(1010));
        Tecla(Qt::Key_Return);  // the post refuses the quantity 0
        EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText("Valor inválido no campo 'Quantidade'."));
        EXPECT_EQ(i->State(), dsInsert);
        EXPECT_EQ(Campo(i, "Qtd")->AsCurrency(), Currency());
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsInteger(), 1);

        // A date five days ahead is the limit; the text of a wrong one stays.
        f.edtDataEmissao()->setFocus();
        f.edtDataEmissao()->selectAll();
        const QString longe = QDate::currentDate().addDays(6).toString(QStringLiteral("dd/MM/yyyy"));
        Digitar(longe);
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText("Valor inválido no campo 'Data emissão'."));
        EXPECT_EQ(f.edtDataEmissao()->text(), longe);
        f.edtDataEmissao()->setFocus();
        f.edtDataEmissao()->selectAll();
        Digitar(QStringLiteral("99/99/9999"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText("\"99/99/9999\" não é uma data válida."));
        EXPECT_EQ(f.edtDataEmissao()->text(), "99/99/9999");
        EXPECT_EQ(Campo(f.dsPrincipal(), "DataEmissao")->AsDate(), QDate::currentDate());
    });
    EXPECT_EQ(Scalar("SELECT DataEmissao FROM Pedido WHERE Id = ?", {id}).AsDateTime().date(), QDate::currentDate());
}


TEST_F(FormPedidoEdit, EnterInTheHeaderClosesWithOkAndNeverPrints)
{
    QStringList janelas;
    Dialogos = [&](QDialog &dialog) {
        janelas << dialog.windowTitle();
        return int(mrCancel);
    };
    Incluir([&](TFormPedidoEdit &f) {
        EXPECT_EQ(BotoesPadrao(f), QStringList{"btnOk"}) << "OK is the window's only default button";
        Digitar(QStringLiteral("100"));
        IrParaGrade(f);
        Tecla(Qt::Key_Return);
        DigitarItemPorTeclado(QStringLiteral("P1"), QStringLiteral("2"));
        f.edtObs()->setFocus(Qt::MouseFocusReason);  // a click in "Observação"
        Digitar(QStringLiteral("ENTREGAR CEDO"));
        EXPECT_EQ(BotoesPadrao(f), QStringList{"btnOk"});
        m_boxes.QueueAnswers({mrNo});  // "Confirmar este pedido?"
        Tecla(Qt::Key_Return);
        EXPECT_FALSE(f.isVisible()) << "Enter is OK";
        EXPECT_EQ(f.result(), int(mrOk));
    });
    EXPECT_TRUE(janelas.isEmpty()) << "nothing printed: " << janelas.join(", ").toStdString();
    EXPECT_EQ(Mensagens(m_boxes), QStringList{MsgDlgText("Confirmar este pedido?")});
    EXPECT_EQ(Scalar("SELECT Obs || '|' || QtdItem || '|' || Confirmado FROM Pedido").AsString(), "ENTREGAR CEDO|1|2");
}

// However the window of a new order closes, an order left without items is not kept.
TEST_F(FormPedidoEdit, ANewOrderClosedWithoutItemsIsNotKept)
{
    for (const TFechamento &c : FormasDeFechar(m_boxes)) {
        SCOPED_TRACE(c.Caso);
        Incluir([&](TFormPedidoEdit &f) {
            ComecarPedido(f);
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido").AsInteger(), 1);
            Tecla(Qt::Key_Escape);  // the row goes, the order has no items
            ASSERT_EQ(f.dsPedidoItem()->RecordCount(), 0);
            c.Fechar(f);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido").AsInteger(), 0);
        lista->RefreshAll();
        EXPECT_EQ(lista->RecordCount(), 0) << "the list does not show it";
    }
}

// However the window of a new order with items closes, the list shows the order.
TEST_F(FormPedidoEdit, ANewOrderWithItemsShowsInTheListHoweverItsWindowCloses)
{
    for (const TFechamento &c : FormasDeFechar(m_boxes)) {
        SCOPED_TRACE(c.Caso);
        qint64 id = 0;
        Incluir([&](TFormPedidoEdit &f) {
            ComecarPedido(f);
            id = Campo(f.dsPrincipal(), "Id")->AsLargeInt();
            DigitarItemPorTeclado(QStringLiteral("P1"), QStringLiteral("2"));
            Tecla(Qt::Key_Escape);  // the row the Enter appended goes
            ASSERT_EQ(f.dsPedidoItem()->RecordCount(), 1);
            c.Fechar(f);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_TRUE(lista->Locate(QStringLiteral("Id"), {id})) << "the list shows the order it kept";
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido WHERE QtdItem = 1").AsInteger(), 3);
}

// On a shared database every computer's list shows the new order as soon as its first
// row begins, and another computer may take it up before this window has items. What
// was done there keeps the order; this window still closes by Esc as usual.
TEST_F(FormPedidoEdit, ANewOrderAnotherConnectionTookUpIsKeptAndItsWindowClosesWithoutItems)
{
    const QString item = QStringLiteral(
        "INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (?, 1, 1, 10, 0)");
    const struct
    {
        const char *Caso;
        std::function<void(TExDatabaseLaz &, qint64)> Outro;
        int Confirmado;
    } casos[] = {
        {"items saved there", [&](TExDatabaseLaz &b, qint64 id) { Exec(b, item, {id}); }, 2},
        {"confirmed and exported there",
         [&](TExDatabaseLaz &b, qint64 id) {
             Exec(b, item, {id});
             Exec(b, "UPDATE Pedido SET Confirmado = 1 WHERE Id = ?", {id});
             const TExValue lote =
                 Scalar(b, "INSERT INTO Exportacao (DataReg, HoraReg) VALUES (CURRENT_DATE, CURRENT_TIME) RETURNING Id");
             Exec(b, "INSERT INTO ExportacaoPedido (Exportacao_Id, Pedido_Id) VALUES (?, ?)", {lote, id});
         },
         1},
        {"an item being saved there, not committed yet",
         [&](TExDatabaseLaz &b, qint64 id) {
             b.BeginTrans();
             Exec(b, item, {id});
         },
         2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        MessageBoxRecorder boxes;
        auto outro = OutraConexao();
        outro->Open();
        qint64 id = 0;
        Incluir([&](TFormPedidoEdit &f) {
            ComecarPedido(f);
            id = Campo(f.dsPrincipal(), "Id")->AsLargeInt();
            Tecla(Qt::Key_Escape);  // this window's row goes: here the order has no items
            ASSERT_EQ(f.dsPedidoItem()->RecordCount(), 0);
            c.Outro(*outro, id);
            Tecla(Qt::Key_Escape);
            EXPECT_FALSE(f.isVisible()) << "the window closes";
        });
        EXPECT_TRUE(Mensagens(boxes).isEmpty()) << Mensagens(boxes).join(" | ").toStdString();
        if (outro->InTransaction())
            outro->CommitTrans();  // the other computer's save goes through
        EXPECT_EQ(Scalar("SELECT Confirmado || '|' || QtdItem FROM Pedido WHERE Id = ?", {id}).AsString(),
                  QStringLiteral("%1|1").arg(c.Confirmado));
        EXPECT_TRUE(lista->Locate(QStringLiteral("Id"), {id})) << "the list shows the order";
        EXPECT_NO_THROW(Exec(*outro, item, {id})) << "the other computer's next save goes through too";
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsInteger(), 2);
    }
}

// The cursor on the row the Enter appended; a click on a cell of an earlier row
// drops the untouched row, and what is typed lands in the clicked cell.
TEST_F(FormPedidoEdit, TypingAfterAClickGoesIntoTheClickedCellOnceTheNewRowIsDropped)
{
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}, {"P4", "2", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        TExDBGrid *g = f.grdPedidoItem();
        const struct
        {
            const char *Campo, *Texto, *Mostrado;
        } casos[] = {{"PercDescto", "3", "3,00%"}, {"PrecoVenda", "12,50", "12,50"}};
        for (const auto &c : casos) {
            SCOPED_TRACE(c.Campo);
            IrParaGrade(f);
            f.dsPedidoItem()->Last();
            Tecla(Qt::Key_Return);  // the next empty row
            ASSERT_EQ(f.dsPedidoItem()->State(), dsInsert);
            ClicarCelula(f, 0, c.Campo);
            EXPECT_EQ(f.dsPedidoItem()->State(), dsBrowse);
            EXPECT_EQ(f.dsPedidoItem()->RecordCount(), 2);
            EXPECT_EQ(CampoAtual(f), QString::fromLatin1(c.Campo));
            EXPECT_EQ(g->selectionModel()->selectedIndexes(), QModelIndexList{g->currentIndex()})
                << "the highlighted cell is the current one";
            Tecla(Qt::Key_F2);
            auto *editor = qobject_cast<QLineEdit *>(Foco());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(CampoAtual(f), QString::fromLatin1(c.Campo)) << "the editor opens in the clicked cell";
            editor->selectAll();
            Digitar(QString::fromUtf8(c.Texto));
            Tecla(Qt::Key_Tab);
            EXPECT_EQ(Celula(f, 0, c.Campo), QString::fromUtf8(c.Mostrado));
            EXPECT_EQ(Celula(f, 0, "Produto_Codigo"), "P1") << "the product stays";
            CancelDataSet(f.dsPedidoItem());
        }
        EXPECT_TRUE(Mensagens(m_boxes).isEmpty()) << Mensagens(m_boxes).join(", ").toStdString();
    });
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsInteger(), 2);
}

// A customer by its lookup, three items by code and quantity, a discount for the
// whole order through its dialog and Enter: all by keys, and the database holds the
// order, its items and its totals, and nothing else.
TEST_F(FormPedidoEdit, AWholeOrderTakenByKeyboardIsSavedByEnter)
{
    Dialogos = [&](QDialog &dialog) {
        auto *d = qobject_cast<TFormDesctoDlg *>(&dialog);
        EXPECT_NE(d, nullptr) << dialog.windowTitle().toStdString();
        if (!d)
            return int(mrCancel);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        d->activateWindow();
        QApplication::setActiveWindow(d);
        EXPECT_EQ(Foco(), d->edtDescto()) << "the dialog opens on the discount";
        Digitar(QStringLiteral("10"));
        Tecla(Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
        return d->result();
    };
    Incluir([&](TFormPedidoEdit &f) {
        EscolherNaBusca(QStringLiteral("Codigo"), 101);
        Tecla(Qt::Key_Down, Qt::AltModifier);  // the customer search
        EXPECT_EQ(m_ultima.Titulo, "Localizar cliente");
        EXPECT_EQ(f.edtCliente_Nome()->text(), "BETO");
        IrParaGrade(f);
        Tecla(Qt::Key_Return);
        DigitarItemPorTeclado(QStringLiteral("P1"), QStringLiteral("2"));
        DigitarItemPorTeclado(QStringLiteral("P2"), QStringLiteral("1"));
        DigitarItemPorTeclado(QStringLiteral("P4"), QStringLiteral("3"));
        Tecla(Qt::Key_Escape);  // the fourth row, untouched, goes
        ASSERT_EQ(f.dsPedidoItem()->RecordCount(), 3);
        EXPECT_EQ(f.edtTotalVenda()->text(), "70,00");
        for (int i = 0; i < 5 && Foco() != f.edtTotalDescto()->EditorWidget(); ++i)
            Tecla(Qt::Key_Tab);
        ASSERT_EQ(Foco(), f.edtTotalDescto()->EditorWidget());
        Tecla(Qt::Key_Down, Qt::AltModifier);  // the discount of the whole order
        EXPECT_EQ(f.edtTotalVenda()->text(), "63,00");
        m_boxes.QueueAnswers({mrYes});  // "Confirmar este pedido?"
        Tecla(Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Mensagens(m_boxes),
              QStringList({MsgDlgText("Cobrar antes"), MsgDlgText("Produto frágil"), MsgDlgText("Confirmar este pedido?")}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido").AsInteger(), 1);
    EXPECT_EQ(Scalar("SELECT Cliente_Id || '|' || Vendedor_Id || '|' || TabelaPreco_Id || '|' || Confirmado || '|' || "
                     "QtdItem || '|' || TotalDescto || '|' || TotalVenda FROM Pedido")
                  .AsString(),
              "2|50|1|1|3|7.0000|63.0000");
    EXPECT_EQ(Scalar("SELECT LIST(Produto.Codigo || ':' || Qtd || ':' || PedidoItem.PrecoVenda || ':' || PercDescto || "
                     "':' || TotalVenda, ' ') FROM (SELECT * FROM PedidoItem ORDER BY Id) PedidoItem "
                     "JOIN Produto ON Produto.Id = PedidoItem.Produto_Id")
                  .AsString(),
              "P1:2.0000:10.0000:10.0000:18.0000 P2:1.0000:20.0000:10.0000:18.0000 "
              "P4:3.0000:10.0000:10.0000:27.0000");
    lista->RefreshAll();
    EXPECT_EQ(lista->RecordCount(), 1);
}

// Items added after the window opened widen the row numbers beside the grid; the
// last column stays clear of the scroll bar.
TEST_F(FormPedidoEdit, TheTotalColumnStaysClearOfTheScrollBarAsItemsAreAdded)
{
    const WorkAreaOverride area(QRect(0, 0, 1600, 1000));
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        Tecla(Qt::Key_Tab);
        for (int i = 0; i < 120; ++i)
            DigitarItem(f, QStringLiteral("P1"), QStringLiteral("1"));
        QApplication::processEvents();
        TExDBGrid *g = f.grdPedidoItem();
        ASSERT_TRUE(g->verticalScrollBar()->isVisible());
        const int total = g->Columns().IndexOf(QStringLiteral("TotalVenda"));
        EXPECT_LE(g->columnViewportPosition(total) + g->columnWidth(total), g->viewport()->width())
            << "the whole Total column shows";
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";
    });
}

namespace {

// Counts Qt's warnings of an item view handed an editor that is no longer its own.
class EditorAlheio
{
public:
    EditorAlheio() { s_anterior = qInstallMessageHandler(&EditorAlheio::Registrar); }
    ~EditorAlheio() { qInstallMessageHandler(s_anterior); }
    static int Vezes() { return s_vezes; }

private:
    static void Registrar(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
    {
        if (texto.contains(QLatin1String("does not belong to this view")))
            ++s_vezes;
        else if (s_anterior)
            s_anterior(tipo, contexto, texto);
    }
    static inline QtMessageHandler s_anterior = nullptr;
    static inline int s_vezes = 0;
};

} // namespace

// A value the post refuses is reported once for the one Enter, whether the cell's
// editor or the grid had the key, and every editor is committed and closed by the
// view it belongs to.
// A box is up while the code is written (a product's warning, a code not found): the
// box's own event loop runs what Enter queued for the editor, which must not write the
// code a second time.
TEST_F(FormPedidoEdit, AProductsWarningOrAnUnknownCodeIsToldOnceWhenEnterWritesTheCode)
{
    m_boxes.RunPostedEventsWhileShown(true);
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        IrParaGrade(f);
        Tecla(Qt::Key_Return);
        Digitar(QStringLiteral("P2"));
        Tecla(Qt::Key_Return);  // posts the row and appends the next one
        const QString fragil = MsgDlgText("Produto frágil");
        EXPECT_EQ(Mensagens(m_boxes), QStringList{fragil});
        TExMetaDataSet *i = f.dsPedidoItem();
        EXPECT_EQ(i->RecordCount(), 1);
        EXPECT_EQ(i->State(), dsInsert);
        EXPECT_EQ(CampoAtual(f), "Produto_Codigo");

        Digitar(QStringLiteral("999"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Mensagens(m_boxes), QStringList({fragil, MsgDlgText("Produto não encontrado: 999.")}));
        auto *editor = qobject_cast<QLineEdit *>(Foco());
        ASSERT_NE(editor, nullptr) << "the code stays to be corrected";
        EXPECT_EQ(editor->text(), "999");
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(Scalar("SELECT LIST(P.Codigo || ':' || I.Qtd) FROM PedidoItem I JOIN Produto P ON P.Id = I.Produto_Id")
                  .AsString(),
              "P2:1.0000");
}

// Keys typed ahead of a box in one go, as a barcode scanner or a fast typist gives them
// and the window system queues them (code, Tab, quantity, Enter, next code...): the box
// comes once and takes only the key pressed on it once it showed. After a warning the
// keys typed before it reach the grid after it closed, in the order typed. After a
// refusal they were meant for what comes after the refused step, not as its correction:
// they are dropped with one beep, and the refused text stays selected in its cell.
// A scan that comes while the box shows was not typed by someone who read it: it never
// answers the box, which stays for the person's key, with a beep; after a warning the
// scanned item goes on to the grid once the box is answered, after a refusal it is
// dropped.
TEST_F(FormPedidoEdit, KeysTypedAheadOfAWarningGoOnAfterItThoseOfARefusalAreDroppedAndAScanNeverAnswersABox)
{
    const struct
    {
        const char *Caso, *Teclas, *Caixa, *Itens, *Editor, *Campo;
        int Bipes;
        const char *Scan = "";  // comes on the box as it shows
    } casos[] = {
        {"a product's warning", "P2\t5\nP1\t3\n", "Produto frágil", "P2:5.0000,P1:3.0000", "", "Produto_Codigo", 0},
        {"Enter right after a code with a warning", "P2\nP1\t3\n", "Produto frágil", "P2:1.0000,P1:3.0000", "",
         "Produto_Codigo", 0},
        // The code refused stays selected in its editor.
        {"a product not found", "P1\t2\n999\t3", "Produto não encontrado: 999.", "P1:2.0000", "999", "Produto_Codigo",
         1},
        {"an unknown code among scans", "P1\nP4\n999\nP5\nP1\n", "Produto não encontrado: 999.",
         "P1:1.0000,P4:1.0000", "999", "Produto_Codigo", 1},
        // The row is refused as it is written: its quantity's cell is the current one.
        {"a refused quantity", "P1\t0\n2\n", "Valor inválido no campo 'Quantidade'.", "", "", "Qtd", 1},
        {"a refused quantity among items", "P1\t2\nP4\t0\nP5\t2\nP1\t3\n", "Valor inválido no campo 'Quantidade'.",
         "P1:2.0000", "", "Qtd", 1},
        {"a scan while a product's warning shows", "P2\n", "Produto frágil", "P2:1.0000,P4:1.0000", "", "Produto_Codigo",
         1, "P4\n"},
        {"a scan while a code not found shows", "999\n", "Produto não encontrado: 999.", "", "999", "Produto_Codigo", 1,
         "P4\n"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        qint64 pedido = 0;
        Incluir([&](TFormPedidoEdit &f) {
            ComecarPedido(f);
            pedido = Campo(f.dsPrincipal(), "Id")->AsLargeInt();
            const BeepCounter bipes;
            MessageBoxRecorder caixas;
            caixas.ScanOnShownBoxes(QString::fromLatin1(c.Scan));
            caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
            TypeFromWindowSystem(f.windowHandle(), QString::fromUtf8(c.Teclas));
            AteAsTeclasAcabarem(f, caixas);
            EXPECT_EQ(Mensagens(caixas), QStringList{MsgDlgText(QString::fromUtf8(c.Caixa))});
            EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}}) << "only the person's key, once it showed";
            EXPECT_EQ(TextoDoEditor(f), QString::fromLatin1(c.Editor));
            EXPECT_EQ(EditorTodoSelecionado(f), *c.Editor != 0) << "a refused text is selected, to be typed over";
            EXPECT_EQ(CampoAtual(f), QString::fromLatin1(c.Campo));
            if (QLatin1String(c.Campo) == QLatin1String("Qtd")) {
                EXPECT_EQ(f.grdPedidoItem()->currentIndex().data().toString(), "0") << "the refused quantity";
            }
            EXPECT_EQ(bipes.Beeps(), c.Bipes);
        });
        EXPECT_EQ(ItensDoPedido(pedido), QString::fromLatin1(c.Itens));
    }
}

// Scans at a person's pace, 0.7 s apart (3 ms between the keys of each, by the window
// system's clock): the box of a code not found shows before the next scan comes, and
// no later scan answers it; they are dropped with a beep until the person has read it,
// and the code stays selected to be corrected.
TEST_F(FormPedidoEdit, ScansAtAPersonsPaceNeverAnswerTheBoxOfACodeNotFound)
{
    qint64 pedido = 0;
    Incluir([&](TFormPedidoEdit &f) {
        ComecarPedido(f);
        pedido = Campo(f.dsPrincipal(), "Id")->AsLargeInt();
        const BeepCounter bipes;
        MessageBoxRecorder caixas;
        caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
        caixas.ReadShownBoxesFor(2500);
        // To the window that has the focus as each key is taken: the box while it shows.
        QWindow *janela = nullptr;
        std::thread scanner([janela] {
            ulong quando = QWindowSystemInterfacePrivate::eventTime.elapsed();
            for (const char *codigo : {"P1\n", "P4\n", "999\n", "P5\n", "P1\n"}) {
                for (const QChar c : QString::fromLatin1(codigo)) {
                    const bool enter = c == QLatin1Char('\n');
                    const auto tecla = enter ? Qt::Key_Return : static_cast<Qt::Key>(c.unicode());
                    const QString texto = enter ? QStringLiteral("\r") : QString(c);
                    using Interface = QWindowSystemInterface;
                    for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease})
                        Interface::handleKeyEvent<Interface::AsynchronousDelivery>(janela, quando, tipo, tecla,
                                                                                   Qt::NoModifier, texto);
                    quando += 3;
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
                quando += 700;
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
            }
        });
        AteAsTeclasAcabarem(f, caixas);
        scanner.join();
        AteAsTeclasAcabarem(f, caixas);
        EXPECT_EQ(Mensagens(caixas), QStringList{MsgDlgText("Produto não encontrado: 999.")});
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}}) << "answered by the person only";
        EXPECT_EQ(TextoDoEditor(f), "999");
        EXPECT_TRUE(EditorTodoSelecionado(f));
        EXPECT_GE(bipes.Beeps(), 1) << "the scans dropped are told";
    });
    EXPECT_EQ(ItensDoPedido(pedido), "P1:1.0000,P4:1.0000");
}

TEST_F(FormPedidoEdit, ARefusedItemIsReportedOnceForEachEnter)
{
    const EditorAlheio alheio;
    const int antes = EditorAlheio::Vezes();
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        IrParaGrade(f);
        Tecla(Qt::Key_Return);
        Digitar(QStringLiteral("P1"));
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(CampoAtual(f), "Qtd");
        Digitar(QStringLiteral("100000000"));  // 1.000.000.000,00: above the largest total
        Tecla(Qt::Key_Return);
        const QString invalido = MsgDlgText("Valor inválido no campo 'Total'.");
        EXPECT_EQ(Mensagens(m_boxes), QStringList{invalido});
        TExMetaDataSet *i = f.dsPedidoItem();
        EXPECT_EQ(i->State(), dsInsert) << "the row stays to be corrected";
        EXPECT_EQ(CampoAtual(f), "TotalVenda") << "on the field refused";

        Tecla(Qt::Key_Return);  // again, from the grid
        EXPECT_EQ(Mensagens(m_boxes), QStringList({invalido, invalido}));
        EXPECT_EQ(i->State(), dsInsert);
        EXPECT_TRUE(f.isVisible());

        // Corrected, the row is written and the next one appended.
        ClicarCelula(f, 0, "Qtd");
        Tecla(Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(Foco());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        Digitar(QStringLiteral("3"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Mensagens(m_boxes).size(), 2);
        EXPECT_EQ(i->RecordCount(), 1);
        EXPECT_EQ(Celula(f, 0, "TotalVenda"), "30,00");
        EXPECT_EQ(i->State(), dsInsert) << "the next row";
        Tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(EditorAlheio::Vezes(), antes) << "no editor handed to a view it no longer belongs to";
    EXPECT_EQ(Scalar("SELECT LIST(Qtd) FROM PedidoItem").AsString(), "3.0000");
}

namespace {

// "1", the keypad's decimal key and "5", as a keyboard whose keypad gives "." sends them.
const char *const kTecladoNumerico = "1 (keypad) 5";

void DigitarNumero(const char *texto)
{
    if (texto != kTecladoNumerico) {
        Digitar(QString::fromUtf8(texto));
        return;
    }
    Digitar(QStringLiteral("1"));
    Tecla(Qt::Key_Period, Qt::KeypadModifier);
    Digitar(QStringLiteral("5"));
}

// Keys typed on the open order window from the window system, by a typist or a scanner:
// the person reads each box once the keys have ended and answers it with Enter; the
// beeps are counted.
struct TDigitacao
{
    BeepCounter Bipes;
    Typist Teclado;
    MessageBoxRecorder Caixas;

    TDigitacao()
    {
        Caixas.LookUpWhen([this] { return Teclado.Done(); });
        Caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
    }
    // Keys at Pace; then the program takes them all and what follows from them.
    void Digitar(TFormPedidoEdit &f, const QString &teclas, Typist::TPace pace)
    {
        Rodar(f, [teclas, pace](Typist &t) { t.Type(teclas, pace); });
    }
    void Rodar(TFormPedidoEdit &f, std::function<void(Typist &)> roteiro)
    {
        Teclado.Start(std::move(roteiro));
        EXPECT_TRUE(QTest::qWaitFor([this] { return Teclado.Done(); }, 60000));
        AteAsTeclasAcabarem(f, Caixas);
    }
};

// A paper list of items as a typist types it: code, Tab, quantity, Enter each.
QString Lista(const QList<std::pair<int, int>> &itens)
{
    QString teclas;
    for (const auto &[codigo, qtd] : itens)
        teclas += QStringLiteral("%1\t%2\n").arg(codigo).arg(qtd);
    return teclas;
}

} // namespace

// A number typed in an item's cell is saved as typed or refused with a box, never made
// another: a dot that groups thousands keeps that meaning, one that cannot is the
// decimal point, and the keypad's decimal key types the decimal comma.
TEST_F(FormPedidoEdit, ANumberTypedInAnItemsCellIsSavedAsTypedOrRefusedWithABox)
{
    const QString descontoInvalido = MsgDlgText("Valor inválido no campo 'Desconto'.");
    const struct
    {
        const char *Campo, *Texto, *Gravado, *Caixa;
    } casos[] = {
        {"Qtd", "1.5", "1.5", nullptr},
        {"Qtd", "1,5", "1.5", nullptr},
        {"Qtd", "1.500", "1500", nullptr},
        {"Qtd", "1.500,25", "1500.25", nullptr},
        {"Qtd", "71.82", "71.82", nullptr},
        {"Qtd", kTecladoNumerico, "1.5", nullptr},
        {"Qtd", "1.5.0", nullptr, "\"1.5.0\" não é um valor monetário válido."},
        {"PrecoVenda", "1.5", "1.5", nullptr},
        {"PrecoVenda", "1,5", "1.5", nullptr},
        {"PrecoVenda", "1.500", "1500", nullptr},
        {"PrecoVenda", "1.500,25", "1500.25", nullptr},
        {"PrecoVenda", "71.82", "71.82", nullptr},
        {"PrecoVenda", kTecladoNumerico, "1.5", nullptr},
        {"PercDescto", "2.5", "2.5", nullptr},
        {"PercDescto", "1,5", "1.5", nullptr},
        {"PercDescto", "1.500", nullptr, "Valor inválido no campo 'Desconto'."},  // 1500 %
        {"PercDescto", "1.500,25", nullptr, "Valor inválido no campo 'Desconto'."},
        {"PercDescto", "71.82", "71.82", nullptr},
        {"PercDescto", kTecladoNumerico, "1.5", nullptr},
    };
    Incluir([&](TFormPedidoEdit &f) {
        ComecarPedido(f);
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.Campo) + " " + c.Texto);
            const int itens = Scalar("SELECT COUNT(*) FROM PedidoItem").AsInteger();
            const qsizetype caixas = m_boxes.Requests().size();
            Digitar(QStringLiteral("P1"));
            for (int i = 0; i < 3 && CampoAtual(f) != QString::fromLatin1(c.Campo); ++i)
                Tecla(Qt::Key_Tab);
            ASSERT_EQ(CampoAtual(f), QString::fromLatin1(c.Campo));
            DigitarNumero(c.Texto);
            if (c.Texto == kTecladoNumerico) {
                EXPECT_EQ(TextoDoEditor(f), "1,5") << "the keypad's key types the decimal comma";
            }
            Tecla(Qt::Key_Return);
            if (c.Caixa) {
                ASSERT_EQ(m_boxes.Requests().size(), caixas + 1);
                EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText(QString::fromUtf8(c.Caixa)));
                EXPECT_EQ(TextoDoEditor(f), QString::fromUtf8(c.Texto)) << "the text stays to be corrected";
                EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem").AsInteger(), itens) << "nothing saved";
                Tecla(Qt::Key_Escape);
                Tecla(Qt::Key_Escape);
                ASSERT_EQ(f.dsPedidoItem()->State(), dsBrowse);
                Tecla(Qt::Key_Return);  // the next row
            } else {
                EXPECT_EQ(m_boxes.Requests().size(), caixas) << m_boxes.Requests().last().Text.toStdString();
                ASSERT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem").AsInteger(), itens + 1);
                EXPECT_EQ(Scalar(QStringLiteral("SELECT FIRST 1 %1 FROM PedidoItem ORDER BY Id DESC")
                                     .arg(QString::fromLatin1(c.Campo)))
                              .AsString(),
                          QString::fromLatin1(c.Gravado));
            }
            ASSERT_EQ(f.dsPedidoItem()->State(), dsInsert);
            ASSERT_EQ(CampoAtual(f), "Produto_Codigo");
        }
        Tecla(Qt::Key_Escape);
    });
}

// Down on the last item appends a row, as Enter does, so the next code typed is a new
// item and never replaces the last one; on a new row nobody typed into it adds none.
TEST_F(FormPedidoEdit, DownOnTheLastItemAppendsARowForTheNextCode)
{
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}, {"P4", "2", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        IrParaCelula(f, 1, "Qtd");
        TExMetaDataSet *i = f.dsPedidoItem();
        Tecla(Qt::Key_Down);
        ASSERT_EQ(i->State(), dsInsert) << "a new row";
        EXPECT_EQ(f.grdPedidoItem()->currentIndex().row(), 2);
        EXPECT_EQ(CampoAtual(f), "Produto_Codigo");
        Tecla(Qt::Key_Down);
        EXPECT_EQ(i->State(), dsInsert);
        EXPECT_EQ(f.grdPedidoItem()->model()->rowCount(), 3) << "no second new row";
        Digitar(QStringLiteral("P5"));
        Tecla(Qt::Key_Tab);
        Digitar(QStringLiteral("3"));
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(ItensDoPedido(id), "P1:1.0000,P4:2.0000,P5:3.0000");
}

// A discount beyond the largest allowed is refused as it is typed: the cell shows it as
// the text to correct, and the item's and the order's totals the values the item holds.
TEST_F(FormPedidoEdit, ARefusedDiscountIsShownAsTheTextToCorrectNeverAsGiven)
{
    ConfigGlobal().SetPercDesctoMax(Currency::FromInt(20));
    const qint64 id = NovoPedido({{"P1", "2", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        IrParaCelula(f, 0, "PercDescto");
        Digitar(QStringLiteral("30"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Mensagens(m_boxes), QStringList{MsgDlgText("Valor inválido no campo 'Desconto'.")});
        EXPECT_EQ(CampoAtual(f), "PercDescto");
        EXPECT_EQ(TextoDoEditor(f), "30");
        EXPECT_TRUE(EditorTodoSelecionado(f)) << "to be typed over";
        EXPECT_EQ(Campo(f.dsPedidoItem(), "PercDescto")->AsCurrency(), Currency());
        EXPECT_EQ(Celula(f, 0, "TotalVenda"), "20,00");
        EXPECT_EQ(f.edtTotalVenda()->text(), "20,00");
        Tecla(Qt::Key_Return);  // the same text again
        EXPECT_EQ(m_boxes.Requests().size(), 2);
        EXPECT_EQ(Celula(f, 0, "TotalVenda"), "20,00");
        Digitar(QStringLiteral("10"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(m_boxes.Requests().size(), 2);
        EXPECT_EQ(f.edtTotalVenda()->text(), "18,00");
        Tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(TotaisGravados(id), "1|2.0000|18.0000");
}

// The customer's name and street, longer than their fields, show their beginning.
TEST_F(FormPedidoEdit, TheCustomersLongNameAndStreetShowTheirBeginning)
{
    Exec("UPDATE Pessoa SET Nome = 'MARIA DA CONCEIÇÃO ARAÚJO DE MAGALHÃES BRANDÃO GON', "
         "Logradouro = 'RUA DESEMBARGADOR WALDEMAR MOURÃO MAMEDE' WHERE Codigo = 100");
    Incluir([&](TFormPedidoEdit &f) {
        Digitar(QStringLiteral("100"));
        Tecla(Qt::Key_Tab);
        for (const char *nome : {"edtCliente_Nome", "edtCliente_Logradouro"}) {
            auto *edit = f.findChild<TExDBEdit *>(QString::fromLatin1(nome));
            ASSERT_NE(edit, nullptr) << nome;
            ASSERT_LT(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text())) << nome << " is longer";
            EXPECT_EQ(edit->cursorPosition(), 0) << nome << " shows its beginning";
        }
    });
}

// Ten items typed from a paper list by a fast typist who never looks up. A quantity the
// order refuses (0) brings its box while the typing goes on: none of the typist's keys
// answers it, not even the Enters; the keys typed after the refused Enter were no
// correction of it and are dropped with one beep; the refused 0 stays in its cell, and
// the person who reads the box answers it and types the quantity over it. The items
// typed before the refused one are saved as typed, at their table prices.
TEST_F(FormPedidoEdit, ATypistsRefusedQuantityKeepsTheItemsBeforeItAndItsBoxIsAnsweredOnlyByTheReader)
{
    ProdutosNumerados();
    const struct
    {
        const char *Caso;
        int Recusado;
        const char *Salvos;
    } casos[] = {
        {"the first item refused", 0, "1001:5.0000:11.0000"},
        {"the second item refused", 1, "1001:1.0000:11.0000,1002:5.0000:12.0000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        const qint64 pedido = PedidoComecado([&](TFormPedidoEdit &f) {
            QList<std::pair<int, int>> itens;
            for (int i = 0; i < 10; ++i)
                itens.append({1001 + i, i == c.Recusado ? 0 : i % 3 + 1});
            TDigitacao d;
            d.Digitar(f, Lista(itens), Typist::ptTypist);
            EXPECT_EQ(Mensagens(d.Caixas), QStringList{MsgDlgText("Valor inválido no campo 'Quantidade'.")});
            EXPECT_EQ(d.Caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}}) << "only the reader's key";
            EXPECT_EQ(d.Bipes.Beeps(), 1);
            EXPECT_EQ(CampoAtual(f), "Qtd");
            EXPECT_EQ(f.grdPedidoItem()->currentIndex().data().toString(), "0") << "the refused quantity";
            EXPECT_EQ(f.dsPedidoItem()->RecordCount(), c.Recusado);
            Digitar(QStringLiteral("5"));
            Tecla(Qt::Key_Return);
        });
        EXPECT_EQ(ItensComPreco(pedido), QString::fromLatin1(c.Salvos));
    }
}

// The same typist, nothing refused, the second item a product with a warning that shows
// while the typing goes on: the warning waits for the person who reads it, whatever is
// typed meanwhile, and every item typed goes in after it, whole and in the order typed.
TEST_F(FormPedidoEdit, AWarningThatShowsWhileATypistTypesOnWaitsForItsReaderAndEveryItemGoesIn)
{
    ProdutosNumerados();
    const QList<std::pair<int, int>> itens{{1001, 1}, {1004, 2}, {1006, 3}, {1007, 1}, {1008, 2}, {1009, 3},
                                           {1010, 1}, {1011, 2}, {1012, 3}, {1013, 1}, {1002, 2}, {1003, 3},
                                           {1005, 1}, {1006, 2}, {1007, 3}, {1008, 1}};
    const qint64 pedido = PedidoComecado([&](TFormPedidoEdit &f) {
        TDigitacao d;
        d.Digitar(f, Lista(itens), Typist::ptTypist);
        EXPECT_EQ(Mensagens(d.Caixas), QStringList{MsgDlgText("Produto sob encomenda: entrega em 15 dias.")});
        EXPECT_EQ(d.Caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}}) << "only the reader's key";
        EXPECT_EQ(f.dsPedidoItem()->RecordCount(), itens.size());
    });
    QStringList salvos;
    for (const auto &[codigo, qtd] : itens)
        salvos << QStringLiteral("%1:%2.0000:%3.0000").arg(codigo).arg(qtd).arg(codigo - 990);
    EXPECT_EQ(ItensComPreco(pedido), salvos.join(QLatin1Char(',')));
}

// A code is taken whole, scanned or typed by hand from a label the scanner could not
// read: a barcode longer than the code cell is never cut to the cell's ten characters,
// which could name another product (the glue, for the screwdriver's barcode): the box
// names everything scanned or typed, nothing is added, no digit is refused one by one,
// and the code stays selected to be scanned or typed over. A code that fits is added.
TEST_F(FormPedidoEdit, ACodeLongerThanTheCodeCellScannedOrTypedIsRefusedWholeAndNeverNamesTheProductOfItsPrefix)
{
    ProdutosNumerados();
    constexpr int scanner = 1, mao = 2;
    const struct
    {
        const char *Caso, *Teclas, *Caixa, *Itens, *Editor;
        int Quem;
    } casos[] = {
        {"a barcode whose first ten digits are a product's code", "7898907866668\n",
         "Produto não encontrado: 7898907866668.", "", "7898907866668", scanner | mao},
        {"the same, then Tab", "7898907866668\t", "Produto não encontrado: 7898907866668.", "", "7898907866668", mao},
        {"a barcode no product's code begins", "7891234567890\n", "Produto não encontrado: 7891234567890.", "",
         "7891234567890", scanner},
        {"a code of the cell's length", "7898907866\n", "", "7898907866:1.0000", "", scanner | mao},
    };
    for (const auto &[ritmo, quem] : {std::pair{Typist::ptScanner, scanner}, std::pair{Typist::ptLabel, mao}})
        for (const auto &c : casos) {
            if (!(c.Quem & quem))
                continue;
            SCOPED_TRACE(std::string(quem == mao ? "by hand, " : "a scanner, ") + c.Caso);
            const qint64 pedido = PedidoComecado([&](TFormPedidoEdit &f) {
                TDigitacao d;
                d.Digitar(f, QString::fromLatin1(c.Teclas), ritmo);
                EXPECT_EQ(Mensagens(d.Caixas),
                          *c.Caixa ? QStringList{MsgDlgText(QString::fromUtf8(c.Caixa))} : QStringList());
                EXPECT_EQ(d.Bipes.Beeps(), 0) << "no digit refused one by one";
                EXPECT_EQ(TextoDoEditor(f), QString::fromLatin1(c.Editor));
                EXPECT_EQ(EditorTodoSelecionado(f), *c.Editor != 0);
                if (*c.Editor) {
                    EXPECT_EQ(CampoAtual(f), "Produto_Codigo") << "on the code to correct";
                }
            });
            EXPECT_EQ(ItensDoPedido(pedido), QString::fromLatin1(c.Itens));
        }
}

// A scanner's burst ending in Enter is a code, never a quantity, a price or a discount a
// person typed: scanned into one of those cells it is refused with one beep and a box
// that says so, the cell keeps its value (selected, to be typed over), and the row is
// not saved until the person types the value.
TEST_F(FormPedidoEdit, AScanIntoAQuantityPriceOrDiscountCellIsRefusedAndTheCellKeepsItsValue)
{
    ProdutosNumerados();
    const struct
    {
        const char *Caso;
        int Tabs;
        const char *Campo, *Rotulo, *Valor, *Digitado, *Salvo;
    } casos[] = {
        {"the quantity", 0, "Qtd", "Quantidade", "1", "3", "1005:3.0000:15.0000"},
        {"the price", 1, "PrecoVenda", "Preço venda", "15", "14", "1005:1.0000:14.0000"},
        {"the discount", 2, "PercDescto", "Desconto", "0", "10", "1005:1.0000:15.0000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        const qint64 pedido = PedidoComecado([&](TFormPedidoEdit &f) {
            Digitar(QStringLiteral("1005"));
            for (int i = 0; i <= c.Tabs; ++i)
                Tecla(Qt::Key_Tab);
            ASSERT_EQ(CampoAtual(f), QString::fromLatin1(c.Campo));
            TDigitacao d;
            d.Digitar(f, QStringLiteral("1007\n"), Typist::ptScanner);
            EXPECT_EQ(Mensagens(d.Caixas), QStringList{MsgDlgText(QStringLiteral(
                                               "Foi lido o código 1007 no campo '%1', onde se digita um número.")
                                                                       .arg(QString::fromUtf8(c.Rotulo)))});
            EXPECT_EQ(d.Bipes.Beeps(), 1);
            EXPECT_EQ(CampoAtual(f), QString::fromLatin1(c.Campo));
            EXPECT_EQ(TextoDoEditor(f), QString::fromUtf8(c.Valor)) << "the cell keeps its value";
            EXPECT_TRUE(EditorTodoSelecionado(f));
            EXPECT_EQ(f.dsPedidoItem()->State(), dsInsert) << "nothing saved";
            Digitar(QString::fromLatin1(c.Digitado));
            Tecla(Qt::Key_Return);
        });
        EXPECT_EQ(ItensComPreco(pedido), QString::fromLatin1(c.Salvo));
    }
}

// A run of scans with a code not found, with or without a product's warning earlier in
// it: the refusal behaves the same after the warning as without it. The scans after
// the code not found are dropped with one beep of their own, the code stays selected,
// and the scan that comes once the person has read the box types over it.
TEST_F(FormPedidoEdit, AfterAWarningInAScanRunACodeNotFoundIsRefusedAsWithoutIt)
{
    ProdutosNumerados();
    const struct
    {
        const char *Caso;
        int Quarto;
        QStringList Mensagens;
        int Bipes;
    } casos[] = {
        {"without a warning", 1012, {"Produto não encontrado: 9999."}, 1},
        // The scans that come while the warning shows beep once, and go in after it.
        {"after a warning", 1004, {"Produto sob encomenda: entrega em 15 dias.", "Produto não encontrado: 9999."}, 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        const qint64 pedido = PedidoComecado([&](TFormPedidoEdit &f) {
            const QList<int> scans{1001, 1002, 1003, c.Quarto, 1005, 1006, 1007, 1008, 1009, 1010,
                                   9999, 1011, 1012, 1013, 1001, 1002, 1003, 1005, 1006, 1007};
            QStringList esperadas;
            for (const QString &m : c.Mensagens)
                esperadas << MsgDlgText(m);
            {
                TDigitacao d;
                d.Rodar(f, [&scans](Typist &t) {
                    for (const int codigo : scans) {
                        t.Type(QStringLiteral("%1\n").arg(codigo), Typist::ptScanner);
                        t.Pause(400);
                    }
                });
                EXPECT_EQ(Mensagens(d.Caixas), esperadas);
                EXPECT_EQ(d.Bipes.Beeps(), c.Bipes);
                EXPECT_EQ(TextoDoEditor(f), "9999");
                EXPECT_TRUE(EditorTodoSelecionado(f)) << "to be scanned over";
            }
            TDigitacao depois;
            depois.Digitar(f, QStringLiteral("1013\n"), Typist::ptScanner);
            EXPECT_TRUE(depois.Caixas.Requests().isEmpty()) << "the scan typed over the code not found";
        });
        EXPECT_EQ(ItensDoPedido(pedido), QStringLiteral("1001:1.0000,1002:1.0000,1003:1.0000,%1:1.0000,1005:1.0000,"
                                                        "1006:1.0000,1007:1.0000,1008:1.0000,1009:1.0000,1010:1.0000,"
                                                        "1013:1.0000")
                                             .arg(c.Quarto));
    }
}

// The person reads a box, answers it with Enter and types on at a fluent pace, the first
// key 60 ms after the Enter, or as the Enter is let go, as quick as a scanner's gap: nothing
// typed after the answer is lost. After the refusal of a quantity, "12" Enter saves 12,
// never 2; after a product's warning, the next code is typed whole.
TEST_F(FormPedidoEdit, TheKeysTypedRightAfterAnsweringABoxAreTakenWhole)
{
    ProdutosNumerados();
    const struct
    {
        const char *Caso, *Antes, *Caixa;
        int Depois_ms;  // from the answering Enter to the next key
        const char *Depois, *Itens;
    } casos[] = {
        {"a refused quantity", "1001\t0\n", "Valor inválido no campo 'Quantidade'.", 60, "12\n", "1001:12.0000"},
        {"a refused quantity, the next key quick", "1001\t0\n", "Valor inválido no campo 'Quantidade'.", 35, "12\n",
         "1001:12.0000"},
        {"a product's warning", "1004\n", "Produto sob encomenda: entrega em 15 dias.", 60, "1007\t2\n",
         "1004:1.0000,1007:2.0000"},
        {"a product's warning, the next key quick", "1004\n", "Produto sob encomenda: entrega em 15 dias.", 35,
         "1007\t2\n", "1004:1.0000,1007:2.0000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        const qint64 pedido = PedidoComecado([&](TFormPedidoEdit &f) {
            Typist pessoa;
            MessageBoxRecorder caixas;
            caixas.ShowBoxesForTheKeyboard();
            const BoxRescue socorro(20000);
            pessoa.Start([&](Typist &t) {
                t.Type(QString::fromLatin1(c.Antes), Typist::ptTypist);
                t.WaitUntil([&] { return caixas.Shown() > 0; });
                t.Pause(900);  // reads it
                t.Type(QStringLiteral("\n"), Typist::ptTypist);
                t.Pause(c.Depois_ms);
                t.Type(QString::fromLatin1(c.Depois), Typist::ptTypist);
            });
            EXPECT_TRUE(QTest::qWaitFor([&] { return pessoa.Done(); }, 60000));
            pessoa.Join();
            AteAsTeclasAcabarem(f, caixas);
            EXPECT_EQ(Mensagens(caixas), QStringList{MsgDlgText(QString::fromUtf8(c.Caixa))});
            EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}}) << "the box took its answer only";
        });
        EXPECT_EQ(ItensDoPedido(pedido), QString::fromLatin1(c.Itens));
    }
}

// "1004", then Enter or Tab held down 1.2 s: the product's warning shows while the key
// repeats; the repeats reached the box and go with it, one beep tells, and once the
// person has answered it the grid is where the one key left it: after Tab the quantity
// the person types is the item's, after Enter the next code starts the next item.
TEST_F(FormPedidoEdit, TheRepeatsOfAKeyHeldOnACodeWithAWarningGoWithTheWarning)
{
    ProdutosNumerados();
    const struct
    {
        const char *Caso;
        QChar Tecla;
        const char *Depois, *Itens;
    } casos[] = {
        {"Tab held", QLatin1Char('\t'), "3\n", "1004:3.0000:14.0000"},
        {"Enter held", QLatin1Char('\n'), "1007\t2\n", "1004:1.0000:14.0000,1007:2.0000:17.0000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        const qint64 pedido = PedidoComecado([&](TFormPedidoEdit &f) {
            {
                TDigitacao d;
                d.Rodar(f, [&c](Typist &t) {
                    t.Type(QStringLiteral("1004"), Typist::ptTypist);
                    t.Hold(c.Tecla, 1200);
                });
                EXPECT_EQ(Mensagens(d.Caixas), QStringList{MsgDlgText("Produto sob encomenda: entrega em 15 dias.")});
                EXPECT_EQ(d.Caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}}) << "only the reader's key";
                EXPECT_EQ(d.Bipes.Beeps(), 1);
            }
            TDigitacao depois;
            depois.Digitar(f, QString::fromLatin1(c.Depois), Typist::ptTypist);
            EXPECT_TRUE(depois.Caixas.Requests().isEmpty());
        });
        EXPECT_EQ(ItensComPreco(pedido), QString::fromLatin1(c.Itens));
    }
}

// Ctrl+Del on an item, and the question answered with a key 0.3 s after it shows, then
// again at 1.5 s (Enter, "s", "n", Esc): the first key is dropped with a beep and never
// reaches the grid afterwards: the item chosen is deleted or kept, no other item's code
// is typed over, and the window stays open.
TEST_F(FormPedidoEdit, AQuickKeyOnTheDeleteQuestionNeverActsOnTheItemsAfterIt)
{
    ProdutosNumerados();
    for (const TRespostaApressada &r : kRespostasApressadas) {
        SCOPED_TRACE(r.Caso);
        bool aberta = true;
        const qint64 pedido = PedidoComecado([&](TFormPedidoEdit &f) {
            for (const auto &[codigo, qtd] : {std::pair{"1001", "1"}, {"1002", "2"}, {"1003", "3"}})
                DigitarItemPorTeclado(QString::fromLatin1(codigo), QString::fromLatin1(qtd));
            Tecla(Qt::Key_Escape);  // the row appended for the next item
            Tecla(Qt::Key_Up);
            ASSERT_EQ(Celula(f, 1, "Produto_Codigo"), "1002");
            ASSERT_EQ(f.grdPedidoItem()->currentIndex().row(), 1);
            const BeepCounter bipes;
            MessageBoxRecorder caixas;
            ResponderApressado(caixas, r);
            PressKeyFromWindowSystem(f.windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
            AteAsTeclasAcabarem(f, caixas);
            EXPECT_EQ(Mensagens(caixas), QStringList{MsgDlgText("Deseja excluir o registro atual?")});
            EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{r.Tecla}}) << "the box took the person's answer only";
            EXPECT_EQ(bipes.Beeps(), 1) << "the first key was dropped with a beep";
            aberta = f.isVisible();
            EXPECT_EQ(f.dsPedidoItem()->State(), dsBrowse);
            EXPECT_EQ(TextoDoEditor(f), "") << "no code typed over";
        });
        EXPECT_TRUE(aberta) << "the order window stays open";
        EXPECT_EQ(ItensDoPedido(pedido),
                  r.Exclui ? "1001:1.0000,1003:3.0000" : "1001:1.0000,1002:2.0000,1003:3.0000");
    }
}
