#pragma once

#include "ExIntercambioEscrita.h"
#include "uExportaPorDono.h"

#include <functional>
#include <memory>

class TExDatabaseLaz;
class TExIBStatement;

// What a batch carried, read from the database as its document is written: the
// batch, the salesperson and the company first, then its people with their details
// and its orders with their items, a person or an order at a time. Each element kind
// is read with one statement for the whole batch, its cursor open beside the others
// of its owners' kind. Lives until the document is written: its rows' columns are
// its own.
class TLeituraExportacao : public TExExportaFonte
{
public:
    // Repintar runs before each person and each order, and every few thousand rows read.
    TLeituraExportacao(TExDatabaseLaz &database, qint64 id, std::function<void()> repintar);
    ~TLeituraExportacao() override;

    // The batch's row, the salesperson and the company, as the database holds them now.
    void LerCabecalho(TExExportaCabecalho &cabecalho);
    bool ProximaPessoa(TExExportaPessoa &pessoa) override;
    bool ProximoPedido(TExExportaPedido &pedido) override;

private:
    // The main rows of one kind (people or orders) in the document's order.
    struct TPrincipal
    {
        std::unique_ptr<TExIBStatement> Comando;
        std::shared_ptr<const TExIntercambioColunas> Colunas;
        bool Aberto = false;
        bool Fim = false;
    };
    bool Proxima(TPrincipal &principal, const QString &sql, TExIntercambioLinha &linha);

    TExDatabaseLaz &m_database;
    qint64 m_id;
    std::function<void()> m_repintar;
    TPrincipal m_pessoas;
    TExportaPorDono m_fisicas, m_clientes, m_telefones, m_internet, m_contatos, m_refs;
    TPrincipal m_pedidos;
    TExportaPorDono m_itens;
};
