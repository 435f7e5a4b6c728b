// The order window and the order list print their order: "Imprimir (F5)" and F5 in the
// window, "Imprimir", "Relatórios" → "Pedido" and F5 in the list lead through the print
// dialog to the preview of that order.
#include "ExButtons.h"
#include "ExDBGrid.h"
#include "ExDateRangeDlg.h"
#include "ExEdit.h"
#include "ExMetaDataSet.h"
#include "ExPrintDialogForm.h"
#include "ExReportPreview.h"
#include "ExReportPreviewForm.h"
#include "ListaFixture.h"
#include "PedidoFixture.h"
#include "uFormPedido.h"
#include "uFormPedidoEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// The preview of this window, and the windows on the way to it: the print dialog is
// confirmed with the preview ticked, the preview notes the page it shows and closes.
class PreviaDoPedido
{
public:
    PreviaDoPedido()
        : m_previewAnterior(SetReportPreviewFunc({})),
          m_ppiAnterior(SetPreviewScreenPPISeam([] { return QPoint(96, 96); }))
    {
        ExInstallReportPreview();
    }
    ~PreviaDoPedido()
    {
        SetPreviewScreenPPISeam(m_ppiAnterior);
        SetReportPreviewFunc(m_previewAnterior);
    }

    int Responder(QDialog &dialog)
    {
        Janelas << dialog.windowTitle();
        if (auto *imprimir = qobject_cast<TExPrintDialogForm *>(&dialog)) {
            EXPECT_TRUE(imprimir->chkPreview()->isChecked());
            return int(QDialog::Accepted);
        }
        if (auto *previa = qobject_cast<TExReportPreviewForm *>(&dialog))
            Paginas << previa->StatusPanel(0)->text();
        return int(QDialog::Rejected);
    }

    QStringList Janelas;
    QStringList Paginas;

private:
    TExReportPreviewFunc m_previewAnterior;
    TExScreenPPIFunc m_ppiAnterior;
};

class ImprimirPedido : public PedidoTest
{
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        Dialogos = [this](QDialog &dialog) { return m_previa.Responder(dialog); };
    }

    PreviaDoPedido m_previa;
    QStringList &m_janelas = m_previa.Janelas;
    QStringList &m_paginas = m_previa.Paginas;
};

TEST_F(ImprimirPedido, TheButtonAndF5PreviewTheOrderOfTheWindow)
{
    const qint64 id = NovoPedido({{"P1", "2", "10", "0"}, {"P4", "1", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        EXPECT_TRUE(f.btnRelatorio()->isEnabled());
        EXPECT_EQ(f.btnRelatorio()->text(), QStringLiteral("Imprimir (F5)"));
        QTest::mouseClick(f.btnRelatorio(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        EXPECT_TRUE(f.isVisible()) << "the order window stays open";
    });
    const QString titulo = QStringLiteral("Pedido nº %1").arg(id);
    EXPECT_EQ(m_janelas, (QStringList{"Imprimir", titulo, "Imprimir", titulo}));
    EXPECT_EQ(m_paginas, (QStringList{"Página 1 de 1", "Página 1 de 1"}));
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

TEST_F(ImprimirPedido, AnOrderWithoutItemsIsRefusedWithItsMessage)
{
    NovoPedido();
    Alterar([&](TFormPedidoEdit &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5); });
    EXPECT_TRUE(m_janelas.isEmpty());
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, QStringLiteral("Pedido sem produto."));
}

class ImprimirDaLista : public ListaTest
{
protected:
    void SetUp() override
    {
        ListaTest::SetUp();
        Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (21, 'o21', CURRENT_DATE, 1, 2)");
        Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (22, 'o22', CURRENT_DATE, 2, 1)");
        for (int i = 0; i < 70; ++i)
            Exec("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (22, 1, 1, 10, 0)");
        Exec("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (21, 2, 3, 20, 0)");
    }

    PreviaDoPedido m_previa;
};

TEST_F(ImprimirDaLista, ImprimirTheReportsItemAndF5PreviewTheCurrentOrder)
{
    // The period proposed (the last 30 days) is taken; the rest goes to the preview.
    ModalAnswer janelas([this](QDialog &dialog) {
        if (dialog.findChild<TExEdit *>()) {
            dialog.done(mrOk);
            return dialog.result();
        }
        return m_previa.Responder(dialog);
    });
    auto *form = new TFormPedido;
    Mostrar(form);
    EXPECT_FALSE(form->Botao("btnImprimir")->isEnabled()) << "nothing listed yet";
    EXPECT_FALSE(form->Item("mniRelPedido")->isEnabled());
    QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
    ASSERT_TRUE(form->dsPrincipal()->Locate("Id", {21}));
    ASSERT_TRUE(form->Botao("btnImprimir")->isEnabled());
    QTest::mouseClick(form->Botao("btnImprimir"), Qt::LeftButton);
    ASSERT_TRUE(form->dsPrincipal()->Locate("Id", {22}));
    Teclar(form->grdPrincipal(), Qt::Key_F5);
    QMenu *relatorios = form->findChild<QMenu *>("mnuRelatorios");
    ASSERT_NE(relatorios, nullptr);
    relatorios->popup(form->mapToGlobal(QPoint(10, 10)));
    QTest::mouseClick(relatorios, Qt::LeftButton, Qt::NoModifier,
                      relatorios->actionGeometry(form->Item("mniRelPedido")).center());
    EXPECT_EQ(m_previa.Janelas, (QStringList{"Imprimir", "Pedido nº 21", "Imprimir", "Pedido nº 22", "Imprimir",
                                             "Pedido nº 22"}));
    EXPECT_EQ(m_previa.Paginas, (QStringList{"Página 1 de 1", "Página 1 de 2", "Página 1 de 2"}));
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

} // namespace
