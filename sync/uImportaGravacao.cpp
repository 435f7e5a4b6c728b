/*
 * Writes a checked exchange document into the database, inside the transaction the caller opened.
 * Gravar fixes the order: former imports lose their mark, then the registry and configuration are
 * applied. Next come the reference tables, people, price tables, manufacturers, product groups and
 * products, then the salesperson, and last the merge of people who share a document with an
 * imported person. Statements are cached by SQL text and ids by table and UUID for the whole run.
 * The callback given at construction runs between rows and before long statements so the caller
 * can repaint.
 */
#include "uImportaGravacao.h"
#include "uImportaSQL.h"

#include "ExDatabaseError.h"
#include "ExDialogs.h"
#include "ExApplication.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExIntercambio.h"
#include "ExIntercambioLeitura.h"
#include "ExXMLNode.h"
#include "uConfigGlobal.h"
#include "uImportaLinha.h"
#include "uImportaTextos.h"

#include <QRegularExpression>
#include <ibase.h>
#include <limits>

namespace {


const QString kUUID = QStringLiteral("UUID");
// An element ending in this suffix holds the UUID of a row in the table its name starts with.
const QString kSufixoUUID = QStringLiteral("_UUID");

// The tables whose Importado marks the latest import, in the order they are marked.
const QStringList kTabelasImportadas = {
    QStringLiteral("Pais"),        QStringLiteral("UF"),         QStringLiteral("Localidade"),
    QStringLiteral("Profissao"),   QStringLiteral("GrupoPessoa"), QStringLiteral("Pessoa"),
    QStringLiteral("TabelaPreco"), QStringLiteral("Fabricante"),  QStringLiteral("GrupoProduto"),
    QStringLiteral("Produto"),     QStringLiteral("Promocao"),
};

} // namespace

// Returns the first exchange table whose container matches; an unknown name raises instead of
// returning.
const TExIntercambioTabela &Tabela(const QString &container)
{
    for (const TExIntercambioTabela &tabela : TabelasIntercambio()) {
        if (tabela.Container == container)
            return tabela;
    }
    RaiseErrorFmt(QStringLiteral("Tabela desconhecida: %1"), container);
}

// Same search as Tabela, but over the part list passed in, such as a person's or a product's
// parts.
const TExIntercambioTabela &Parte(const QList<TExIntercambioTabela> &partes, const QString &container)
{
    for (const TExIntercambioTabela &parte : partes) {
        if (parte.Container == container)
            return parte;
    }
    RaiseErrorFmt(QStringLiteral("Tabela desconhecida: %1"), container);
}

// The element's text, with an empty string as the default.
QString TextoPlano(const TExXMLNodes &linha, const QString &elemento)
{
    return linha.ReadString(elemento, QString(), true);
}

QString UUIDObrigatorio(const TExXMLNodes &linha)
{
    // Spaces are trimmed before the test, so a UUID of blanks counts as missing.
    const QString uuid = TextoPlano(linha, kUUID).trimmed();
    if (uuid.isEmpty())
        RaiseError(QStringLiteral("O registro não possui UUID."));
    return uuid;
}

// Parses a base-10 code that must fit 32 bits: '42' gives 42; '3000000000' parses but exceeds
// 2147483647 and raises as an invalid Codigo; 'A1' raises as non-numeric.
qint64 CodigoInteiro(const QString &codigo)
{
    bool ok = false;
    const qint64 valor = codigo.toLongLong(&ok, 10);
    if (!ok)
        RaiseErrorFmt(QStringLiteral("'%1' não é um código numérico válido."), ValorCitado(codigo));
    if (valor < std::numeric_limits<qint32>::min() || valor > std::numeric_limits<qint32>::max())
        RaiseValorInvalido(QStringLiteral("Codigo"), codigo);
    return valor;
}

// 'UF_UUID' gives 'UF'; an element without the suffix gives an empty name, which marks a plain
// field.
QString TabelaReferida(const TExIntercambioCampo &campo)
{
    return campo.Elemento.endsWith(kSufixoUUID) ? campo.Elemento.chopped(kSufixoUUID.size()) : QString();
}

