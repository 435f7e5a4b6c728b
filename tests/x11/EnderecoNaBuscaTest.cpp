// A new customer's address typed on while the postal code is looked up, on a real X
// server: the wait window takes the keyboard as it maps. What was typed is saved whole,
// over what the service brought, or, when the lookup fails, dropped whole with one beep
// and the error box; never a part of it. The wait window shows its message meanwhile.
#include "RealX.h"
#include "TestHttpServer.h"

#include <chrono>
#include <thread>

namespace {

struct TBusca
{
    const char *Nome;
    friend void PrintTo(const TBusca &busca, std::ostream *os) { *os << busca.Nome; }
    QByteArray Resposta;  // the service's, 2.5 s after it was asked
    const char *Salvo;    // CEP|Logradouro|NumImovel|Bairro of the customer saved
    int Bipes;
    bool Erro;            // the error box comes, and the person answers it
};

const TBusca kBuscas[] = {
    {"TheServiceAnswers", "Logradouro=Rua das Gaivotas\r\nBairro=Kobrasol\r\nLocalidade=S\xc3\xa3o Jos\xc3\xa9\r\nUF=SC\r\n",
     "88101-000|RUA DAS FLORES|123|CENTRO", 0, false},
    {"TheLookupFails", "MsgErro=CEP n\xc3\xa3o encontrado.\r\n", "88101-000|||", 1, true},
};

} // namespace

class EnderecoNaBusca : public RealX, public ::testing::WithParamInterface<TBusca>
{
};

TEST_P(EnderecoNaBusca, WhatWasTypedIsSavedWholeOrDroppedWhole)
{
    const TBusca &busca = GetParam();
    TestHttpServer servico(TestHttpServer::Plain, [&busca](const TestHttpRequest &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return TestHttpResponse::Ok(busca.Resposta);
    });
    // An address without a scheme is asked as given, in the clear: the local service needs
    // no certificate the program trusts.
    Start("AutoPesquisarCEP=1\n", "URLWebServiceCEP=127.0.0.1:" + QByteArray::number(servico.Port()) + "/cep/\n");
    const XWindowSeen lista = Open(QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("Clientes"));
    keys->At(lista.Drawn, 600, QStringLiteral("the list drawn")).Key(QStringLiteral("Insert"), {QStringLiteral("Control_L")});
    Send();
    const XWindowSeen janela = Drawn(QStringLiteral("Cliente :: Incluir"), lista.Drawn);
    // The name, the company's document, then on through the header to the postal code.
    keys->At(janela.Drawn, 600, QStringLiteral("the customer window drawn"))
        .Type(QStringLiteral("cliente cep\t\t\t11222333000181\t\t\t\t\t\t"));
    keys->Pause(500).Type(QStringLiteral("88101000\trua das flores\t123\t\tcentro"));
    const qint64 digitando = screen->Now();
    Send();
    // The wait window shows while the service is asked.
    ASSERT_TRUE(screen->Until([&] { return !Shown(QStringLiteral("Aguarde..."), digitando).isEmpty(); }, kWindowBound));
    const XWindowSeen espera = Shown(QStringLiteral("Aguarde..."), digitando).first();
    if (busca.Erro) {
        const XWindowSeen erro = Drawn(QStringLiteral("Erro"), espera.Mapped);
        keys->At(erro.Drawn, 900, QStringLiteral("the error drawn")).Type(QStringLiteral("\n"));
        Send();
    }
    // The person looks at what the window shows, then saves it with Enter (OK).
    Gone(espera);
    keys->At(screen->Now(), 1000, QStringLiteral("the wait gone")).Type(QStringLiteral("\n"));
    Send();
    Gone(janela);

    // The window said what the program waits for while it waited: drawn well before it went.
    const XWindowSeen esperou = Shown(QStringLiteral("Aguarde..."), digitando).first();
    const bool mostrou = esperou.Drawn >= 0 && esperou.Gone - esperou.Drawn >= 1500;
    const int bipes = Bells(digitando);
    const qsizetype erros = Shown(QStringLiteral("Erro"), digitando).size();
    const auto db = Ended();
    const QString salvo = Scalar(*db, "SELECT COALESCE(CEP, '') || '|' || COALESCE(Logradouro, '') || '|' || "
                                      "COALESCE(NumImovel, '') || '|' || COALESCE(Bairro, '') FROM Pessoa "
                                      "WHERE Nome = 'CLIENTE CEP'")
                              .AsString();
    Observed(QStringLiteral("saved %1; error boxes: %2; beeps: %3; wait window drawn %4 ms after it showed, "
                            "%5 ms before it went")
                 .arg(salvo)
                 .arg(erros)
                 .arg(bipes)
                 .arg(esperou.Drawn < 0 ? -1 : esperou.Drawn - esperou.Mapped)
                 .arg(esperou.Drawn < 0 ? -1 : esperou.Gone - esperou.Drawn));

    EXPECT_FALSE(servico.Requests().isEmpty()) << "the postal code was looked up";
    EXPECT_EQ(salvo, QString::fromLatin1(busca.Salvo));
    EXPECT_EQ(erros, busca.Erro ? 1 : 0);
    EXPECT_EQ(bipes, busca.Bipes);
    EXPECT_TRUE(mostrou) << "the wait window was drawn while the service was asked";
}

INSTANTIATE_TEST_SUITE_P(X11, EnderecoNaBusca, ::testing::ValuesIn(kBuscas),
                         [](const ::testing::TestParamInfo<TBusca> &caso) { return std::string(caso.param.Nome); });
