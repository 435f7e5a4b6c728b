// The customer and order windows of this computer on a database of a Firebird server of
// the test's own, while another computer (a second attachment to the same server) works
// on the same rows: a save never silently undoes what the other computer saved.
#include "ConfigOutroComputador.h"
#include "DbField.h"
#include "ErrorOf.h"
#include "ExDBEdit.h"
#include "ExDBGrid.h"
#include "ExDatabaseLaz.h"
#include "ExMetaDataSet.h"
#include "PedidoFixture.h"
#include "PessoaFixture.h"
#include "PrivateFirebird.h"
#include "Teclado.h"
#include "uConfigGlobal.h"
#include "uErro.h"
#include "uFormPedidoEdit.h"
#include "uFormPessoaEdit.h"

#include <QApplication>
#include <QTest>

namespace {

const QString kRegistroAlterado = QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão.");
const QString kEmUso = QStringLiteral("O registro está sendo alterado em outro computador. Tente novamente em instantes.");

// A window fixture whose database is on the server; Outro is the other computer.
template <class Janelas>
class NoServidor : public Janelas
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
        Janelas::SetUp();
    }
    void CreateDatabaseFile(const QString &) override
    {
        CreateSchemaDatabase(Banco());
        WriteInstalacao(this->m_dir, server.Instalacao(Banco()));
    }
    QString Banco() const { return server.DataFile(QStringLiteral("Dados.fdb")); }
    // Another computer's connection to the same database.
    std::unique_ptr<TExDatabaseLaz> Outro()
    {
        auto outro = server.NewConnection(Banco());
        outro->Open();
        return outro;
    }

    template <typename T> static T *Controle(QWidget &janela, const char *nome)
    {
        T *controle = janela.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(controle, nullptr) << nome;
        return controle;
    }

    PrivateFirebird server;
};

// The message the program shows for what Acao throws; empty when it throws nothing.
QString Dito(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (Exception &e) {
        TErro::Traduzir(e);
        return e.Message();
    }
    return QString();
}

using PessoaNoServidor = NoServidor<PessoaTest>;
using PedidoNoServidor = NoServidor<PedidoTest>;

} // namespace