// The text also keys the statement cache, so each table gets one prepared lookup for the whole
// import.
QString SQLIdPorUUID(const QString &tabela)
{
    // The table name comes only from the program's own list of tables.
    return QStringLiteral("SELECT Id FROM ") + tabela + QStringLiteral(" WHERE UUID = :UUID");
}

// The lambda runs once, on first use; if Tabela raises there, C++ runs it again on the next call.
// GravarPessoa binds Codigo itself.
const TExIntercambioTabela &CamposPessoa()
{
    // The code is found by the import, not read as a plain field.
    static const TExIntercambioTabela campos = [] {
        TExIntercambioTabela t = Tabela(QStringLiteral("TabelaPessoa"));
        t.Campos.removeIf([](const TExIntercambioCampo &c) { return c.Elemento == QStringLiteral("Codigo"); });
        return t;
    }();
    return campos;
}

namespace {

// Runs a row's statement. The engine says only "string right truncation" of a text
// longer than its column: the error then names the field, the element of the file
// that holds it and the length the column takes.
void Executar(TExIBStatement &comando, const QString &elemento)
{
    try {
        comando.Execute();
    } catch (const EIBDatabaseError &e) {
        if (!e.HasGDSErrorCode(isc_string_truncation))
            throw;
        // Only a text parameter longer than its column's character limit is named; the length is
        // counted in UCS-4 code points, so a character outside the BMP counts once, not twice.
        for (int i = 0; i < comando.ParamCount(); ++i) {
            const TExValue valor = comando.Param(i);
            const int maximo = comando.ParamMaxChars(i);
            if (maximo > 0 && valor.Holds<QString>() && valor.Get<QString>().toUcs4().size() > maximo)
                RaiseErrorFmt(kTextoCampoLongo, comando.ParamName(i), elemento, maximo);
        }
        // No parameter explains the truncation, so the engine's own error passes on.
        throw;
    }
}

// The first column of the first row a one-parameter query gives; NULL when none.
TExValue Primeiro(TExIBStatement &comando, const TExValue &parametro)
{
    comando.SetParam(0, parametro);
    comando.Open();
    // Closing before returning lets the same cached statement be opened again by the next lookup.
    const TExValue valor = comando.Eof() ? TExValue() : comando.Field(0);
    comando.Close();
    return valor;
}

} // namespace

// EntreLinhas is called without a check, so it must hold a target.
TImportaGravacao::TImportaGravacao(TExDatabaseLaz &database, std::function<void()> entreLinhas)
    : m_database(database), m_entreLinhas(std::move(entreLinhas))
{
}

TImportaGravacao::~TImportaGravacao() = default;

// One statement per distinct SQL text, created on first request and reused afterwards. Parameters
// therefore persist between uses, which is why row writers clear them first.
TExIBStatement &TImportaGravacao::Comando(const QString &sql)
{
    std::shared_ptr<TExIBStatement> &comando = m_comandos[sql];
    if (!comando)
        comando = m_database.CreateStatement(sql);
    return *comando;
}

// An empty UUID gives NULL without a query. Results, NULL ones included, are kept per table and
// UUID, so each UUID is queried once per import.
TExValue TImportaGravacao::IdPorUUID(const QString &tabela, const QString &uuid)
{
    if (uuid.isEmpty())
        return {};
    QHash<QString, TExValue> &ids = m_ids[tabela];
    if (const auto it = ids.constFind(uuid); it != ids.constEnd())
        return *it;
    const TExValue id = Primeiro(Comando(SQLIdPorUUID(tabela)), uuid);
    ids.insert(uuid, id);
    return id;
}

void TImportaGravacao::DefinirParametros(TExIBStatement &comando, const TExXMLNodes &linha,
                                         const TExIntercambioTabela &tabela, bool referenciaObrigatoria)
{
    DefinirParametros([&comando](const QString &nome, const TExValue &valor) { comando.SetParamByName(nome, valor); },
                      linha, tabela, referenciaObrigatoria);
}

