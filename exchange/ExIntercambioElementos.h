/*
 * Holds the element names and fixed texts that both sides of the exchange file use, so that the
 * reader and the writer agree on spelling. The writer takes each list as the children of one
 * element, looks each name up among a row's columns and skips the names that the row lacks.
 * kRegistroElementos also drives the registration reader, which stores each child under "Reg" plus
 * its name. That reader picks the child's code page by whether the name is in kRegistroTextoPlano.
 */
#pragma once

#include <QString>
#include <QStringList>

// Element names of the exchange data file shared by the import and the export. The
// lists are in the order the export writes them.

inline const QString kIntercambioRaiz = QStringLiteral("Arquivo");
// The name given to the single entry on writing; reading ignores entry names and takes index 0.
inline const QString kIntercambioEntrada = QStringLiteral("Zelpar.xml");

// The generator's fixed Id, Nome and Plataforma written under Gerador; its Versao comes from the
// export header instead.
inline const QString kGeradorId = QStringLiteral("Zelpar");
inline const QString kGeradorNome = QStringLiteral("Corvalind Zelpar");
inline const QString kGeradorPlataforma = QStringLiteral("Windows");

// The company registration; each child is stored in the per-database setting of the
// same name with the prefix "Reg".
inline const QStringList kRegistroElementos = {
    QStringLiteral("UUID"),       QStringLiteral("Chave"),      QStringLiteral("Nome"),
    QStringLiteral("NomeUsual"),  QStringLiteral("CPF_CNPJ"),   QStringLiteral("IE"),
    QStringLiteral("Logradouro"), QStringLiteral("NumImovel"),  QStringLiteral("CompEndereco"),
    QStringLiteral("Bairro"),     QStringLiteral("CEP"),        QStringLiteral("Localidade"),
    QStringLiteral("UF"),         QStringLiteral("Pais"),       QStringLiteral("Telefone"),
    QStringLiteral("Email"),
};
// The registration children read as plain text; the others are ASCII text.
inline const QStringList kRegistroTextoPlano = {
    QStringLiteral("UUID"), QStringLiteral("Chave"), QStringLiteral("CPF_CNPJ"), QStringLiteral("IE"),
    QStringLiteral("CEP"),
};

// Children of Exportacao, filled from the header's Exportacao row.
inline const QStringList kExportacaoElementos = {
    QStringLiteral("Id"), QStringLiteral("DataReg"), QStringLiteral("HoraReg")};
// Written only when the header carries a Vendedor row.
inline const QStringList kVendedorElementos = {QStringLiteral("UUID"), QStringLiteral("Nome")};

// Children written directly under each Pessoa. TipoPessoa and Cliente here also decide, when equal
// to 1, whether PessoaFisica and PessoaCliente are written.
inline const QStringList kPessoaElementos = {
    QStringLiteral("Id"),           QStringLiteral("UUID"),        QStringLiteral("Nome"),
    QStringLiteral("NomeUsual"),    QStringLiteral("TipoPessoa"),  QStringLiteral("CPF_CNPJ"),
    QStringLiteral("IE"),           QStringLiteral("IM"),          QStringLiteral("DataInicio"),
    QStringLiteral("GrupoPessoa_UUID"), QStringLiteral("Logradouro"), QStringLiteral("NumImovel"),
    QStringLiteral("CompEndereco"), QStringLiteral("Bairro"),      QStringLiteral("CEP"),
    QStringLiteral("Localidade_UUID"), QStringLiteral("Cliente"),  QStringLiteral("DataCad"),
    QStringLiteral("Aviso"),        QStringLiteral("Obs"),
};
// Written under PessoaFisica only when the person's TipoPessoa is 1.
inline const QStringList kPessoaFisicaElementos = {
    QStringLiteral("RG"),       QStringLiteral("Sexo"),    QStringLiteral("Pai"),
    QStringLiteral("Mae"),      QStringLiteral("EstCivil"), QStringLiteral("Conjuge"),
    QStringLiteral("Profissao_UUID"), QStringLiteral("Trabalho"),
};
// Written under PessoaCliente only when the person's Cliente is 1.
inline const QStringList kPessoaClienteElementos = {
    QStringLiteral("TipoImovel"), QStringLiteral("ValorRenda"), QStringLiteral("ValorLimite")};
// Each row of this list and the next three becomes one child element inside its Tabela container.
// A container under which no child is written is left out of the file.
inline const QStringList kPessoaTelefoneElementos = {
    QStringLiteral("Ordem"), QStringLiteral("Numero"), QStringLiteral("Obs")};
inline const QStringList kPessoaInternetElementos = {
    QStringLiteral("Ordem"), QStringLiteral("Tipo"), QStringLiteral("Endereco"), QStringLiteral("Obs")};
inline const QStringList kPessoaContatoElementos = {
    QStringLiteral("Ordem"), QStringLiteral("Nome"), QStringLiteral("Obs")};
// Unlike the three lists before it, references carry no Ordem.
inline const QStringList kPessoaRefElementos = {
    QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Obs")};

// Children written directly under each Pedido, ahead of its TabelaPedidoItem list.
inline const QStringList kPedidoElementos = {
    QStringLiteral("Id"),                QStringLiteral("UUID"),          QStringLiteral("TabelaPreco_UUID"),
    QStringLiteral("Vendedor_UUID"),     QStringLiteral("Vendedor_CPF_CNPJ"), QStringLiteral("Cliente_UUID"),
    QStringLiteral("Cliente_CPF_CNPJ"),  QStringLiteral("DataEmissao"),   QStringLiteral("Obs"),
};
// One PedidoItem is written for each row of the order's Itens.
inline const QStringList kPedidoItemElementos = {
    QStringLiteral("Produto_UUID"), QStringLiteral("Produto_Descricao"), QStringLiteral("Qtd"),
    QStringLiteral("PrecoVenda"),   QStringLiteral("PercDescto"),
};
