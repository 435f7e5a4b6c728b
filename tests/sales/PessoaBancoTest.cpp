// The customer window on a real database: what a new customer is written with, the
// codes and order numbers it fills, every refusal of its posts (the lock of an
// imported, exported or vanished customer, the document, each duplicate key, a date
// in the future, the internet row's type) with what was typed kept, and the rules of
// the internet rows and site addresses.
#include "DbField.h"
#include "ErrorOf.h"
#include "ExDataType.h"
#include "ExDatabaseLaz.h"
#include "ExDateText.h"
#include "ExMetaDataSet.h"
#include "PessoaFixture.h"
#include "SeamOverrides.h"
#include "TestDatabase.h"
#include "uConfigGlobal.h"
#include "uFormPessoaEdit.h"
#include "uPessoaRegras.h"

#include <QDate>
#include <QRegularExpression>
#include <QUuid>

namespace {

// The three lock messages, compared whole: a customer changed or deleted through another
// connection, an imported one and an exported one. Each case table below pairs a locked customer
// with one of them.
const QString kPessoaAlterada = QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão.");
const QString kPessoaImportada = QStringLiteral("Registro importado não pode ser alterado ou excluído.");
const QString kPessoaExportada = QStringLiteral("Registro exportado não pode ser alterado ou excluído.");

// Builds the expected duplicate-key message for a field and its group. For example,
// DuplicacaoDe("Ordem", "Telefones") gives Duplicação de "Ordem" em "Telefones". Both arguments
// are read as UTF-8, so accented names such as "Número" and "Referências" keep their letters.
QString DuplicacaoDe(const char *campo, const char *grupo)
{
    return QStringLiteral("Duplicação de \"%1\" em \"%2\".").arg(QString::fromUtf8(campo), QString::fromUtf8(grupo));
}

// A new customer with a name and a document, ready to post.
void PreencherPessoa(TFormPessoaEdit &f, const QString &nome, const QString &tipo, const QString &documento)
{
    // Sets only the name, the kind of person and the document, each as text. The fields' own text
    // handling (upper case, bare digits) therefore applies, as the tests read it back.
    TExMetaDataSet *p = f.dsPrincipal();
    p->FieldByName("Nome")->SetText(nome);
    p->FieldByName("TipoPessoa")->SetText(tipo);
    p->FieldByName("CPF_CNPJ")->SetText(documento);
}

} // namespace

using PessoaBanco = PessoaTest;

TEST_F(PessoaBanco, ANewCustomerIsWrittenWithItsDefaultsTheNextCodeAndTheBareDocument)
{
    // Pins the clock for this test's scope, so DataCad's default can be compared with 2025-06-15.
    const FixedClock relogio(QDateTime(QDate(2025, 6, 15), QTime(9, 0)));
    qint64 id = 0;
    Incluir([&](TFormPessoaEdit &f) {
        EXPECT_EQ(f.windowTitle(), "Cliente :: Incluir");
        TExMetaDataSet *p = f.dsPrincipal();
        // The window opens already inserting, with its defaults filled before anything is typed.
        ASSERT_EQ(p->State(), dsInsert);
        EXPECT_FALSE(QUuid(Texto(p, "UUID")).isNull()) << Texto(p, "UUID").toStdString();
        // The exchange documents' GUID text: 36 characters, letters in upper case.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                        .match(Texto(p, "UUID"))
                        .hasMatch())
            << Texto(p, "UUID").toStdString();
        // The kind of person shown before anything is typed.
        EXPECT_EQ(p->FieldByName("TipoPessoa")->Text(), "JURÍDICA");
        EXPECT_EQ(p->FieldByName("DataCad")->AsDate(), QDate(2025, 6, 15));
        // Typing "Física" with a formatted CPF. The next two checks show the field holds the
        // digits alone and shows them formatted again.
        PreencherPessoa(f, "Maria da Silva", "Física", "529.982.247-25");
        EXPECT_EQ(Texto(p, "CPF_CNPJ"), "52998224725") << "stored bare";
        EXPECT_EQ(p->FieldByName("CPF_CNPJ")->Text(), "529.982.247-25") << "shown formatted";
        p->FieldByName("Aviso")->SetText("Só à vista");
        p->Post();
        // Id is read after the post, because the post is what fills it.
        id = p->FieldByName("Id")->AsLargeInt();
    });
    ASSERT_GT(id, 0);
    // Checks every written column at once. Code 105 is one above the largest existing code, 104.
    // The name is upper-cased, "Física" is stored as 1, Cliente is 1 and Importado is 2.
    EXPECT_EQ(Scalar("SELECT Codigo || '|' || Nome || '|' || TipoPessoa || '|' || CPF_CNPJ || '|' || Cliente || '|' "
                     "|| DataCad || '|' || Importado || '|' || Aviso FROM Pessoa WHERE Id = ?",
                     {id})
                  .AsString(),
              "105|MARIA DA SILVA|1|52998224725|1|2025-06-15|2|Só à vista")
        << "the largest code was 104; the warning keeps its case";
}