// A field 'UF_UUID' with a UUID resolves to that UF row's id and binds as 'UF_Id'. Any other field
// binds under its element name with the value read from the row. An unresolved reference binds
// NULL, or raises when ReferenciaObrigatoria.
void TImportaGravacao::DefinirParametros(const TDefinir &definir, const TExXMLNodes &linha,
                                         const TExIntercambioTabela &tabela, bool referenciaObrigatoria)
{
    for (const TExIntercambioCampo &campo : tabela.Campos) {
        if (const QString referida = TabelaReferida(campo); !referida.isEmpty()) {
            const QString uuid = TextoPlano(linha, campo.Elemento).trimmed();
            const TExValue id = IdPorUUID(referida, uuid);
            if (id.IsNull() && referenciaObrigatoria)
                RaiseErrorFmt(QStringLiteral("'%1' não é um valor inteiro válido."), ValorCitado(uuid));
            definir(referida + QStringLiteral("_Id"), id);
        } else {
            definir(campo.Elemento, LerCampoIntercambio(linha, campo));
        }
    }
}

void TImportaGravacao::Gravar(const TExXMLNodes &raiz)
{
    // Runs first: every row still marked Importado = 1 by a former import is set to 0 before this
    // file's rows are written.
    MarcarImportados();
    // The registry and the configuration are written only when the file holds their sections.
    if (raiz.FindNodes(QStringLiteral("Registro"), true))
        GravarRegistro(raiz);
    if (raiz.FindNodes(QStringLiteral("Config"), true))
        GravarConfig(raiz);
    for (const QString &container : {QStringLiteral("TabelaPais"), QStringLiteral("TabelaUF"),
                                     QStringLiteral("TabelaLocalidade"), QStringLiteral("TabelaProfissao"),
                                     QStringLiteral("TabelaGrupoPessoa")})
        GravarTabela(raiz, Tabela(container));
    GravarPessoas(raiz);
    for (const QString &container :
         {QStringLiteral("TabelaTabelaPreco"), QStringLiteral("TabelaFabricante"), QStringLiteral("TabelaGrupoProduto")})
        GravarTabela(raiz, Tabela(container));
    GravarProdutos(raiz);
    if (raiz.FindNodes(QStringLiteral("Vendedor"), true))
        GravarVendedor(raiz);
    // The merge runs last, once every person and the salesperson of the file are written.
    MesclarPessoasDuplicadas();
}

void TImportaGravacao::MarcarImportados()
{
    for (const QString &tabela : kTabelasImportadas) {
        m_entreLinhas();  // each statement touches every row a former import wrote
        // The table name comes only from kTabelasImportadas; each table's text is cached as its
        // own statement.
        TExIBStatement &comando = Comando(QStringLiteral("UPDATE ") + tabela +
                                          QStringLiteral(" SET Importado = 0 WHERE Importado = 1"));
        comando.Execute();
    }
}

void TImportaGravacao::GravarRegistro(const TExXMLNodes &raiz)
{
    TConfigGlobal &config = ConfigGlobal();
    // Each key and value of the file's registry section is stored, in the order the reader gives
    // them.
    for (const auto &[chave, valor] : LerRegistroIntercambio(raiz))
        config.SetReg(chave, valor);
}

