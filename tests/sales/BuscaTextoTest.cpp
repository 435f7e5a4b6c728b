// Names are found whatever the case and the accents of the stored and of the typed
// text, through keys typed offscreen into the real windows: the product list's search
// panel, the record search window (customers, places) and the order window's product
// search. The boxes upper-case what is typed; codes keep their exact comparison.
#include "ExDBGrid.h"
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"
#include "ListaFixture.h"
#include "PedidoFixture.h"
#include "uBusca.h"
#include "uFormPedidoEdit.h"
#include "uFormProduto.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

enum class OndeBusca { ListaProdutos, BuscaClientes, BuscaLocalidades, ProdutoDoPedido };

struct CasoBusca
{
    OndeBusca Janela;
    const char *Campo;     // caption of the field chosen
    const char *Tipo;      // caption of the kind chosen
    const char *Digitado;  // the keys typed
    QStringList Achados;   // the searched column, as the grid lists it
};

void PrintTo(const CasoBusca &c, std::ostream *os)
{
    *os << c.Campo << " " << c.Tipo << " \"" << c.Digitado << "\"";
}

// Each character as its key: a letter outside ASCII comes from the key of that letter
// (Ç, Ã, ...), as a Brazilian keyboard sends it.
void DigitarTeclas(QWidget *alvo, const QString &texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(alvo, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, alvo, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// Chooses the item of a drop-down list with the keys a user presses.
void EscolherPorTeclas(TExFilterComboBox *caixa, const QString &texto)
{
    QTest::keyClick(caixa, Qt::Key_Home);
    for (int i = 0; i < caixa->count() && caixa->currentText() != texto; ++i)
        QTest::keyClick(caixa, Qt::Key_Down);
    ASSERT_EQ(caixa->currentText(), texto);
}

// Field and kind chosen, the value typed over what the box held, and Enter.
void PesquisarPorTeclas(TExFilterPanel *painel, const CasoBusca &c)
{
    EscolherPorTeclas(painel->FieldBox(), QString::fromUtf8(c.Campo));
    EscolherPorTeclas(painel->MatchBox(), QString::fromUtf8(c.Tipo));
    TExFilterComboBox *valor = painel->TextBox();
    QTest::mouseClick(valor->lineEdit(), Qt::LeftButton);
    QTest::keyClick(valor, Qt::Key_A, Qt::ControlModifier);
    DigitarTeclas(valor, QString::fromUtf8(c.Digitado));
    QTest::keyClick(valor, Qt::Key_Return);
}

// The search window as it shows: searched, its rows read, and cancelled.
int PesquisarNaJanelaDeBusca(QDialog &janela, const CasoBusca &c, QStringList &achados)
{
    janela.show();
    auto *painel = janela.findChild<TExFilterPanel *>();
    PesquisarPorTeclas(painel, c);
    achados = TextosDaColuna(janela.findChild<TExDBGrid *>(), painel->FieldName());
    return mrCancel;
}

void TeclaNoFoco(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(tecla), mods);
    QApplication::processEvents();
}

} // namespace

class BuscaTexto : public PedidoTest
{
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // As the back office sends them (its case, accents dropped) and as typed here.
        for (const char *sql : {
                 "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                 "VALUES (10, 'pr10', 'AL1', 'Alicate universal 8\" isolado', 10, 1)",
                 "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                 "VALUES (11, 'pr11', 'AL2', 'ALICATE DE BICO', 10, 1)",
                 "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                 "VALUES (12, 'pr12', 'TI1', 'AÇÃO RÁPIDA TINTA', 10, 1)",
                 "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                 "VALUES (13, 'pr13', 'CO1', 'Cola ação rápida', 10, 1)",
                 "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                 "VALUES (14, 'pr14', 'CX10', 'Caneta D''água', 10, 1)",
                 "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                 "VALUES (15, 'pr15', 'cx11', 'Caneta marca-texto', 10, 1)",
                 "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) "
                 "VALUES (20, 200, 'pe20', 'SÃO JOSÉ MATERIAIS', 1, 2)",
                 "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) "
                 "VALUES (21, 201, 'pe21', 'Sao Jose Ferragens', 1, 1)",
                 "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) "
                 "VALUES (22, 202, 'pe22', 'D''ÁVILA COMÉRCIO', 1, 2)",
                 "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) "
                 "VALUES (23, 203, 'pe23', 'Joao d''Avila', 1, 1)",
                 "INSERT INTO Localidade VALUES (4, 'lo4', 4217, 'Sao Jose do Cedro', 1, 1)",
                 "INSERT INTO Localidade VALUES (5, 'lo5', 4218, 'São Bento do Sul', 1, 1)",
             })
            Exec(QString::fromUtf8(sql));
    }

    QStringList NaListaDeProdutos(const CasoBusca &c)
    {
        auto *form = new TFormProduto;
        form->show();
        QApplication::setActiveWindow(form);
        PesquisarPorTeclas(form->FilterPanel(), c);
        const QStringList achados = TextosDaColuna(form->grdPrincipal(), form->FilterPanel()->FieldName());
        delete form;
        return achados;
    }

    QStringList NaBusca(const CasoBusca &c)
    {
        QStringList achados;
        const ModalAnswer resposta([&](QDialog &janela) { return PesquisarNaJanelaDeBusca(janela, c, achados); });
        if (c.Janela == OndeBusca::BuscaClientes) {
            TPessoa pessoa;
            EXPECT_FALSE(Busca().LocalizarCliente(pessoa));
        } else {
            TLocalidade localidade;
            EXPECT_FALSE(Busca().LocalizarLocalidade(localidade));
        }
        return achados;
    }

    // A new order for customer 100; the ellipsis of the product code opens the search.
    QStringList NoPedido(const CasoBusca &c)
    {
        QStringList achados;
        Dialogos = [&](QDialog &janela) { return PesquisarNaJanelaDeBusca(janela, c, achados); };
        Incluir([&](TFormPedidoEdit &f) {
            DigitarTeclas(QApplication::focusWidget(), QStringLiteral("100"));
            for (int i = 0; i < 10 && QApplication::focusWidget() != f.grdPedidoItem(); ++i)
                TeclaNoFoco(Qt::Key_Tab);
            TeclaNoFoco(Qt::Key_Return);
            TeclaNoFoco(Qt::Key_Down, Qt::AltModifier);
        });
        Dialogos = nullptr;
        return achados;
    }
};