TEST_F(PessoaBanco, ASubRecordInsertedFirstWritesTheNewPersonAndOrdersAreNumberedPerPerson)
{
    // Person 20 already has a phone at order 7. The new person's orders must ignore it.
    NovaPessoa(20, "OUTRA", 2);
    Telefone(20, 7, "(48) 3333-0000");
    qint64 id = 0;
    Incluir([&](TFormPessoaEdit &f) {
        PreencherPessoa(f, "JOSE", "2", "11.222.333/0001-81");
        TExMetaDataSet *t = f.dsPessoaTelefone();
        // Appending a phone while the person is still being inserted posts the person first, so
        // the phone has a row to belong to. The two checks that follow prove the row exists.
        t->Append();
        EXPECT_EQ(f.dsPrincipal()->State(), dsBrowse) << "the person was posted first";
        id = f.dsPrincipal()->FieldByName("Id")->AsLargeInt();
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE Id = ?", {id}).AsInteger(), 1);
        t->FieldByName("Numero")->SetText("4833334444");
        t->FieldByName("Obs")->SetText("loja");
        t->Post();
        // Digitar appends a row, types the pairs and posts it. The explicit order 5 is kept. The
        // next row, given no order, gets 6, one above this person's highest.
        Digitar(t, {{"Ordem", "5"}, {"Numero", "4899991111"}});
        Digitar(t, {{"Numero", "(11) 2222-3333"}});
        Digitar(f.dsPessoaContato(), {{"Nome", "pedro"}});
        Digitar(f.dsPessoaInternet(), {{"Endereco", "Compras@Exemplo.com.br"}, {"Obs", "nf"}});
    });
    // Numbers typed as bare digits come back formatted and Obs comes back upper-cased. Person 20's
    // order 7 did not move this person's first phone past 1.
    EXPECT_EQ(Linhas("PessoaTelefone", "Ordem, Numero, Obs", id),
              QStringList({"Ordem=1 Numero=(48) 3333-4444 Obs=LOJA", "Ordem=5 Numero=(48) 9999-1111 Obs=",
                           "Ordem=6 Numero=(11) 2222-3333 Obs="}))
        << "the first phone is 1, the next after the person's highest; another person's do not count";
    EXPECT_EQ(Linhas("PessoaContato", "Ordem, Nome", id), QStringList{"Ordem=1 Nome=PEDRO"});
    EXPECT_EQ(Linhas("PessoaInternet", "Ordem, Tipo, Endereco, Obs", id),
              QStringList{"Ordem=1 Tipo=1 Endereco=Compras@Exemplo.com.br Obs=NF"})
        << "the address as typed, its type told from it";
    // Pessoa's own Telefone and Email columns hold the first phone and e-mail rows.
    EXPECT_EQ(Scalar("SELECT Telefone || '|' || Email FROM Pessoa WHERE Id = ?", {id}).AsString(),
              "(48) 3333-4444|Compras@Exemplo.com.br")
        << "the database keeps the person's first phone and e-mail";
}

