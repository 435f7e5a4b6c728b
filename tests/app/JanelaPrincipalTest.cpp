// The main window's menu items and icons open the windows of the libraries below it.
#include "ExListView.h"
#include "ExVCLUtil.h"
#include "ListaFixture.h"
#include "SeamOverrides.h"
#include "TestSmtpServer.h"
#include "uConfigLocal.h"
#include "uFormEnviarEmailDlg.h"
#include "uFormPedido.h"
#include "uFormPrincipal.h"
#include "uFormProduto.h"

#include <QAction>
#include <QTest>

namespace {

// The seeded sales database; every window still open is freed at the end.
class JanelaPrincipal : public ListaTest
{
};

} // namespace

// mniProduto opens the product list; Return on row 0 of the icon list brings that same
// TFormProduto forward instead of making a second one, and Return on row 2 opens the order list.
TEST_F(JanelaPrincipal, TheMenuAndIconsOpenEachListOnce)
{
    TFormPrincipal principal;
    principal.show();
    QAction *produtos = principal.Item("mniProduto");
    QAction *pedidos = principal.Item("mniPedido");
    ASSERT_TRUE(produtos->isEnabled());
    ASSERT_TRUE(pedidos->isEnabled());
    produtos->trigger();
    auto *lista = FindFormByClass<TFormProduto>();
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isVisible());
    principal.ListView()->setCurrentRow(0);
    Teclar(principal.ListView(), Qt::Key_Return);
    EXPECT_EQ(FindFormByClass<TFormProduto>(), lista) << "the same window brought forward";

    principal.ListView()->setCurrentRow(2);
    Teclar(principal.ListView(), Qt::Key_Return);
    auto *ordens = FindFormByClass<TFormPedido>();
    ASSERT_NE(ordens, nullptr);
    EXPECT_TRUE(ordens->isVisible());
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << "no period asked before the user searches";
}

TEST_F(JanelaPrincipal, TheSendMailItemOpensTheSendMailWindow)
{
    // The SMTP settings point at a test server on localhost before the main window is built, and
    // the send-mail item is expected to be enabled with them.
    TestSmtpServer server;
    TConfigLocal *c = ConfigLocal();
    c->SetSMTPServidor(QStringLiteral("localhost"));
    c->SetSMTPPorta(server.Port());
    c->SetSMTPUsuario(QStringLiteral("vendedor"));
    c->SetSMTPSenha(QStringLiteral("segredo"));
    TFormPrincipal principal;
    QAction *item = principal.Item(QStringLiteral("mniEnviarEmail"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    QString aberta;
    // Every modal dialog is rejected at once; only a TFormEnviarEmailDlg records its title, so
    // aberta stays empty if some other window opens instead.
    const ModalAnswer answer([&](QDialog &dialog) {
        if (qobject_cast<TFormEnviarEmailDlg *>(&dialog))
            aberta = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    item->trigger();
    EXPECT_EQ(aberta, QStringLiteral("Enviar e-mail"));
}