TEST_F(BuscaTexto, EachTypedTextFindsTheNamesItShouldWhateverTheirCaseAndAccents)
{
    const QString alicateUniversal = QStringLiteral("Alicate universal 8\" isolado");
    const QList<CasoBusca> casos{
        {OndeBusca::ListaProdutos, "Descrição", "Começa com", "alicate", {"ALICATE DE BICO", alicateUniversal}},
        {OndeBusca::ListaProdutos, "Descrição", "Começa com", "ALICATE UNIVERSAL", {alicateUniversal}},
        {OndeBusca::ListaProdutos, "Descrição", "Começa com", "acao", {"AÇÃO RÁPIDA TINTA"}},
        {OndeBusca::ListaProdutos, "Descrição", "Começa com", "caneta d'", {"Caneta D'água"}},
        {OndeBusca::ListaProdutos, "Descrição", "Contém", "ação", {"AÇÃO RÁPIDA TINTA", "Cola ação rápida"}},
        {OndeBusca::ListaProdutos, "Descrição", "Contém as partes", "rapida ACAO",
         {"AÇÃO RÁPIDA TINTA", "Cola ação rápida"}},
        {OndeBusca::ListaProdutos, "Descrição", "Igual a", "cola acao rapida", {"Cola ação rápida"}},
        {OndeBusca::BuscaClientes, "Nome", "Começa com", "SAO", {"Sao Jose Ferragens", "SÃO JOSÉ MATERIAIS"}},
        {OndeBusca::BuscaClientes, "Nome", "Começa com", "são josé f", {"Sao Jose Ferragens"}},
        {OndeBusca::BuscaClientes, "Nome", "Começa com", "d'ávila", {"D'ÁVILA COMÉRCIO"}},
        {OndeBusca::BuscaClientes, "Nome", "Contém", "D'AVILA", {"D'ÁVILA COMÉRCIO", "Joao d'Avila"}},
        {OndeBusca::BuscaLocalidades, "Nome", "Começa com", "SAO",
         {"São Bento do Sul", "SAO JOSE", "Sao Jose do Cedro", "SAO PAULO"}},
        {OndeBusca::BuscaLocalidades, "Nome", "Começa com", "são josé", {"SAO JOSE", "Sao Jose do Cedro"}},
        {OndeBusca::ProdutoDoPedido, "Descrição", "Começa com", "alicate", {"ALICATE DE BICO", alicateUniversal}},
        {OndeBusca::ProdutoDoPedido, "Descrição", "Contém", "acao", {"AÇÃO RÁPIDA TINTA", "Cola ação rápida"}},
        // A code is compared as stored: the box types CX, and cx11 stays out.
        {OndeBusca::ProdutoDoPedido, "Código", "Começa com", "cx", {"CX10"}},
    };
    for (const CasoBusca &c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c));
        switch (c.Janela) {
        case OndeBusca::ListaProdutos:
            EXPECT_EQ(NaListaDeProdutos(c), c.Achados);
            break;
        case OndeBusca::BuscaClientes:
        case OndeBusca::BuscaLocalidades:
            EXPECT_EQ(NaBusca(c), c.Achados);
            break;
        case OndeBusca::ProdutoDoPedido:
            EXPECT_EQ(NoPedido(c), c.Achados);
            break;
        }
    }
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

// The "Filtro SQL" offers the search's condition, which the user may keep or change.
TEST_F(BuscaTexto, TheSqlFilterAfterASearchKeepsFindingTheSameNames)
{
    auto *form = new TFormProduto;
    form->show();
    QApplication::setActiveWindow(form);
    PesquisarPorTeclas(form->FilterPanel(), {OndeBusca::ListaProdutos, "Descrição", "Começa com", "alicate", {}});
    const QStringList achados = TextosDaColuna(form->grdPrincipal(), QStringLiteral("Descricao"));
    ASSERT_EQ(achados.size(), 2);
    for (const QString &digitado : {QString(), QStringLiteral(" AND Produto.Codigo = 'AL1'")}) {
        const ModalAnswer resposta([&](QDialog &janela) {
            janela.show();
            auto *editor = janela.findChild<QPlainTextEdit *>();
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
            DigitarTeclas(editor, digitado);
            janela.done(mrOk);
            return janela.result();
        });
        form->Item(QStringLiteral("mniFiltroSQL"))->trigger();
        EXPECT_EQ(TextosDaColuna(form->grdPrincipal(), QStringLiteral("Descricao")),
                  digitado.isEmpty() ? achados : QStringList{achados.last()});
    }
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
    delete form;
}