TEST_F(PessoaBanco, TheInternetRowsTypeIsToldFromItsAddressBothWaysOrRefused)
{
    NovaPessoa(20, "NET", 2);
    // Each case gives the Tipo typed (empty leaves it blank), the address, the expected error
    // (empty means posted) and the stored row (empty means none).
    const struct
    {
        const char *Tipo, *Endereco;
        const char *Erro;  // empty: posted
        const char *Gravado;
    } casos[] = {
        {"", "www.loja.com.br", "", "Tipo=2 Endereco=www.loja.com.br"},
        {"", "HTTPS://loja.com.br", "", "Tipo=2 Endereco=HTTPS://loja.com.br"},
        {"Site", "vendas@loja.com.br", "", "Tipo=1 Endereco=vendas@loja.com.br"},
        {"", "loja.com.br", "O campo 'Tipo' não pode ficar em branco.", ""},
        {"E-mail", "www.outra.com.br", "Valor inválido no campo 'Endereço'.", ""},
        {"2", "loja.com.br/contato", "", "Tipo=2 Endereco=loja.com.br/contato"},
    };
    // All cases run in one window on person 20. Refused rows are cancelled, so only the posted
    // rows reach the table, in table order.
    Alterar(20, [&](TFormPessoaEdit &f) {
        TExMetaDataSet *i = f.dsPessoaInternet();
        for (const auto &c : casos) {
            i->Append();
            // Tipo is typed by name ("Site", "E-mail") or by code ("2"). The cases show that an
            // address with @ is stored as type 1 even when "Site" was typed.
            i->FieldByName("Tipo")->SetText(QString::fromUtf8(c.Tipo));
            i->FieldByName("Endereco")->SetText(QString::fromUtf8(c.Endereco));
            EXPECT_EQ(ErrorOf([&] { i->Post(); }), QString::fromUtf8(c.Erro)) << c.Endereco;
            // A refused row stays in insert with its address kept. Cancel then drops it before the
            // next Append.
            if (*c.Erro) {
                EXPECT_EQ(i->State(), dsInsert) << "kept for correction: " << c.Endereco;
                EXPECT_EQ(Texto(i, "Endereco"), QString::fromUtf8(c.Endereco));
                i->Cancel();
            }
        }
    });
    // The expected rows are built from the cases with a stored row, in order: four here.
    QStringList esperado;
    for (const auto &c : casos)
        if (*c.Gravado)
            esperado << QString::fromUtf8(c.Gravado);
    EXPECT_EQ(Linhas("PessoaInternet", "Tipo, Endereco", 20), esperado);
}

