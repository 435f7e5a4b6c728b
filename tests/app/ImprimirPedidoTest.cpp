// The order window prints its order: "Imprimir (F5)" and the F5 key lead through the
// print dialog to the preview of that order.
#include "ExPrintDialogForm.h"
#include "ExReportPreview.h"
#include "ExReportPreviewForm.h"
#include "PedidoFixture.h"
#include "uFormPedidoEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

// Every modal dialog's title is recorded in order, and each preview's page count is collected.
class ImprimirPedido : public PedidoTest
{
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // The previous preview function and screen PPI seam are kept so TearDown can put them back
        // in reverse order; the preview gets a fixed 96 by 96 PPI.
        m_previewAnterior = SetReportPreviewFunc({});
        ExInstallReportPreview();
        m_ppiAnterior = SetPreviewScreenPPISeam([] { return QPoint(96, 96); });
        // The print dialog is confirmed with the preview ticked; the preview tells
        // which order it shows and closes.
        Dialogos = [this](QDialog &dialog) {
            m_janelas << dialog.windowTitle();
            if (auto *imprimir = qobject_cast<TExPrintDialogForm *>(&dialog)) {
                EXPECT_TRUE(imprimir->chkPreview()->isChecked());
                return int(QDialog::Accepted);
            }
            // The preview's first status panel holds its page count text, such as "Página 1 de 1".
            if (auto *previa = qobject_cast<TExReportPreviewForm *>(&dialog))
                m_paginas << previa->StatusPanel(0)->text();
            // Rejecting closes the preview and any other dialog.
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        SetPreviewScreenPPISeam(m_ppiAnterior);
        SetReportPreviewFunc(m_previewAnterior);
        PedidoTest::TearDown();
    }

    QStringList m_janelas;
    QStringList m_paginas;

private:
    TExReportPreviewFunc m_previewAnterior;
    TExScreenPPIFunc m_ppiAnterior;
};

TEST_F(ImprimirPedido, TheButtonAndF5PreviewTheOrderOfTheWindow)
{
    // With two items, P1 with 2 and P4 with 1, each preview is expected to report "Página 1 de 1".
    const qint64 id = NovoPedido({{"P1", "2", "10", "0"}, {"P4", "1", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        EXPECT_TRUE(f.btnRelatorio()->isEnabled());
        EXPECT_EQ(f.btnRelatorio()->text(), QStringLiteral("Imprimir (F5)"));
        // The click and the F5 key each give one print dialog and then one preview, so m_janelas
        // gets four titles in that order.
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
    // An order with no items: F5 opens no dialog and shows only the refusal box.
    NovoPedido();
    Alterar([&](TFormPedidoEdit &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5); });
    EXPECT_TRUE(m_janelas.isEmpty());
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, QStringLiteral("Pedido sem produto."));
}

} // namespace