// A and B open the same customer; A changes "Nome usual" and saves; B changes only
// "Inscrição municipal" and saves: B is told that the row changed, its window stays
// with what it typed, and A's change stays. Read again, B's change goes through.
TEST_F(PessoaNoServidor, ASaveOfACustomerAnotherComputerChangedMeanwhileIsRefusedAndKeepsWhatWasTyped)
{
    NovaPessoa(20, QStringLiteral("CLIENTE LOCAL"), 2, QStringLiteral("52998224725"));
    Exec("UPDATE Pessoa SET NomeUsual = 'ANTIGO' WHERE Id = 20");
    const auto outro = Outro();
    Alterar(20, [&](TFormPessoaEdit &f) {
        Exec(*outro, "UPDATE Pessoa SET NomeUsual = 'NOVO' WHERE Id = 20");  // A saves
        Controle<TExDBEdit>(f, "edtIM")->setFocus();
        Escrever(QStringLiteral("778899"));
        Pressionar(Qt::Key_Return);  // OK
        ASSERT_EQ(m_boxes.Requests().size(), 1);
        EXPECT_EQ(m_boxes.Requests().first().Text, kRegistroAlterado);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.dsPrincipal()->State(), dsEdit);
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtIM")->text(), "778899");
    });
    EXPECT_EQ(Scalar("SELECT NomeUsual || '|' || COALESCE(IM, '') FROM Pessoa WHERE Id = 20").AsString(), "NOVO|");

    // Opened again, the window shows A's change, and B's own goes through.
    const qsizetype mostradas = m_boxes.Requests().size();
    Alterar(20, [&](TFormPessoaEdit &f) {
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtNomeUsual")->text(), "NOVO");
        Controle<TExDBEdit>(f, "edtIM")->setFocus();
        Escrever(QStringLiteral("778899"));
        Pressionar(Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(m_boxes.Requests().size(), mostradas) << m_boxes.Requests().last().Text.toStdString();
    EXPECT_EQ(Scalar("SELECT NomeUsual || '|' || IM FROM Pessoa WHERE Id = 20").AsString(), "NOVO|778899");
}

// Another computer exports the customer: its export has taken the person's row and
// linked it to its batch, not yet committed. A contact saved here meanwhile is told
// that another computer holds the customer (the export's file carries the customer as
// it stands); once the export has committed, the same save is refused as exported.
// Either way the window keeps what was typed and nothing of it is stored.
TEST_F(PessoaNoServidor, ACustomerAnotherComputerIsExportingCannotBeChangedUnderTheExport)
{
    NovaPessoa(20, QStringLiteral("CLIENTE LOCAL"), 2, QStringLiteral("52998224725"));
    const auto outro = Outro();
    outro->BeginTrans();
    Exec(*outro, "INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (1, CURRENT_DATE, CURRENT_TIME)");
    Exec(*outro, "INSERT INTO ExportacaoPessoa (Exportacao_Id, Pessoa_Id) VALUES (1, 20)");
    EXPECT_EQ(Scalar(*outro, "SELECT Id FROM Pessoa WHERE Id = 20 WITH LOCK").AsInteger(), 20);
    Alterar(20, [&](TFormPessoaEdit &f) {
        TExMetaDataSet *c = f.dsPessoaContato();
        c->Append();
        c->FieldByName("Nome")->SetText(QStringLiteral("ZECA"));
        EXPECT_EQ(Dito([&] { c->Post(); }), kEmUso);
        EXPECT_EQ(c->State(), dsInsert);
        outro->CommitTrans();  // the export is done
        EXPECT_EQ(Dito([&] { c->Post(); }), "Registro exportado não pode ser alterado ou excluído.");
        EXPECT_EQ(c->State(), dsInsert);
        EXPECT_EQ(Texto(c, "Nome"), "ZECA");
        c->Cancel();
    });
    if (outro->InTransaction())
        outro->CommitTrans();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PessoaContato WHERE Pessoa_Id = 20").AsInteger(), 0);
}

// The same with an order: A writes a note on it, B changes its customer.
TEST_F(PedidoNoServidor, ASaveOfAnOrderHeaderAnotherComputerChangedMeanwhileIsRefusedAndKeepsWhatWasTyped)
{
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}});
    const auto outro = Outro();
    Alterar([&](TFormPedidoEdit &f) {
        Exec(*outro, "UPDATE Pedido SET Obs = 'ENTREGAR SEXTA' WHERE Id = ?", {id});  // A saves
        Controle<QWidget>(f, "edtCliente_Codigo")->setFocus();
        Pressionar(Qt::Key_A, Qt::ControlModifier);
        Escrever(QStringLiteral("101"));
        Pressionar(Qt::Key_Tab);
        EXPECT_EQ(Texto(f.dsPrincipal(), "Cliente_Nome"), "BETO");
        Pressionar(Qt::Key_Return);  // OK
        ASSERT_FALSE(m_boxes.Requests().isEmpty());
        EXPECT_EQ(m_boxes.Requests().last().Text, kRegistroAlterado);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Texto(f.dsPrincipal(), "Cliente_Codigo"), "101");
    });
    EXPECT_EQ(Scalar("SELECT Obs || '|' || Cliente_Id FROM Pedido WHERE Id = ?", {id}).AsString(),
              "ENTREGAR SEXTA|1");
}

