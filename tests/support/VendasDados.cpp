/*
 * Seeds the data module's database for sales tests, then sets the global price decimals and
 * region. The seed covers countries, states, localities, professions, customer groups, people,
 * products, price tables, one per-product price and two promotions. The local settings store is
 * released in both SetUp and TearDown, so no test inherits another's.
 */
#include "VendasDados.h"

#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"

void VendasDadosTest::SetUp()
{
    // The base fixture goes first, since the rows below are written through it.
    DataModuleTest::SetUp();
    LiberarConfigLocal();  // the per-computer store of this test's program folder
    // CURRENT_DATE is left for the database to evaluate at insert time, so the promotion windows
    // sit around whatever day the test runs.
    const QString hoje = QStringLiteral("CURRENT_DATE");
    // People 4 and 5 share Codigo 103, giving two rows for one code.
    const QStringList linhas{
        "INSERT INTO Pais VALUES (1, 'pa1', '1', 'BRASIL', 1)",
        "INSERT INTO UF VALUES (1, 'uf1', '42', 'SANTA CATARINA', 'SC', 1, 1)",
        "INSERT INTO UF VALUES (2, 'uf2', '35', 'SAO PAULO', 'SP', 1, 1)",
        "INSERT INTO Localidade VALUES (1, 'lo1', 4216, 'SAO JOSE', 1, 1)",
        "INSERT INTO Localidade VALUES (2, 'lo2', 3550, 'SAO PAULO', 2, 1)",
        "INSERT INTO Localidade VALUES (3, 'lo3', 9999, 'EXTINTA', 1, 0)",
        "INSERT INTO Profissao VALUES (1, 'pf1', 10, 'MEDICO', 1)",
        "INSERT INTO Profissao VALUES (2, 'pf2', 11, 'FERREIRO', 0)",
        "INSERT INTO GrupoPessoa VALUES (1, 'gp1', 5, 'VAREJO', 2)",
        "INSERT INTO GrupoPessoa VALUES (2, 'gp2', 6, 'ANTIGO', 0)",
        "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, Cliente, Logradouro, NumImovel, Bairro, Localidade_Id, "
        "Aviso, Importado) VALUES (1, 100, 'pe1', 'ANA', 'ANINHA', 1, 'RUA A', '10', 'CENTRO', 1, NULL, 1)",
        "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, Cliente, Localidade_Id, Aviso, Importado) "
        "VALUES (2, 101, 'pe2', 'BETO', 'B', 1, 2, 'Cobrar antes', 2)",
        "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (3, 102, 'pe3', 'VELHO', 1, 0)",
        "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (4, 103, 'pe4', 'DUPLO A', 1, 1)",
        "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (5, 103, 'pe5', 'DUPLO B', 1, 2)",
        "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (6, 104, 'pe6', 'FORNECEDOR', 2, 1)",
        "INSERT INTO TabelaPreco VALUES (1, 'tp1', 1, 'A VISTA', 1, 1)",
        "INSERT INTO TabelaPreco VALUES (2, 'tp2', 2, 'PRAZO', 1.1, 1)",
        "INSERT INTO TabelaPreco VALUES (3, 'tp3', 3, 'VELHA', 2, 0)",
        "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoCusto, PrecoVenda, Aviso, Importado) "
        "VALUES (1, 'pr1', 'P1', 'CANETA', 5.1234, 10, NULL, 1)",
        "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoCusto, PrecoVenda, Aviso, Importado) "
        "VALUES (2, 'pr2', 'P2', 'VASO', 8, 20, 'Produto frágil', 1)",
        "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoCusto, PrecoVenda, Aviso, Importado) "
        "VALUES (3, 'pr3', 'P3', 'SUMIDO', 1, 30, NULL, 0)",
        "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoCusto, PrecoVenda, Aviso, Importado) "
        "VALUES (4, 'pr4', 'P4', 'LAPIS', 1, 10, NULL, 1)",
        "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoCusto, PrecoVenda, Aviso, Importado) "
        "VALUES (5, 'pr5', 'P5', 'BORRACHA', 1, 10.333, NULL, 1)",
        // P1 costs 5 % more in table 2 than the table's own coefficient would say.
        "INSERT INTO TabelaPrecoProd VALUES (1, 2, 1, 1.05, 1)",
        // P2: 10 % off in table 2 until tomorrow; P4: half price that ended yesterday.
        "INSERT INTO Promocao VALUES (1, 2, 2, 0.9, " + hoje + " - 1, " + hoje + " + 1, 1)",
        "INSERT INTO Promocao VALUES (2, 2, 4, 0.5, " + hoje + " - 10, " + hoje + " - 1, 1)",
    };
    // Each statement runs on its own, in the order listed.
    for (const QString &sql : linhas)
        Exec(sql);
    // Two decimals for sale and cost prices, fewer than P1's cost 5.1234 and P5's price 10.333
    // hold.
    ConfigGlobal().SetPrecoVendaDec(2);
    ConfigGlobal().SetPrecoCustoDec(2);
    ConfigGlobal().SetRegiao(1);
}

void VendasDadosTest::TearDown()
{
    // The store is released before the base teardown, the reverse of SetUp's order, so the next
    // test starts without it.
    LiberarConfigLocal();
    DataModuleTest::TearDown();
}
