/*
 * Prepares and undoes the ground for the order tests: the base sales fixture, a local cloud server
 * that answers with the current value of estadoNuvem, salesperson 50 with discount and price
 * settings, and a metadata data set over Pedido that takes the place of the order list. Incluir
 * and Alterar both go through Abrir, which opens the order window on that data set and runs the
 * test's action in it. NovoPedido writes an order and its items straight to the database, then
 * reads the list again and makes the new order current, so a following Alterar opens it. TearDown
 * takes these down again.
 */
#include "PedidoFixture.h"

#include "DbField.h"
#include "ExDataSetUtil.h"
#include "ExDatabaseLaz.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "JanelaEdicaoModal.h"
#include "NuvemLocal.h"
#include "TestDatabase.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uFormPedidoEdit.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

void PedidoTest::SetUp()
{
    VendasTest::SetUp();
    // An ASSERT in SetUp ends the test here, so nothing runs against an installation that was
    // never pointed at the local server.
    ASSERT_TRUE(ApontarNuvem(m_dir.File(QStringLiteral("Config/Instalacao.ini")), nuvem));
    // The value is read with load() on each request, so a test can change estadoNuvem between
    // requests; with estadoNuvem at 1 the body is {"estado":1}.
    nuvem.SetHandler([this](const TestHttpRequest &) {
        return TestHttpResponse::Ok(QStringLiteral("{\"estado\":%1}").arg(estadoNuvem.load()).toUtf8());
    });
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (50, 500, 'pe50', 'VENDEDORA RITA', 2, 1)");
    TConfigGlobal &config = ConfigGlobal();
    config.SetVendedor_Id(50);
    config.SetPercDesctoDec(2);
    config.SetPercDesctoMax(Currency::FromInt(100));
    config.SetPedidoAlterarData(true);
    config.SetPedidoAltPrecoMenor(true);
    config.SetPedidoAltPrecoMaior(true);
    // The list has only three fields: Id is the key, and Confirmado and TotalVenda are read-only;
    // TotalVenda is BCD and the other two are integers.
    lista = std::make_unique<TExMetaDataSet>();
    lista->SetDatabase(DM->Database());
    TExMetadata &m = lista->Metadata();
    m.SetTableName(QStringLiteral("Pedido"));
    m.SetOrder(QStringLiteral("Pedido.Id"));
    for (const char *nome : {"Id", "Confirmado", "TotalVenda"}) {
        TExMetaField &f = m.AddField();
        f.SetFieldName(QString::fromLatin1(nome));
        f.SetOrigin(QStringLiteral("Pedido.") + QString::fromLatin1(nome));
        f.SetDataType(QByteArray(nome) == "TotalVenda" ? TExFieldType::ftBCD : TExFieldType::ftInteger);
        f.SetFlags(QByteArray(nome) == "Id" ? TExMetaFieldFlags(ffKey) : TExMetaFieldFlags(ffReadOnly));
    }
    lista->Open();
}

void PedidoTest::TearDown()
{
    // The list is released first because it holds the database that the base fixture's TearDown
    // closes last; the installation file is removed and read again so that the local server's
    // address does not reach the next test.
    lista.reset();
    nuvem.SetHandler(nullptr);
    QFile::remove(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
    RecarregarInstalacao();
    ExSetTrustedCAFile(QString());
    VendasTest::TearDown();
}

void PedidoTest::Incluir(const TAcao &acao)
{
    Abrir(true, acao);
}

void PedidoTest::Alterar(const TAcao &acao)
{
    Abrir(false, acao);
}

void PedidoTest::Abrir(bool incluir, const TAcao &acao)
{
    AbrirJanelaEdicao<TFormPedidoEdit>(
        [&] {
            // The flag alone chooses between a new order and the order that is current in lista;
            // both calls get the same list.
            if (incluir)
                TFormPedidoEdit::IncluirPedido(lista.get());
            else
                TFormPedidoEdit::AlterarPedido(lista.get());
        },
        acao, Dialogos,
        [](TFormPedidoEdit &f) { return QList<TDataSet *>{f.dsPedidoItem(), f.dsPrincipal()}; });
}

qint64 PedidoTest::NovoPedido(const QList<QStringList> &itens, qint64 clienteId)
{
    // The id is taken from the sequence before the insert, so the order's UUID is built from it:
    // id 7 gives 'ped7'.
    const qint64 id = Scalar("SELECT NEXT VALUE FOR SQ_Pedido_Id FROM RDB$DATABASE").AsLargeInt();
    Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, TabelaPreco_Id, Vendedor_Id, Cliente_Id, Confirmado) "
         "VALUES (?, ?, CURRENT_DATE, 1, 50, ?, 2)",
         {id, QStringLiteral("ped%1").arg(id), clienteId});
    // Each item is (code, quantity, price, discount), and value() gives an empty string for a
    // missing entry; because the insert selects from Produto by code, a code with no product
    // inserts no row and raises no error.
    for (const QStringList &i : itens)
        Exec("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
             "SELECT ?, Id, CAST(? AS NUMERIC(18,4)), CAST(? AS NUMERIC(18,4)), CAST(? AS NUMERIC(18,4)) "
             "FROM Produto WHERE Codigo = ?",
             {id, i.value(1), i.value(2), i.value(3), i.value(0)});
    // RefreshAll brings the new order into the list, and Locate makes it current, which is what
    // Alterar opens.
    lista->RefreshAll();
    lista->Locate(QStringLiteral("Id"), {id});
    return id;
}

void PedidoTest::DigitarItem(TFormPedidoEdit &f, const QString &codigo, const QString &qtd, const QString &preco,
                             const QString &descto)
{
    TExMetaDataSet *ds = f.dsPedidoItem();
    // Each value goes through SetText as if it were typed, so the field's own text conversion and
    // checks run; a field whose text is empty keeps what Append gave it.
    ds->Append();
    ds->FieldByName(QStringLiteral("Produto_Codigo"))->SetText(codigo);
    if (!qtd.isEmpty())
        ds->FieldByName(QStringLiteral("Qtd"))->SetText(qtd);
    if (!preco.isEmpty())
        ds->FieldByName(QStringLiteral("PrecoVenda"))->SetText(preco);
    if (!descto.isEmpty())
        ds->FieldByName(QStringLiteral("PercDescto"))->SetText(descto);
    ds->Post();
}

std::unique_ptr<TExDatabaseLaz> PedidoTest::OutraConexao()
{
    return NewTestConnection(DatabasePath());
}

QString PedidoTest::ItemGravado(qint64 itemId)
{
    // Both values come joined by '|' in a single string from the database, not from the window's
    // data set.
    return Scalar("SELECT SemDescto || '|' || TotalVenda FROM PedidoItem WHERE Id = ?", {itemId}).AsString();
}

QString PedidoTest::TotaisGravados(qint64 pedidoId)
{
    return Scalar("SELECT QtdItem || '|' || TotalDescto || '|' || TotalVenda FROM Pedido WHERE Id = ?", {pedidoId})
        .AsString();
}

TField *PedidoTest::Campo(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QString::fromLatin1(nome));
}

QString PedidoTest::Texto(TDataSet *ds, const char *nome)
{
    return Campo(ds, nome)->AsString();
}