void TImportaGravacao::GravarConfig(const TExXMLNodes &raiz)
{
    const TExIntercambioConfig valores = LerConfigIntercambio(raiz);
    TConfigGlobal &config = ConfigGlobal();
    // The password and the company token change only when the file carries them; every other
    // setting is always overwritten with the file's value.
    if (valores.Senha)
        config.SetSenha(*valores.Senha);
    config.SetRegiao(valores.Regiao);
    config.SetPrecoCustoDec(valores.PrecoCustoDec);
    config.SetPrecoVendaDec(valores.PrecoVendaDec);
    config.SetPercDesctoDec(valores.PercDesctoDec);
    config.SetPercDesctoMax(valores.PercDesctoMax);
    config.SetProdutoExibirCusto(valores.ProdutoExibirCusto);
    config.SetClienteCadastrar(valores.ClienteCadastrar);
    config.SetPedidoRodape(valores.PedidoRodape);
    config.SetPedidoAlterarData(valores.PedidoAlterarData);
    config.SetPedidoAltPrecoMenor(valores.PedidoAltPrecoMenor);
    config.SetPedidoAltPrecoMaior(valores.PedidoAltPrecoMaior);
    if (valores.TokenEmpresa)
        config.SetTokenEmpresa(*valores.TokenEmpresa);
}

void TImportaGravacao::GravarTabela(const TExXMLNodes &raiz, const TExIntercambioTabela &tabela)
{
    const QList<const TExXMLNodes *> linhas = LinhasIntercambio(raiz, tabela.Container);
    // An absent or empty container writes nothing.
    if (linhas.isEmpty())
        return;
    // The last matching simple-table entry wins. Each container passed here needs an entry, as the
    // writers below use Simples without a test.
    const TTabelaSimples *simples = nullptr;
    for (const TTabelaSimples &t : TabelasSimples()) {
        if (t.Container == tabela.Container)
            simples = &t;
    }
    // Only a place's state must exist: its column is required by the back office.
    const bool referenciaObrigatoria = tabela.Tabela == QStringLiteral("Localidade");
    // Rows go to EmGrupos with a batch writer and a one-row writer, both using the table's SQL and
    // reference rule.
    EmGrupos(
        linhas, [&](const QList<const TExXMLNodes *> &grupo) {
            return GravarTabelaEmLote(grupo, tabela, simples->SQL, referenciaObrigatoria);
        },
        [&](const TExXMLNodes &linha) { GravarLinhaTabela(linha, tabela, *simples, referenciaObrigatoria); });
}

void TImportaGravacao::GravarLinhaTabela(const TExXMLNodes &linha, const TExIntercambioTabela &tabela,
                                         const TTabelaSimples &simples, bool referenciaObrigatoria)
{
    TExIBStatement &comando = Comando(simples.SQL);
    try {
        // A row without a UUID fails before any parameter is bound.
        UUIDObrigatorio(linha);
        // Clearing keeps any parameter this row does not set from carrying the previous row's
        // value.
        comando.ClearParams();
        DefinirParametros(comando, linha, tabela, referenciaObrigatoria);
        comando.SetParamByName(QStringLiteral("Importado"), kImportado);
        Executar(comando, tabela.Container);
    } catch (const std::exception &e) {
        // Any failure is raised again, naming the table's label, the row's code and name, and the
        // original message.
        RaiseErroLinha(e, kTextoErroTabela, simples.Rotulo, ValorCitado(TextoPlano(linha, QStringLiteral("Codigo"))),
                       ValorCitado(TextoPlano(linha, QStringLiteral("Nome"))), ExExceptionMessage(e));
    }
}

// The UUID is tried first. Only when it finds nothing and a document is given is the document
// tried. Both failing gives NULL, which tells GravarPessoa to draw a new id.
TExValue TImportaGravacao::ChavePessoa(const QString &uuid, const QString &documento)
{
    if (!uuid.isEmpty()) {
        const TExValue id = Primeiro(Comando(kSQLPessoaPorUUID), uuid);
        if (!id.IsNull())
            return id;
    }
    if (documento.isEmpty())
        return {};
    // Only people registered on this computer are adopted by their document.
    return Primeiro(Comando(QStringLiteral("SELECT Id FROM Pessoa WHERE CPF_CNPJ = :CPF_CNPJ   AND Importado = 2")),
                    documento);
}

