#pragma once

#include "ExCurrency.h"
#include "ExMetaDataSet.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "VendasFixture.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>

class TFormPedidoEdit;

// Money in failure messages as its text.
inline void PrintTo(const Currency &value, std::ostream *os)
{
    *os << value.ToString().toStdString();
}
class TExDatabaseLaz;
class TDataSet;
class TField;

// The seeded sales database with a salesperson (Pessoa 50, "VENDEDORA RITA"), the cloud
// service on a local server and, in place of the order list, a data set of the orders. The order window opens through
// IncluirPedido / AlterarPedido and is shown while a test works on it.
class PedidoTest : public VendasTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    using TAcao = std::function<void(TFormPedidoEdit &)>;
    // Opens a new order, runs Acao on the shown window, then closes it: with Fechar,
    // answering No to the save question, unless Acao closed it already.
    void Incluir(const TAcao &acao);
    // The same for the order that is current in the list.
    void Alterar(const TAcao &acao);
    // Other modal windows (searches, dialogs) are answered by this while it is set.
    std::function<int(QDialog &)> Dialogos;

    // An order written straight to the database, Confirmado 2; items (code, quantity,
    // price, discount) go in as written. The list is read again on it.
    qint64 NovoPedido(const QList<QStringList> &itens = {}, qint64 clienteId = 1);
    // Appends an item through the window's data set, each value typed as text (an
    // empty one is left alone), and posts it.
    static void DigitarItem(TFormPedidoEdit &f, const QString &codigo, const QString &qtd = {},
                            const QString &preco = {}, const QString &descto = {});
    // A second connection to the same database.
    std::unique_ptr<TExDatabaseLaz> OutraConexao();
    // "SemDescto|TotalVenda" of an item, "QtdItem|TotalDescto|TotalVenda" of an order,
    // as the database holds them.
    QString ItemGravado(qint64 itemId);
    QString TotaisGravados(qint64 pedidoId);

    static TField *Campo(TDataSet *ds, const char *nome);
    static QString Texto(TDataSet *ds, const char *nome);

    std::unique_ptr<TExMetaDataSet> lista;
    // The cloud service, on a local server: "estado" of its answer (1 serves this device).
    TestHttpServer nuvem{TestHttpServer::Tls};
    std::atomic<int> estadoNuvem = 0;

private:
    void Abrir(bool incluir, const TAcao &acao);
};