// Two computers register a customer at the same moment: each takes the largest code
// plus one, but a code is never shared. The window that finds its code taken (by a
// customer the other computer committed, or is still writing) takes the next free one
// and saves, with nothing to tell.
TEST_F(PessoaNoServidor, CustomersSavedAtTheSameMomentOnTwoComputersNeverShareACode)
{
    const auto outro = Outro();
    const struct
    {
        const char *Caso;
        bool Confirmado;
        const char *Documento;
    } casos[] = {{"committed", true, "529.982.247-25"}, {"still being written", false, "111.444.777-35"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        const qsizetype mostradas = m_boxes.Requests().size();
        qint64 tomado = 0, id = 0;
        Incluir([&](TFormPessoaEdit &f) {
            TExMetaDataSet *p = f.dsPrincipal();
            p->FieldByName("Nome")->SetText(QStringLiteral("CLIENTE NOVO"));
            p->FieldByName("TipoPessoa")->SetText(QStringLiteral("Física"));
            p->FieldByName("CPF_CNPJ")->SetText(QString::fromLatin1(caso.Documento));
            bool feito = false;
            p->BeforeUpdate = [&](TDataSet *, TUpdateKind kind) {
                if (kind != ukInsert || std::exchange(feito, true))
                    return;
                // The other computer saves its new customer with the very code this one took.
                tomado = p->FieldByName("Codigo")->AsLargeInt();
                if (!caso.Confirmado)
                    outro->BeginTrans();
                Exec(*outro, "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Cliente, Importado) VALUES "
                             "(NEXT VALUE FOR SQ_Pessoa_Id, ?, ?, 'DO OUTRO', 1, 2)",
                     {QStringLiteral("outro-%1").arg(tomado), tomado});
            };
            Controle<QWidget>(f, "edtNome")->setFocus();
            Pressionar(Qt::Key_Return);  // OK
            EXPECT_FALSE(f.isVisible()) << m_boxes.Requests().last().Text.toStdString();
            id = p->FieldByName("Id")->AsLargeInt();
        });
        if (!caso.Confirmado)
            outro->CommitTrans();
        EXPECT_EQ(m_boxes.Requests().size(), mostradas) << m_boxes.Requests().last().Text.toStdString();
        ASSERT_GT(tomado, 0);
        EXPECT_EQ(Scalar("SELECT Codigo FROM Pessoa WHERE Id = ?", {id}).AsLargeInt(), tomado + 1);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE Codigo = ?", {tomado}).AsInteger(), 1);
    }
}

// Another computer imports settings that turn customer registration off: this one
// refuses a new customer at once, when the window opens and when a window opened
// before saves one, without a restart.
TEST_F(PessoaNoServidor, CustomerRegistrationTurnedOffOnAnotherComputerIsRefusedHereAtOnce)
{
    ASSERT_TRUE(ConfigGlobal().ClienteCadastrar());
    const auto outro = Outro();
    Incluir([&](TFormPessoaEdit &f) {
        TExMetaDataSet *p = f.dsPrincipal();
        p->FieldByName("Nome")->SetText(QStringLiteral("CLIENTE NOVO"));
        p->FieldByName("TipoPessoa")->SetText(QStringLiteral("Física"));
        p->FieldByName("CPF_CNPJ")->SetText(QStringLiteral("529.982.247-25"));
        GravarConfiguracao(*outro, QStringLiteral("ClienteCadastrar"), QStringLiteral("0"));
        Controle<QWidget>(f, "edtNome")->setFocus();
        Pressionar(Qt::Key_Return);  // OK
        ASSERT_FALSE(m_boxes.Requests().isEmpty());
        EXPECT_EQ(m_boxes.Requests().last().Text, "Operação não permitida.");
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE Nome = 'CLIENTE NOVO'").AsInteger(), 0);
    EXPECT_EQ(ErrorOf([&] { TFormPessoaEdit::IncluirPessoa(lista.get()); }), "Operação não permitida.");

    // Turned on again there, it is allowed here again.
    GravarConfiguracao(*outro, QStringLiteral("ClienteCadastrar"), QStringLiteral("-1"));
    bool aberta = false;
    Incluir([&](TFormPessoaEdit &) { aberta = true; });
    EXPECT_TRUE(aberta);
}

// Another computer imports settings that cap the discount at 5 %: here, without a
// restart, 10 % is refused as it is typed, and an item given 10 % before the cap came is
// refused at its post; 5 % goes through.
TEST_F(PedidoNoServidor, ADiscountCapImportedOnAnotherComputerIsCheckedHereAtOnce)
{
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}});
    const auto outro = Outro();
    Alterar([&](TFormPedidoEdit &f) {
        TExMetaDataSet *i = f.dsPedidoItem();
        i->Append();
        Campo(i, "Produto_Codigo")->SetText(QStringLiteral("P4"));
        Campo(i, "PercDescto")->SetText(QStringLiteral("10"));
        GravarConfiguracao(*outro, QStringLiteral("PercDesctoMax"), QStringLiteral("5"));
        EXPECT_EQ(ErrorOf([&] { i->Post(); }), "Valor inválido no campo 'Desconto'.");
        EXPECT_EQ(ErrorOf([&] { Campo(i, "PercDescto")->SetText(QStringLiteral("6")); }),
                  "Valor inválido no campo 'Desconto'.");
        EXPECT_EQ(i->State(), dsInsert);
        Campo(i, "PercDescto")->SetText(QStringLiteral("5"));
        EXPECT_EQ(ErrorOf([&] { i->Post(); }), QString());
    });
    EXPECT_EQ(Scalar("SELECT COUNT(*) || '|' || MAX(PercDescto) FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsString(),
              "2|5.0000");
}

namespace {

// When another computer's ban comes: before a value is typed here, or after it is typed
// and before it is saved.
struct TMomento
{
    const char *Caso;
    bool Antes;
};
constexpr TMomento kMomentos[] = {{"banned before the value is typed", true},
                                  {"banned after the value is typed, before it is saved", false}};

} // namespace

// Another computer imports a ban on lowering prices while this one has an order open:
// a price below the table's (9,99 where the table says 10,00) is refused here, whether
// it is typed after the ban or was typed before it and saved after it. The table's
// price still goes through.
TEST_F(PedidoNoServidor, APriceLoweringBanImportedOnAnotherComputerIsCheckedHereAtOnce)
{
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}});
    const auto outro = Outro();
    const auto precoAtual = [](TFormPedidoEdit &f) {
        const TField *campo = f.grdPedidoItem()->SelectedField();
        return campo && campo->FieldName().compare(QStringLiteral("PrecoVenda"), Qt::CaseInsensitive) == 0;
    };
    // A new item of P1, quantity 2, up to its price cell.
    const auto novoItem = [&](TFormPedidoEdit &f) {
        ASSERT_TRUE(TabularAte(f.grdPedidoItem()));
        f.dsPedidoItem()->Last();
        Pressionar(Qt::Key_Return);
        Escrever(QStringLiteral("P1"));
        Pressionar(Qt::Key_Tab);
        Escrever(QStringLiteral("2"));
        Pressionar(Qt::Key_Tab);
        ASSERT_TRUE(precoAtual(f));
    };
    for (const TMomento &caso : kMomentos) {
        SCOPED_TRACE(caso.Caso);
        GravarConfiguracao(*outro, QStringLiteral("PedidoAltPrecoMenor"), QStringLiteral("-1"));
        Alterar([&](TFormPedidoEdit &f) {
            novoItem(f);
            if (caso.Antes)
                GravarConfiguracao(*outro, QStringLiteral("PedidoAltPrecoMenor"), QStringLiteral("0"));
            Escrever(QStringLiteral("9,99"));
            Pressionar(Qt::Key_Tab);
            if (!caso.Antes)
                GravarConfiguracao(*outro, QStringLiteral("PedidoAltPrecoMenor"), QStringLiteral("0"));
            const qsizetype mostradas = m_boxes.Requests().size();
            Pressionar(Qt::Key_Return);  // saves the item
            ASSERT_GT(m_boxes.Requests().size(), mostradas) << "refused";
            EXPECT_EQ(m_boxes.Requests().last().Text, "Operação não permitida.");
            EXPECT_EQ(f.dsPedidoItem()->State(), dsInsert);
        });
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsInteger(), 1);
    }

    // The table's own price is no lowering.
    Alterar([&](TFormPedidoEdit &f) {
        novoItem(f);
        Escrever(QStringLiteral("10,00"));
        Pressionar(Qt::Key_Tab);
        const qsizetype mostradas = m_boxes.Requests().size();
        Pressionar(Qt::Key_Return);
        EXPECT_EQ(m_boxes.Requests().size(), mostradas) << m_boxes.Requests().last().Text.toStdString();
    });
    EXPECT_EQ(Scalar("SELECT LIST(PrecoVenda, '|') FROM (SELECT PrecoVenda FROM PedidoItem WHERE Pedido_Id = ? "
                     "ORDER BY Id)",
                     {id})
                  .AsString(),
              "10.0000|10.0000");
}