void TImportaGravacao::GravarPessoas(const TExXMLNodes &raiz)
{
    EmGrupos(
        LinhasIntercambio(raiz, QStringLiteral("TabelaPessoa")),
        [this](const QList<const TExXMLNodes *> &grupo) { return GravarPessoasEmLote(grupo); },
        [this](const TExXMLNodes &linha) { GravarPessoa(linha); });
}

void TImportaGravacao::GravarPessoa(const TExXMLNodes &linha)
{
    QString codigo;
    try {
        // The code as the file gives it, passed through TextoASCII and trimmed; it stays empty
        // when the file has none.
        codigo = TextoASCII(TextoPlano(linha, QStringLiteral("Codigo"))).trimmed();
        const QString uuid = UUIDObrigatorio(linha);
        const QString documento = TextoPlano(linha, QStringLiteral("CPF_CNPJ")).trimmed();
        // Counts as a customer only for the value 1; 0 is the default given for a missing element.
        const bool cliente = LerCampoIntercambio(linha, {QStringLiteral("Cliente"), TExIntercambioTipo::Inteiro, qint64{0}})
                                 .AsLargeInt() == 1;
        TExValue chave;
        // Fills Codigo with the code stored on Chave's row when that row has one. Otherwise it
        // takes one past the highest code in Pessoa, or 1 in an empty table: with codes 1, 7 and
        // 12 stored, the next is 13.
        const auto codigoGuardadoOuProximo = [this, &chave, &codigo] {
            if (!chave.IsNull()) {
                const TExValue guardado =
                    Primeiro(Comando(QStringLiteral("SELECT Codigo FROM Pessoa WHERE Id = :Id")), chave);
                if (!guardado.IsNull()) {
                    codigo = guardado.AsString();
                    return;
                }
            }
            TExIBStatement &comando = Comando(QStringLiteral("SELECT MAX(Codigo) FROM Pessoa"));
            comando.Open();
            const TExValue maximo = comando.Field(0);
            comando.Close();
            codigo = QString::number(maximo.IsNull() ? 1 : maximo.AsLargeInt() + 1);
        };
        // For a non-customer, the code is settled from the UUID match alone. A person then found
        // only by document still gets the next free code, not the code stored on that row.
        if (!cliente) {
            chave = ChavePessoa(uuid, QString());
            if (codigo.isEmpty())
                codigoGuardadoOuProximo();
        }
        // Either kind falls back to the UUID-then-document match while the key is still
        // unresolved.
        if (chave.IsNull())
            chave = ChavePessoa(uuid, documento);
        // Nothing matched, so a fresh id comes from the SQ_Pessoa_Id sequence.
        if (chave.IsNull()) {
            // Prepared once for the import: a new statement per person costs a prepare each.
            TExIBStatement &gerador = Comando(QStringLiteral("SELECT NEXT VALUE FOR SQ_Pessoa_Id FROM RDB$DATABASE"));
            gerador.Open();
            chave = gerador.Field(0);
            gerador.Close();
        }
        // A customer without a code keeps its stored one or receives the next free code.
        if (codigo.isEmpty())
            codigoGuardadoOuProximo();

        TExIBStatement &pessoa = Comando(kSQLPessoa);
        pessoa.ClearParams();
        DefinirParametros(pessoa, linha, CamposPessoa());
        pessoa.SetParamByName(QStringLiteral("Id"), chave);
        // CodigoInteiro rejects a code outside the 32-bit range, whether stored or from the file,
        // before the statement runs.
        pessoa.SetParamByName(QStringLiteral("Codigo"), CodigoInteiro(codigo));
        pessoa.SetParamByName(QStringLiteral("Importado"), kImportado);
        Executar(pessoa, QStringLiteral("TabelaPessoa"));

        // Each part binds its own fields plus Pessoa_Id, the key resolved above.
        const auto gravarParte = [&](const QString &container, const QString &sql, const TExXMLNodes &dados) {
            TExIBStatement &comando = Comando(sql);
            comando.ClearParams();
            DefinirParametros(comando, dados, Parte(PartesPessoaIntercambio(), container));
            comando.SetParamByName(QStringLiteral("Pessoa_Id"), chave);
            Executar(comando, container);
        };
        // A single part is written only when its element is present; a list part writes one
        // statement per row it holds.
        const auto gravarUma = [&](const QString &container, const QString &sql) {
            if (const TExXMLNodes *dados = linha.FindNodes(container, true))
                gravarParte(container, sql, *dados);
        };
        const auto gravarLista = [&](const QString &container, const QString &sql) {
            for (const TExXMLNodes *dados : LinhasIntercambio(linha, container))
                gravarParte(container, sql, *dados);
        };
        gravarUma(QStringLiteral("PessoaFisica"),
                  kSQLPessoaFisica);
        gravarUma(QStringLiteral("PessoaCliente"),
                  kSQLPessoaCliente);
        gravarLista(QStringLiteral("TabelaPessoaTelefone"),
                    kSQLPessoaTelefone);
        gravarLista(QStringLiteral("TabelaPessoaInternet"),
                    kSQLPessoaInternet);
        // Matched by person and name, the key the customer window keeps unique, so a
        // person's other contacts and references stay.
        gravarUma(QStringLiteral("PessoaContato"),
                  kSQLPessoaContato);
        gravarUma(QStringLiteral("PessoaRef"),
                  kSQLPessoaRef);
    } catch (const std::exception &e) {
        // The message carries the code as far as it was resolved; it is empty when the failure
        // came before the code was read.
        RaiseErroLinha(e, kTextoErroTabela, QStringLiteral("Pessoa"), ValorCitado(codigo),
                       ValorCitado(TextoPlano(linha, QStringLiteral("Nome"))), ExExceptionMessage(e));
    }
}