TEST_F(PessoaBanco, EveryDuplicateKeyIsRefusedOnItsFieldWithWhatWasTypedKept)
{
    // Person 20 holds one row of each kind to clash with. Person 21 holds other rows that must
    // never count against 20.
    NovaPessoa(20, "COM TUDO", 2);
    NovaPessoa(21, "VIZINHO", 2);
    Telefone(20, 1, "(48) 3333-4444");
    Internet(20, 1, 1, "ana@x.com.br");
    Exec("INSERT INTO PessoaContato (Pessoa_Id, Ordem, Nome) VALUES (20, 1, 'JOAO')");
    Exec("INSERT INTO PessoaRef (Pessoa_Id, Nome) VALUES (20, 'MARIA')");
    // The neighbour's rows never clash with this person's.
    Telefone(21, 2, "(48) 3333-5555");
    Exec("INSERT INTO PessoaRef (Pessoa_Id, Nome) VALUES (21, 'JOSE')");
    Alterar(20, [&](TFormPessoaEdit &f) {
        const struct
        {
            TExMetaDataSet *Ds;
            QList<std::pair<QString, QString>> Campos;
            QString Mensagem;
            const char *Campo;  // the field that keeps what was typed
        } casos[] = {
            {f.dsPessoaTelefone(), {{"Ordem", "1"}, {"Numero", "4899990000"}}, DuplicacaoDe("Ordem", "Telefones"), "Ordem"},
            {f.dsPessoaTelefone(), {{"Numero", "(48) 3333-4444"}}, DuplicacaoDe("Número", "Telefones"), "Numero"},
            {f.dsPessoaInternet(), {{"Ordem", "1"}, {"Endereco", "b@x.com.br"}}, DuplicacaoDe("Ordem", "Internet"), "Ordem"},
            {f.dsPessoaInternet(), {{"Endereco", "ana@x.com.br"}}, DuplicacaoDe("Endereço", "Internet"), "Endereco"},
            {f.dsPessoaContato(), {{"Ordem", "1"}, {"Nome", "ZE"}}, DuplicacaoDe("Ordem", "Contatos"), "Ordem"},
            {f.dsPessoaContato(), {{"Nome", "joao"}}, DuplicacaoDe("Nome", "Contatos"), "Nome"},
            {f.dsPessoaRef(), {{"Nome", "maria"}}, DuplicacaoDe("Nome", "Referências"), "Nome"},
        };
        // For each case: append, type the fields and note the text before the post. Then expect
        // the message, insert state and the text kept, and cancel before the next case.
        for (const auto &c : casos) {
            c.Ds->Append();
            for (const auto &[nome, texto] : c.Campos)
                c.Ds->FieldByName(nome)->SetText(texto);
            const QString digitado = Texto(c.Ds, c.Campo);
            EXPECT_EQ(ErrorOf([&] { c.Ds->Post(); }), c.Mensagem);
            EXPECT_EQ(c.Ds->State(), dsInsert) << c.Mensagem.toStdString();
            EXPECT_FALSE(Texto(c.Ds, c.Campo).isEmpty());
            // Compared ignoring case, since some of these fields store upper case.
            EXPECT_EQ(Texto(c.Ds, c.Campo).toUpper(), digitado.toUpper());
            c.Ds->Cancel();
        }
        // The same key on the row itself is no duplicate.
        TExMetaDataSet *t = f.dsPessoaTelefone();
        // Re-posting phone 1 with the order and number it already holds is accepted.
        t->Edit();
        t->FieldByName("Obs")->SetText("casa");
        t->Post();
        // "jose" exists only under person 21, so it posts for person 20. The check below reads
        // MARIA then JOSE.
        Digitar(f.dsPessoaRef(), {{"Nome", "jose"}});
    });
    EXPECT_EQ(Linhas("PessoaTelefone", "Ordem, Numero, Obs", 20), QStringList{"Ordem=1 Numero=(48) 3333-4444 Obs=CASA"});
    EXPECT_EQ(Linhas("PessoaRef", "Nome", 20), QStringList({"Nome=MARIA", "Nome=JOSE"}));
    // These counts are over every person. One row each means the refused internet and contact
    // inserts wrote nothing.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PessoaInternet").AsInteger(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PessoaContato").AsInteger(), 1);
}

TEST_F(PessoaBanco, TheDocumentMustBeValidForTheKindOfPersonAndUnusedByCurrentPeople)
{
    // NovaPessoa's third argument differs among these three people. Only the case reusing person
    // 22's document posts, per the message below.
    NovaPessoa(20, "LOCAL", 2, "52998224725");
    NovaPessoa(21, "IMPORTADA", 1, "11222333000181");
    NovaPessoa(22, "DE OUTRA IMPORTACAO", 0, "11144477735");
    const struct
    {
        const char *Tipo, *Documento;
        // Mensagem is compared as a prefix, so "CPF inválido: " matches whatever detail follows
        // it.
        QString Mensagem;  // its beginning; empty: posted
    } casos[] = {
        {"Física", "11.222.333/0001-81", QStringLiteral("CPF inválido: ")},
        {"Jurídica", "529.982.247-25", QStringLiteral("CNPJ inválido: ")},
        {"Física", "529.982.247-25", DuplicacaoDe("CPF/CNPJ", "Clientes")},
        {"Jurídica", "11222333000181", DuplicacaoDe("CPF/CNPJ", "Clientes")},
        {"Física", "111.444.777-35", QString()},
    };
    int gravados = 0;
    for (const auto &c : casos) {
        Incluir([&](TFormPessoaEdit &f) {
            // The document strings are plain ASCII, read as Latin-1. Tipo is read as UTF-8 for
            // "Física".
            PreencherPessoa(f, "NOVA", QString::fromUtf8(c.Tipo), QString::fromLatin1(c.Documento));
            const QString mensagem = ErrorOf([&] { f.dsPrincipal()->Post(); });
            // The prefix check alone accepts any message when the expected one is empty. The next
            // line adds that a message appears exactly when one is expected.
            EXPECT_EQ(mensagem.left(c.Mensagem.size()), c.Mensagem) << mensagem.toStdString();
            EXPECT_EQ(mensagem.isEmpty(), c.Mensagem.isEmpty()) << mensagem.toStdString();
            if (!c.Mensagem.isEmpty()) {
                EXPECT_EQ(f.dsPrincipal()->State(), dsInsert);
                EXPECT_EQ(Texto(f.dsPrincipal(), "Nome"), "NOVA");
            } else {
                ++gravados;
            }
        });
    }
    // Only the last case posts. After it, document 11144477735 is held twice: by person 22 and by
    // the new person.
    EXPECT_EQ(gravados, 1) << "a person missing from the latest import does not hold its document";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE CPF_CNPJ = '11144477735'").AsInteger(), 2);
}

