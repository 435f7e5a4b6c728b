/*
 * Gives the customer-window tests a list to open the window from and a way to seed and read back a
 * person's rows. SetUp builds on VendasTest, turns customer registration on, moves the person key
 * generator past the seeded keys and opens `lista`, a data set over Pessoa whose only field is the
 * key Id, in Id order. Incluir and Alterar both go through Abrir, which opens TFormPessoaEdit in
 * insert or edit mode against `lista` and answers other modal windows through Dialogos.
 * NovaPessoa, Telefone, Internet and Exportada write straight to the database, and only NovaPessoa
 * reads `lista` again. Linhas and Texto turn stored rows and fields into text that a test can
 * compare.
 */
#include "PessoaFixture.h"

#include "DbField.h"
#include "ExDataSetUtil.h"
#include "ExDatabaseLaz.h"
#include "JanelaEdicaoModal.h"
#include "SeamOverrides.h"
#include "TestDatabase.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uFormPessoaEdit.h"

#include <QTest>
#include <gtest/gtest.h>

void PessoaTest::SetUp()
{
    VendasTest::SetUp();
    ConfigGlobal().SetClienteCadastrar(true);
    // The seeded people took their keys by hand; the generator goes past them.
    Exec("ALTER SEQUENCE SQ_Pessoa_Id RESTART WITH 1000");
    // The data set has a single key field, Id, so Locate in Alterar can search it; the metadata
    // must be complete before Open is called.
    lista = std::make_unique<TExMetaDataSet>();
    lista->SetDatabase(DM->Database());
    TExMetadata &m = lista->Metadata();
    m.SetTableName(QStringLiteral("Pessoa"));
    m.SetOrder(QStringLiteral("Pessoa.Id"));
    TExMetaField &f = m.AddField();
    f.SetFieldName(QStringLiteral("Id"));
    f.SetOrigin(QStringLiteral("Pessoa.Id"));
    f.SetDataType(TExFieldType::ftInteger);
    f.SetFlags(TExMetaFieldFlags(ffKey));
    lista->Open();
}

void PessoaTest::TearDown()
{
    // The data set was opened on DM->Database(), so it is released before the base fixture tears
    // down.
    lista.reset();
    VendasTest::TearDown();
}

void PessoaTest::Incluir(const TAcao &acao)
{
    Abrir(true, acao);
}

void PessoaTest::Alterar(qint64 id, const TAcao &acao)
{
    // RefreshAll makes rows inserted by Exec after Open visible to Locate; if Locate fails,
    // ASSERT_TRUE returns from Alterar before any window opens.
    lista->RefreshAll();
    ASSERT_TRUE(lista->Locate(QStringLiteral("Id"), {id})) << id;
    Abrir(false, acao);
}

void PessoaTest::Abrir(bool incluir, const TAcao &acao)
{
    // Both lambdas capture by reference and run inside AbrirJanelaEdicao; the last one hands over
    // the window's sub-record data sets, with dsPrincipal at the end.
    AbrirJanelaEdicao<TFormPessoaEdit>(
        [&] {
            if (incluir)
                TFormPessoaEdit::IncluirPessoa(lista.get());
            else
                TFormPessoaEdit::AlterarPessoa(lista.get());
        },
        acao, Dialogos,
        [](TFormPessoaEdit &f) {
            return QList<TDataSet *>{f.dsPessoaTelefone(), f.dsPessoaInternet(), f.dsPessoaContato(),
                                     f.dsPessoaRef(),      f.dsPessoaFisica(),   f.dsPessoaCliente(),
                                     f.dsPrincipal()};
        });
}

void PessoaTest::NovaPessoa(qint64 id, const QString &nome, int importado, const QString &cpfCnpj)
{
    // Codigo and UUID are derived from the id, e.g. id 3 gives Codigo 1003 and UUID "pe3"; an
    // empty cpfCnpj is passed as a default TExValue rather than as an empty string.
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, TipoPessoa, CPF_CNPJ, Cliente, DataCad, Importado) "
         "VALUES (?, ?, ?, ?, 1, ?, 1, CURRENT_DATE, ?)",
         {id, id + 1000, QStringLiteral("pe%1").arg(id), nome, cpfCnpj.isEmpty() ? TExValue() : TExValue(cpfCnpj),
          importado});
    lista->RefreshAll();
}

void PessoaTest::Telefone(qint64 pessoaId, int ordem, const QString &numero)
{
    Exec("INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero) VALUES (?, ?, ?)", {pessoaId, ordem, numero});
}

void PessoaTest::Internet(qint64 pessoaId, int ordem, int tipo, const QString &endereco)
{
    Exec("INSERT INTO PessoaInternet (Pessoa_Id, Ordem, Tipo, Endereco) VALUES (?, ?, ?, ?)",
         {pessoaId, ordem, tipo, endereco});
}

void PessoaTest::Exportada(qint64 pessoaId)
{
    // A single value taken from SQ_Exportacao_Id keys both the export batch and the row that links
    // the person to it.
    const qint64 lote = Scalar("SELECT NEXT VALUE FOR SQ_Exportacao_Id FROM RDB$DATABASE").AsLargeInt();
    Exec("INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (?, CURRENT_DATE, CURRENT_TIME)", {lote});
    Exec("INSERT INTO ExportacaoPessoa (Exportacao_Id, Pessoa_Id) VALUES (?, ?)", {lote, pessoaId});
}

std::unique_ptr<TExDatabaseLaz> PessoaTest::OutraConexao()
{
    auto outra = NewTestConnection(DatabasePath());
    outra->Open();
    return outra;
}

QStringList PessoaTest::Linhas(const QString &tabela, const QString &colunas, qint64 pessoaId)
{
    QStringList linhas;
    // Each trimmed column becomes "name=' || COALESCE(CAST(name AS VARCHAR(60)), '')", joined with
    // a space, so "Ordem, Numero" reads back as "Ordem=1 Numero=(48) 3333-4444" and a NULL leaves
    // nothing after "=".
    const QStringList nomes = colunas.split(QLatin1Char(','));
    QString expressao;
    for (const QString &nome : nomes)
        expressao += (expressao.isEmpty() ? QString() : QStringLiteral(" || ' ' || ")) + QStringLiteral("'") +
                     nome.trimmed() + QStringLiteral("=' || COALESCE(CAST(") + nome.trimmed() + QStringLiteral(" AS VARCHAR(60)), '')");
    // The rows are counted first and then fetched one by one with ROWS i TO i (1-based) in Id
    // order, so the table needs both Id and Pessoa_Id columns.
    const int n = Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Pessoa_Id = ?").arg(tabela), {pessoaId})
                      .AsInteger();
    for (int i = 0; i < n; ++i)
        linhas << Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Pessoa_Id = ? ORDER BY Id ROWS %3 TO %3")
                             .arg(expressao, tabela)
                             .arg(i + 1),
                         {pessoaId})
                      .AsString();
    return linhas;
}

void PessoaTest::Digitar(TDataSet *ds, const QList<std::pair<QString, QString>> &campos)
{
    // Each value goes in through SetText as typed text, and the row is posted only after every
    // field has been set.
    ds->Append();
    for (const auto &[nome, texto] : campos)
        ds->FieldByName(nome)->SetText(texto);
    ds->Post();
}

QString PessoaTest::Texto(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QString::fromLatin1(nome))->AsString();
}