void TImportaGravacao::GravarProdutos(const TExXMLNodes &raiz)
{
    // Every price-table product row is deleted first, inside the import's transaction, so the
    // file's rows replace them wholesale.
    Comando(QStringLiteral("DELETE FROM TabelaPrecoProd")).Execute();
    EmGrupos(
        LinhasIntercambio(raiz, QStringLiteral("TabelaProduto")),
        [this](const QList<const TExXMLNodes *> &grupo) { return GravarProdutosEmLote(grupo); },
        [this](const TExXMLNodes &linha) { GravarProduto(linha); });
}

void TImportaGravacao::GravarProduto(const TExXMLNodes &linha)
{
    TExValue id;
    try {
        UUIDObrigatorio(linha);
        TExIBStatement &produto = Comando(kSQLProduto);
        produto.ClearParams();
        DefinirParametros(produto, linha, Tabela(QStringLiteral("TabelaProduto")));
        produto.SetParamByName(QStringLiteral("Importado"), kImportado);
        Executar(produto, QStringLiteral("TabelaProduto"));
        // The product's id is the statement's first result field after it runs, and becomes
        // Produto_Id of its promotions and prices.
        id = produto.Field(0);
    } catch (const std::exception &e) {
        RaiseErroLinha(e, kTextoErroProduto, ValorCitado(TextoPlano(linha, QStringLiteral("Codigo"))),
                       ValorCitado(TextoPlano(linha, QStringLiteral("Descricao"))), ExExceptionMessage(e));
    }
    // The loop below runs outside the try: a failure in a promotion or price passes on without the
    // product's code or description.
    const auto gravarLista = [&](const QString &container, const QString &sql, bool importado) {
        const TExIntercambioTabela &parte = Parte(PartesProdutoIntercambio(), container);
        for (const TExXMLNodes *dados : LinhasIntercambio(linha, container)) {
            TExIBStatement &comando = Comando(sql);
            comando.ClearParams();
            DefinirParametros(comando, *dados, parte);
            comando.SetParamByName(QStringLiteral("Produto_Id"), id);
            if (importado)
                comando.SetParamByName(QStringLiteral("Importado"), kImportado);
            Executar(comando, container);
        }
    };
    gravarLista(QStringLiteral("TabelaPromocao"),
                kSQLPromocao,
                true);
    gravarLista(QStringLiteral("TabelaTabelaPrecoProd"),
                kSQLTabelaPrecoProd,
                true);
}