TEST_F(PessoaBanco, ADateInTheFutureIsRefusedOnlyWhenThePersonIsPosted)
{
    NovaPessoa(20, "FUTURO", 2, "52998224725");
    // Tomorrow by the program's own notion of today.
    const QDate amanha = ExToday().addDays(1);
    Alterar(20, [&](TFormPessoaEdit &f) {
        TExMetaDataSet *p = f.dsPrincipal();
        p->Edit();
        // The future date is accepted as typed. The refusal comes only when the person is posted.
        p->FieldByName("DataInicio")->SetText(ExDateToStr(amanha));  // taken as typed
        EXPECT_EQ(p->FieldByName("DataInicio")->AsDate(), amanha);
        EXPECT_EQ(ErrorOf([&] { p->Post(); }), "Data de nascimento/fundação maior do que a data atual.");
        // The refused post leaves the person in edit with tomorrow still in the field. Typing
        // today then lets the post through.
        EXPECT_EQ(p->State(), dsEdit);
        EXPECT_EQ(p->FieldByName("DataInicio")->AsDate(), amanha);
        p->FieldByName("DataInicio")->SetText(ExDateToStr(ExToday()));
        p->Post();
    });
    // The stored date is read as text and compared with today in the program's SQL date form.
    EXPECT_EQ(Scalar("SELECT CAST(DataInicio AS VARCHAR(10)) FROM Pessoa WHERE Id = 20").AsString(),
              DateToSQL(ExToday(), false));
}

