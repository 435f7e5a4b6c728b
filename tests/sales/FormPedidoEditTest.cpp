// The order window driven by keys, offscreen: the customer code, an item row typed
// and tabbed through, Enter appending a row, Esc cancelling one, the ellipsis of the
// product code (search) and of the discount (money value), and typed values refused.
#include "DbField.h"
#include "ExDBEdit.h"
#include "ExDBGrid.h"
#include "ExDBGridModel.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExMetaDataSet.h"
#include "ExSeams.h"
#include "PedidoFixture.h"
#include "uConfigGlobal.h"
#include "uFormPedidoEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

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

// To the grid, then to a cell of the items.
void IrParaCelula(TFormPedidoEdit &f, int linha, const char *campo)
{
    IrParaGrade(f);
    TExDBGrid *g = f.grdPedidoItem();
    g->setCurrentIndex(g->model()->index(linha, g->Columns().IndexOf(QString::fromLatin1(campo))));
}

} // namespace

class FormPedidoEdit : public PedidoTest
{
};

TEST_F(FormPedidoEdit, TheWindowOpensOnTheCustomerCodeAndATypedCodeFillsTheCustomer)
{
    Incluir([&](TFormPedidoEdit &f) {
        ASSERT_EQ(Foco(), f.edtCliente_Codigo()->Editor());
        EXPECT_LE(f.height(), 600);
        for (const char *oculto : {"Id", "Pedido_Id", "Produto_Id"})
            EXPECT_EQ(f.grdPedidoItem()->Columns().IndexOf(QString::fromLatin1(oculto)), -1) << "hidden: " << oculto;
        EXPECT_EQ(f.width(), std::min(ExWorkArea().width(), f.grdPedidoItem()->GetRequiredWidth() + 4))
            << "as wide as the grid needs, within the work area";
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

