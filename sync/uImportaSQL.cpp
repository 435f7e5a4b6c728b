/*
 * Builds, on the first call, a static list of the tables the import writes from their own rows
 * alone. Each entry holds the container's name, a label for messages and a Firebird UPDATE OR
 * INSERT statement keyed by UUID. Every call returns a reference to that same list.
 */
#include "uImportaSQL.h"

const QList<TTabelaSimples> &TabelasSimples()
{
    // A function-local static is built once, and in a thread-safe way. The reference returned
    // lives as long as the program. Pais comes before UF, and UF before Localidade, whose
    // statements bind Pais_Id and UF_Id, so walking the list in order writes each referenced row
    // before the rows that name it.
    static const QList<TTabelaSimples> tabelas = {
        {QStringLiteral("TabelaPais"), QStringLiteral("País"),
         QStringLiteral("UPDATE OR INSERT INTO Pais(  UUID, Codigo, Nome, Importado) VALUES(  :UUID, :Codigo, :Nome, "
                        ":Importado) MATCHING(UUID)")},
        {QStringLiteral("TabelaUF"), QStringLiteral("UF"),
         QStringLiteral("UPDATE OR INSERT INTO UF(  UUID, Codigo, Nome, Sigla, Pais_Id, Importado) VALUES(  :UUID, "
                        ":Codigo, :Nome, :Sigla, :Pais_Id, :Importado) MATCHING(UUID)")},
        {QStringLiteral("TabelaLocalidade"), QStringLiteral("Localidade"),
         QStringLiteral("UPDATE OR INSERT INTO Localidade(  UUID, Codigo, Nome, UF_Id, Importado) VALUES(  :UUID, "
                        ":Codigo, :Nome, :UF_Id, :Importado) MATCHING(UUID)")},
        {QStringLiteral("TabelaProfissao"), QStringLiteral("Profissão"),
         QStringLiteral("UPDATE OR INSERT INTO Profissao(  UUID, Codigo, Nome, Importado) VALUES(  :UUID, :Codigo, "
                        ":Nome, :Importado) MATCHING(UUID)")},
        {QStringLiteral("TabelaGrupoPessoa"), QStringLiteral("Grupo pessoa"),
         QStringLiteral("UPDATE OR INSERT INTO GrupoPessoa(  UUID, Codigo, Nome, Importado) VALUES(   :UUID, :Codigo, "
                        ":Nome, :Importado) MATCHING(UUID)")},
        {QStringLiteral("TabelaTabelaPreco"), QStringLiteral("Tabela de preço"),
         QStringLiteral("UPDATE OR INSERT INTO TabelaPreco(  UUID, Codigo, Nome, Coeficiente, Importado) VALUES(  "
                        ":UUID, :Codigo, :Nome, :Coeficiente, :Importado) MATCHING(UUID)")},
        {QStringLiteral("TabelaFabricante"), QStringLiteral("Fabricante"),
         QStringLiteral("UPDATE OR INSERT INTO Fabricante(  UUID, Codigo, Nome, Importado) VALUES(  :UUID, :Codigo, "
                        ":Nome, :Importado) MATCHING(UUID)")},
        {QStringLiteral("TabelaGrupoProduto"), QStringLiteral("Grupo produto"),
         QStringLiteral("UPDATE OR INSERT INTO GrupoProduto(  UUID, Codigo, Nome, Importado) VALUES(  :UUID, "
                        ":Codigo, :Nome, :Importado) MATCHING(UUID)")},
    };
    return tabelas;
}

