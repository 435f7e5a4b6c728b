// After a confirmation the order window offers to send the new records through the
// cloud export, as the shell connects them.
#include "ExDialogs.h"
#include "PedidoFixture.h"
#include "uFormPedidoEdit.h"
#include "uGanchos.h"
#include "uImportaExporta.h"
#include "uMainBlock.h"

namespace {

// The order-window fixture with LigarCamadas run after the base set-up.
class EnvioNuvem : public PedidoTest
{
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        LigarCamadas();
    }
    void TearDown() override
    {
        // Ganchos() is set back to a default TGanchos before the base TearDown, so the next test
        // starts from it.
        Ganchos() = TGanchos();
        PedidoTest::TearDown();
    }
};

} // namespace

TEST_F(EnvioNuvem, AfterAConfirmationTheCloudQuestionIsAskedWhenTheServiceServesThisDevice)
{
    // The two queued Yes answers go to the first box and then to the cloud question; every dialog
    // is cancelled, so the export stops at the token window.
    estadoNuvem = 1;
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}});
    m_boxes.QueueAnswers({mrYes, mrYes});
    QStringList janelas;
    Dialogos = [&](QDialog &dialog) {
        janelas << dialog.windowTitle();
        return int(mrCancel);  // the company token is not given: the export ends
    };
    Alterar([&](TFormPedidoEdit &f) { f.done(mrOk); });
    // The second box is the cloud question, and the order stays confirmed (1) although the export
    // ended at the token window.
    ASSERT_EQ(m_boxes.Requests().size(), 2);
    EXPECT_EQ(m_boxes.Requests()[1].Text, MsgDlgText("Enviar os novos cadastros e pedidos para a empresa agora?"));
    EXPECT_EQ(janelas, QStringList{"Configurações Nuvem"}) << "Yes starts the cloud export, which asks for the token";
    EXPECT_EQ(Scalar("SELECT Confirmado FROM Pedido WHERE Id = ?", {id}).AsInteger(), 1);
}

TEST_F(EnvioNuvem, AnUnreachableCloudServiceIsNoQuestion)
{
    // A 503 answer makes the service count as unavailable; a 200 carrying estado 1 makes it count
    // as available.
    nuvem.SetHandler([](const TestHttpRequest &) { return TestHttpResponse{503, {}, "fora"}; });
    EXPECT_FALSE(ServicoNuvemDisponivel());
    estadoNuvem = 1;
    nuvem.SetHandler([this](const TestHttpRequest &) {
        return TestHttpResponse::Ok(QStringLiteral("{\"estado\":%1}").arg(estadoNuvem.load()).toUtf8());
    });
    EXPECT_TRUE(ServicoNuvemDisponivel());
}