void TImportaGravacao::GravarVendedor(const TExXMLNodes &raiz)
{
    // Only called when the file has a Vendedor element, so the pointer is set.
    const TExXMLNodes *vendedor = raiz.FindNodes(QStringLiteral("Vendedor"), true);
    // Matched by UUID only. This runs after GravarPessoas, so a person this file wrote can be
    // found; no match stores 0.
    const TExValue id = ChavePessoa(TextoPlano(*vendedor, kUUID).trimmed(), QString());
    ConfigGlobal().SetVendedor_Id(id.IsNull() ? 0 : id.AsLargeInt());
}

void TImportaGravacao::MesclarPessoasDuplicadas()
{
    // Pairs each person with the lowest id among people marked Importado = 1 who share its
    // CPF_CNPJ, keeping only pairs of different ids. With ids 5 (local), 9 and 12 (both marked) on
    // one document, the pairs are 5→9 and 12→9, and 9 stays. A NULL document equals nothing, so
    // such people are never paired.
    TExIBStatement &duplicadas = Comando(QStringLiteral(
        "SELECT * FROM (SELECT   Excluir.Id AS Excluir_Id,   MIN(Manter.Id) AS Manter_Id FROM Pessoa AS Excluir, Pessoa "
        "AS Manter WHERE Manter.CPF_CNPJ = Excluir.CPF_CNPJ   AND Manter.Importado = 1 GROUP BY Excluir.Id) AS "
        "Consulta WHERE Excluir_Id <> Manter_Id"));
    // Read whole before the rows it lists change.
    QList<QPair<TExValue, TExValue>> pares;
    duplicadas.Open();
    for (; !duplicadas.Eof(); duplicadas.Next())
        pares.append({duplicadas.Field(0), duplicadas.Field(1)});
    duplicadas.Close();

    // The salesperson as the database holds it now: the file may name none.
    TConfigGlobal &config = ConfigGlobalAtual();
    // For each pair, orders and ExportacaoPessoa rows move from the removed person to the kept
    // one, and only then is the person deleted.
    for (const auto &[excluir, manter] : pares) {
        m_entreLinhas();
        // The one statement replaces whichever column names the removed person; an order whose
        // salesperson and customer are both that person has both replaced.
        TExIBStatement &pedido = Comando(QStringLiteral(
            "UPDATE Pedido SET   Vendedor_Id = IIF(Vendedor_Id = :Excluir_Id, :Manter_Id, Vendedor_Id),   Cliente_Id = "
            "IIF(Cliente_Id = :Excluir_Id, :Manter_Id, Cliente_Id) WHERE Vendedor_Id = :Excluir_Id OR Cliente_Id = "
            ":Excluir_Id"));
        pedido.SetParamByName(QStringLiteral("Excluir_Id"), excluir);
        pedido.SetParamByName(QStringLiteral("Manter_Id"), manter);
        pedido.Execute();
        TExIBStatement &exportacao =
            Comando(QStringLiteral("UPDATE ExportacaoPessoa SET Pessoa_Id = :Manter_Id WHERE Pessoa_Id = :Excluir_Id"));
        exportacao.SetParamByName(QStringLiteral("Excluir_Id"), excluir);
        exportacao.SetParamByName(QStringLiteral("Manter_Id"), manter);
        exportacao.Execute();
        // The salesperson follows the person it is merged into, as the orders do.
        if (config.Vendedor_Id() == excluir.AsLargeInt())
            config.SetVendedor_Id(manter.AsLargeInt());
        // Deleted last, after every row these statements touch has been repointed at the person
        // kept.
        TExIBStatement &excluirPessoa = Comando(QStringLiteral("DELETE FROM Pessoa WHERE Id = :Excluir_Id"));
        excluirPessoa.SetParamByName(QStringLiteral("Excluir_Id"), excluir);
        excluirPessoa.Execute();
    }
}