// Another computer imports the setting that keeps order dates as they are while this
// one has an order open: a date typed after that, or typed before it and saved after
// it, is refused, and the stored date stays.
TEST_F(PedidoNoServidor, AnOrderDateBanImportedOnAnotherComputerIsCheckedHereAtOnce)
{
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}});
    const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    const auto outro = Outro();
    for (const TMomento &caso : kMomentos) {
        SCOPED_TRACE(caso.Caso);
        GravarConfiguracao(*outro, QStringLiteral("PedidoAlterarData"), QStringLiteral("-1"));
        Alterar([&](TFormPedidoEdit &f) {
            f.edtDataEmissao()->setFocus();
            f.edtDataEmissao()->selectAll();
            if (caso.Antes)
                GravarConfiguracao(*outro, QStringLiteral("PedidoAlterarData"), QStringLiteral("0"));
            Escrever(ontem);
            Pressionar(Qt::Key_Tab);
            if (!caso.Antes)
                GravarConfiguracao(*outro, QStringLiteral("PedidoAlterarData"), QStringLiteral("0"));
            const qsizetype mostradas = m_boxes.Requests().size();
            Pressionar(Qt::Key_Return);  // OK
            ASSERT_GT(m_boxes.Requests().size(), mostradas) << "refused";
            EXPECT_EQ(m_boxes.Requests().last().Text, "Operação não permitida.");
            EXPECT_TRUE(f.isVisible());
        });
        EXPECT_EQ(Scalar("SELECT DataEmissao FROM Pedido WHERE Id = ?", {id}).AsDateTime().date(), QDate::currentDate());
    }
}
