// The order window and the order list print their order: "Imprimir (F5)" and F5 in the
// window, "Imprimir", "Relatórios" → "Pedido" and F5 in the list lead through the print
// dialog to the preview of that order, and from the window to the dot-matrix printer, a
// PDF file and an e-mail.
#include "ExButtons.h"
#include "ExDBGrid.h"
#include "ExDateRangeDlg.h"
#include "ExEdit.h"
#include "ExFileDialog.h"
#include "ExMemo.h"
#include "ExMetaDataSet.h"
#include "ExPrintDialogForm.h"
#include "ExReportPreview.h"
#include "ExReportPreviewForm.h"
#include "ExPrinter.h"
#include "ListaFixture.h"
#include "PedidoFixture.h"
#include "PrivateCupsd.h"
#include "Teclado.h"
#include "TestSmtpServer.h"
#include "uConfigLocal.h"
#include "uFormEnviarEmailDlg.h"
#include "uFormPedido.h"
#include "uFormPedidoEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <iostream>

namespace {

QString TextoDoPdf(const QString &arquivo)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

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

    void ImprimirComoDigitado(const QList<QStringList> &itens, const QString &totalVenda, const QStringList &linhas);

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

// An order typed in its window (code, quantity and, when given, a discount in per
// cent for each item), printed with F5 on the dot-matrix printer, saved as a PDF from
// the preview and sent from it by e-mail: every copy must read Linhas.
void ImprimirPedido::ImprimirComoDigitado(const QList<QStringList> &itens, const QString &totalVenda,
                                          const QStringList &linhas)
{
    TestSmtpServer smtp;  // trusted as the cloud service is
    TConfigLocal *local = ConfigLocal();
    local->SetSMTPServidor(QStringLiteral("localhost"));
    local->SetSMTPPorta(smtp.Port());
    local->SetSMTPUsarTLS(true);
    local->SetSMTPAutenticar(true);
    local->SetSMTPUsuario(QStringLiteral("vendedor"));
    local->SetSMTPSenha(QStringLiteral("segredo"));
    // A dot-matrix printer whose queue keeps what it receives; without the service
    // (it needs root) the printer is left out and the rest is checked.
    PrivateCupsd servico;
    const bool impressora = servico.Failure().isEmpty();
    if (!impressora)
        std::cerr << "the dot-matrix printer is left out: " << servico.Failure().toStdString() << "\n";
    const QString fila = QStringLiteral("Matricial");
    ASSERT_TRUE(!impressora || servico.AddCaptureQueue(fila)) << servico.Failure().toStdString();
    ExFreePrinter();  // the printers of this service
    struct TLiberar
    {
        ~TLiberar() { ExFreePrinter(); }
    } liberar;
    const QString pdf = m_dir.File(QStringLiteral("pedido.pdf"));
    int vez = impressora ? 0 : 1;
    Dialogos = [&](QDialog &dialog) {
        m_janelas << dialog.windowTitle();
        if (auto *salvar = qobject_cast<TExFileDialog *>(&dialog)) {
            salvar->selectNameFilter(QStringLiteral("Arquivo PDF (*.pdf)"));
            salvar->selectFile(pdf);
            return int(QDialog::Accepted);
        }
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        if (auto *imprimir = qobject_cast<TExPrintDialogForm *>(&dialog)) {
            if (++vez == 1) {  // the printer in draft mode, straight away
                EXPECT_EQ(imprimir->cbPrinter()->currentText(), fila);
                imprimir->cbMode()->setFocus();
                Pressionar(Qt::Key_Down);
                EXPECT_EQ(imprimir->cbMode()->currentIndex(), 1);
                QTest::mouseClick(imprimir->chkPreview(), Qt::LeftButton);
                EXPECT_FALSE(imprimir->chkPreview()->isChecked());
            }
            QTest::mouseClick(imprimir->btnOk(), Qt::LeftButton);
            return dialog.result();
        }
        if (auto *previa = qobject_cast<TExReportPreviewForm *>(&dialog)) {
            QTest::mouseClick(previa->btnSave(), Qt::LeftButton);
            QTest::mouseClick(previa->btnSendMail(), Qt::LeftButton);
            previa->reject();
            return previa->result();
        }
        auto &email = static_cast<TFormEnviarEmailDlg &>(dialog);
        email.edtPara()->setText(QStringLiteral("ana@cliente.com.br"));
        email.mmoMsg()->SetText(QStringLiteral("Segue o pedido."));
        QTest::mouseClick(email.btnOk(), Qt::LeftButton);
        return email.result();
    };
    qint64 id = 0;
    Incluir([&](TFormPedidoEdit &f) {
        ASSERT_TRUE(ComecarItens(f.grdPedidoItem()));
        for (const QStringList &item : itens) {
            Escrever(item[0]);
            Pressionar(Qt::Key_Tab);
            Escrever(item[1]);
            if (item.size() > 2) {
                Pressionar(Qt::Key_Tab);
                Pressionar(Qt::Key_Tab);
                Escrever(item[2]);
            }
            Pressionar(Qt::Key_Return);
        }
        Pressionar(Qt::Key_Escape);  // the untouched last row goes
        ASSERT_EQ(f.dsPedidoItem()->RecordCount(), itens.size());
        EXPECT_EQ(f.edtTotalVenda()->text(), totalVenda);
        id = f.dsPrincipal()->FieldByName(QStringLiteral("Id"))->AsLargeInt();
        if (impressora) {
            Pressionar(Qt::Key_F5);  // to the printer
            QApplication::setActiveWindow(&f);
        }
        Pressionar(Qt::Key_F5);  // to the preview, and from there to a file and by e-mail
    });
    const QStringList janelas{"Imprimir", QStringLiteral("Pedido nº %1").arg(id), "Salvar relatório",
                              "Enviar e-mail"};
    EXPECT_EQ(m_janelas, impressora ? QStringList{"Imprimir"} + janelas : janelas);
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, QStringLiteral("E-mail enviado com sucesso."));