// Every change, insert and delete of a locked customer, of the person and of its
// sub-records, and the searches, fail with the lock's message and write nothing.
TEST_F(PessoaBanco, ACustomerImportedExportedOrGoneRefusesEveryChange)
{
    // Customer 30 is exported and 31 is deleted later. Customer 1 is expected to refuse as
    // imported.
    NovaPessoa(30, "EXPORTADO", 2, "52998224725");
    Exportada(30);
    NovaPessoa(31, "SUMIRA", 2);
    // Each locked customer gets a phone and an internet row, so the phone edit and delete have a
    // row to act on.
    for (qint64 id : {1, 30, 31}) {
        Telefone(id, 1, "(48) 3333-0000");
        Internet(id, 1, 2, "www.site.com.br");
    }
    // Snapshot of every person's name and code, every phone number and the internet row count. It
    // is compared after the actions to show nothing was written.
    const auto antes = [&] {
        return Scalar("SELECT LIST(Nome || Codigo) FROM Pessoa").AsString() + "|" +
               Scalar("SELECT LIST(Numero) FROM PessoaTelefone").AsString() + "|" +
               Scalar("SELECT COUNT(*) FROM PessoaInternet").AsString();
    };
    const struct
    {
        qint64 Id;
        QString Mensagem;
    } casos[] = {{1, kPessoaImportada}, {30, kPessoaExportada}, {31, kPessoaAlterada}};
    for (const auto &c : casos) {
        Alterar(c.Id, [&](TFormPessoaEdit &f) {
            // Customer 31 is deleted on another connection after its window opened. The window
            // still shows it, but every action must find it gone.
            if (c.Id == 31) {
                auto outra = OutraConexao();
                Exec(*outra, "DELETE FROM Pessoa WHERE Id = 31");
            }
            const QString gravado = antes();
            TExMetaDataSet *p = f.dsPrincipal();
            TExMetaDataSet *t = f.dsPessoaTelefone();
            // Actions on the person, its sub-records and the three search buttons. Each one must
            // throw the case's message.
            const std::pair<const char *, std::function<void()>> acoes[] = {
                {"edit", [&] { p->Edit(); }},
                {"delete", [&] { p->Delete(); }},
                {"phone edit", [&] { t->Edit(); }},
                {"phone insert", [&] { t->Append(); }},
                {"phone delete", [&] { t->Delete(); }},
                {"internet insert", [&] { f.dsPessoaInternet()->Append(); }},
                {"physical data", [&] { f.dsPessoaFisica()->Edit(); }},
                {"customer data", [&] { f.dsPessoaCliente()->Append(); }},
                {"group search", [&] { f.edtGrupoPessoa_CodigoButtonClick(); }},
                {"place search", [&] { f.edtLocalidade_CodigoButtonClick(); }},
                {"profession search", [&] { f.edtPessoaFisica_Profissao_CodigoButtonClick(); }},
            };
            // Answers the delete's confirmation with yes, so the deletes go on past it.
            MessageBoxRecorder sim(mrYes);  // the delete's confirmation
            for (const auto &[nome, acao] : acoes) {
                EXPECT_EQ(ErrorOf(acao), c.Mensagem) << c.Id << " " << nome;
                // After each refusal, neither the person nor its phones is left editing.
                EXPECT_EQ(p->State(), dsBrowse) << nome;
                EXPECT_EQ(t->State(), dsBrowse) << nome;
            }
            EXPECT_EQ(antes(), gravado);
        });
    }
}

TEST_F(PessoaBanco, AChangeStartedBeforeTheCustomerWasLockedElsewhereIsRefusedAtThePostAndKept)
{
    NovaPessoa(20, "LOCAL", 2, "52998224725");
    const struct
    {
        const char *Outro;
        QString Mensagem;
    } casos[] = {
        {"UPDATE Pessoa SET Importado = 1 WHERE Id = 20", kPessoaImportada},
        {"INSERT INTO ExportacaoPessoa (Exportacao_Id, Pessoa_Id) VALUES (1, 20)", kPessoaExportada},
        {"DELETE FROM Pessoa WHERE Id = 20", kPessoaAlterada},
    };
    // Export 1, which the exported case's ExportacaoPessoa row points to.
    Exec("INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (1, CURRENT_DATE, CURRENT_TIME)");
    for (const auto &c : casos) {
        // For each case, the edit starts first. The other connection then locks or deletes the
        // customer, and only then is the post tried.
        Alterar(20, [&](TFormPessoaEdit &f) {
            TExMetaDataSet *p = f.dsPrincipal();
            p->Edit();
            p->FieldByName("Nome")->SetText("NOVO NOME");
            {
                // The other connection lives in its own block, so it ends before the post.
                auto outra = OutraConexao();
                Exec(*outra, QString::fromLatin1(c.Outro));
            }
            EXPECT_EQ(ErrorOf([&] { p->Post(); }), c.Mensagem);
            EXPECT_EQ(p->State(), dsEdit);
            EXPECT_EQ(Texto(p, "Nome"), "NOVO NOME");
        });
        // Nothing was written. The export link and Importado are then reset for the next case. The
        // delete case comes last, because nothing restores the row.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE Nome = 'NOVO NOME'").AsInteger(), 0);
        Exec("DELETE FROM ExportacaoPessoa");
        Exec("UPDATE Pessoa SET Importado = 2 WHERE Id = 20");
    }
}

