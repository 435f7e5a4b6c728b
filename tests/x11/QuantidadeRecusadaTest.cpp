// A refused quantity in the order window, on a real X server: the person reads the
// refusal, answers it with Enter and types the right quantity on at once, the first key
// 40 or 60 ms after the Enter. Nothing typed after the answer is lost: 12 is saved, never 2.
#include "RealX.h"

class QuantidadeRecusada : public RealX, public ::testing::WithParamInterface<int>
{
};

TEST_P(QuantidadeRecusada, TheQuantityTypedRightAfterAnsweringIsSavedWhole)
{
    const int depois = GetParam();  // ms from the answering Enter to the next key
    Start();
    const XWindowSeen lista = Open(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("Pedidos"));
    keys->At(lista.Drawn, 600, QStringLiteral("the list drawn")).Key(QStringLiteral("Insert"), {QStringLiteral("Control_L")});
    Send();
    const XWindowSeen pedido = Drawn(QStringLiteral("Pedido :: Incluir"), lista.Drawn);
    // The customer's code, on to the items, a new row: the product and a quantity of 0.
    keys->At(pedido.Drawn, 600, QStringLiteral("the order drawn")).Type(QStringLiteral("106\t\t\n"));
    keys->Pause(500).Type(QStringLiteral("1001\t0\n"));
    const qint64 antes = screen->Now();
    Send();
    const XWindowSeen recusa = Drawn(QStringLiteral("Erro"), antes);
    keys->At(recusa.Drawn, 900, QStringLiteral("the refusal drawn")).Type(QStringLiteral("\n"));
    keys->At(recusa.Drawn, 900 + depois, QStringLiteral("the refusal drawn")).Type(QStringLiteral("12\n"));
    // Esc drops the new row Enter began, Esc again closes the window.
    keys->Pause(1500).Type(QStringLiteral("\x1b"));
    keys->Pause(700).Type(QStringLiteral("\x1b"));
    Send();
    Gone(pedido);

    const qsizetype caixas = Shown(QStringLiteral("Erro"), antes).size();
    const auto db = Ended();
    const QString itens =
        Scalar(*db, "SELECT LIST(P.Codigo || ':' || I.Qtd) FROM PedidoItem I JOIN Produto P ON P.Id = I.Produto_Id")
            .AsString();
    Observed(QStringLiteral("items saved %1; error boxes: %2").arg(itens).arg(caixas));

    EXPECT_EQ(itens, QStringLiteral("1001:12.0000"));
    EXPECT_EQ(caixas, 1) << "the refusal only";
}

INSTANTIATE_TEST_SUITE_P(X11, QuantidadeRecusada, ::testing::Values(40, 60),
                         [](const ::testing::TestParamInfo<int> &caso) {
                             return "NextKeyAfter" + std::to_string(caso.param) + "ms";
                         });