    // The printer's bytes as text: each text is written whole, whatever codes surround it.
    QString impresso;
    if (impressora) {
        const QList<int> trabalhos = servico.Jobs(fila);
        ASSERT_EQ(trabalhos.size(), 1);
        ASSERT_EQ(servico.WaitForJob(fila, trabalhos.first()), 9) << servico.ErrorLog().toStdString();
        impresso = QString::fromLatin1(servico.Captured(trabalhos.first()).value_or(QByteArray()));
    }
    ASSERT_EQ(smtp.Messages().size(), 1);
    const QJsonArray partes =
        QJsonDocument::fromJson(ParseWithPythonEmail(smtp.Messages().first().Data)).object()["parts"].toArray();
    ASSERT_EQ(partes.size(), 2);
    const QString anexo = m_dir.File(QStringLiteral("anexo.pdf"));
    {
        QFile file(anexo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromBase64(partes[1].toObject()["base64"].toString().toLatin1()));
    }
    QList<std::pair<const char *, QString>> saidas{{"pdf", TextoDoPdf(pdf)}, {"e-mail", TextoDoPdf(anexo)}};
    if (impressora)
        saidas.prepend({"printer", impresso});
    for (const auto &[saida, texto] : saidas) {
        ASSERT_FALSE(texto.isEmpty()) << saida;
        EXPECT_FALSE(texto.contains(QStringLiteral("??"))) << saida << ": no quantity or amount left out\n"
                                                           << texto.toStdString();
        for (const QString &linha : linhas)
            EXPECT_TRUE(texto.contains(QRegularExpression(linha))) << saida << ": " << linha.toStdString() << "\n"
                                                                   << texto.toStdString();
    }
    QFile::remove(pdf);
    QFile::remove(anexo);
}

// A whole and a fractional quantity, one item with a discount: every copy reads the
// quantities as typed, and lines and totals that add up.
TEST_F(ImprimirPedido, AFractionalQuantityReachesPrinterPdfAndEmailAsTypedWithTotalsThatAddUp)
{
    ImprimirComoDigitado({{"P1", "2"}, {"P5", "3,5", "10"}},  // P5: 10,333 at two decimals, 10,33
                         QStringLiteral("52,54"),
                         {QStringLiteral("P1 +CANETA +2 +10,00 +0,00% +20,00"),
                          QStringLiteral("P5 +BORRACHA +3,5 +10,33 +10,00% +32,54"),
                          QStringLiteral("2 Item\\(ns\\) +5,5 +56,16 +3,62 +52,54")});
}

// Past a thousand with decimals, an item's quantity fills its column of 11 and the
// order's its column of 13: both print as typed, no question marks.
TEST_F(ImprimirPedido, AQuantityPastAThousandWithDecimalsPrintsAsTypedInItsLineAndInTheTotals)
{
    ImprimirComoDigitado({{"P1", "1000,374"}, {"P4", "26"}}, QStringLiteral("10.263,74"),
                         {QStringLiteral("P1 +CANETA +1\\.000,374 +10,00 +0,00% +10\\.003,74"),
                          QStringLiteral("P4 +LAPIS +26 +10,00 +0,00% +260,00"),
                          QStringLiteral("2 Item\\(ns\\) +1\\.026,374 +10\\.263,74 +0,00 +10\\.263,74")});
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