TEST_F(PessoaBanco, ACustomerGoneBeforeTheWindowOpensIsNotOpened)
{
    NovaPessoa(20, "SUMIU", 2);
    // The list is placed on customer 20, which is then deleted before AlterarPessoa runs.
    lista->Locate("Id", {20});
    Exec("DELETE FROM Pessoa WHERE Id = 20");
    int janelas = 0;
    // Counts every dialog shown and cancels it. Zero means the window never opened.
    const ModalAnswer resposta([&](QDialog &) {
        ++janelas;
        return int(mrCancel);
    });
    EXPECT_EQ(ErrorOf([&] { TFormPessoaEdit::AlterarPessoa(lista.get()); }), kPessoaAlterada);
    EXPECT_EQ(janelas, 0);
}

TEST_F(PessoaBanco, ANewCustomerNeedsTheSettingThatAllowsRegistering)
{
    // With registering switched off, including is refused before any window opens. Changing an
    // existing customer still opens one, as the last check shows.
    ConfigGlobal().SetClienteCadastrar(false);
    int janelas = 0;
    const ModalAnswer resposta([&](QDialog &) {
        ++janelas;
        return int(mrCancel);
    });
    EXPECT_EQ(ErrorOf([&] { TFormPessoaEdit::IncluirPessoa(lista.get()); }), "Operação não permitida.");
    EXPECT_EQ(janelas, 0);
    NovaPessoa(20, "EXISTENTE", 2);
    lista->Locate("Id", {20});
    TFormPessoaEdit::AlterarPessoa(lista.get());
    EXPECT_EQ(janelas, 1) << "changing one stays allowed";
}

// The internet-row rule on its own, with no database. It gives the resolved Tipo and the error.
TEST(PessoaRegras, TheInternetRowsTypeFollowsItsAddress)
{
    const struct
    {
        short Tipo;
        const char *Endereco;
        short Resultado;
        TTipoInternetPost::TErro Erro;
    } casos[] = {
        {0, "ana@x.com.br", 1, TTipoInternetPost::Nenhum},
        {2, "ana@x.com.br", 1, TTipoInternetPost::Nenhum},
        {0, "www.x.com.br", 2, TTipoInternetPost::Nenhum},
        {0, "Http://x.com.br", 2, TTipoInternetPost::Nenhum},
        {0, "x.com.br", 0, TTipoInternetPost::SemTipo},
        {1, "x.com.br", 0, TTipoInternetPost::EnderecoInvalido},
        {1, "ana@", 0, TTipoInternetPost::EnderecoInvalido},
        {2, "x.com.br", 2, TTipoInternetPost::Nenhum},
    };
    for (const auto &c : casos) {
        const TTipoInternetPost t = TipoInternetPost(c.Tipo, QString::fromLatin1(c.Endereco));
        EXPECT_EQ(t.Tipo, c.Resultado) << c.Endereco;
        EXPECT_EQ(t.Erro, c.Erro) << c.Endereco;
    }
}

TEST(PessoaRegras, OnlyWebAddressesOpenAndASecureOneStaysSecure)
{
    const struct
    {
        const char *Endereco, *Aberto;  // empty: refused
    } casos[] = {
        {"www.loja.com.br", "http://www.loja.com.br"},
        {" loja.com.br/contato ", "http://loja.com.br/contato"},
        {"https://loja.com.br", "https://loja.com.br"},
        {"HTTP://loja.com.br", "http://loja.com.br"},
        {"www.x.com.br/?volta=https://y", "http://www.x.com.br/?volta=https://y"},
        {"file:///etc/passwd", ""},
        {"ftp://loja.com.br", ""},
        {"javascript://alert(1)", ""},
        {"http://", ""},
        {"", ""},
    };
    for (const auto &c : casos) {
        const QString endereco = QString::fromLatin1(c.Endereco);
        // An empty Aberto means the address must be refused, with the message naming it untrimmed.
        if (*c.Aberto)
            EXPECT_EQ(EnderecoSite(endereco), QString::fromLatin1(c.Aberto));
        else
            EXPECT_EQ(ErrorOf([&] { EnderecoSite(endereco); }),
                      QStringLiteral("Endereço de site inválido: %1").arg(endereco));
    }
}
