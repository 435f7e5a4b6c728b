// The import's rows in groups through a server: each group's statements go as
// batches, a request (a round trip) for many rows; the rows written are those the rows
// written one by one give, in the same order within each table.
#include "uImportaGravacao.h"
#include "uImportaLinha.h"
#include "uImportaSQL.h"

#include "ExDatabaseLaz.h"
#include "ExException.h"
#include "ExIBBatch.h"
#include "ExIBStatement.h"
#include "ExIntercambioLeitura.h"
#include "ExXMLNode.h"

#include <QSet>

namespace {

// Rows of one group: a savepoint and a few requests each. Whole blocks of the
// batches (their lengths divide 480) make it: only a table's last group may end in a
// shorter one.
constexpr qsizetype kLinhasPorGrupo = 480;

const QString kSavepoint = QStringLiteral("SAVEPOINT IMPORTACAO_GRUPO");
const QString kVoltarAoSavepoint = QStringLiteral("ROLLBACK TO SAVEPOINT IMPORTACAO_GRUPO");

// The key a lookup of the group found (by UUID, then by document), or none.
TExValue Encontrada(const QVector<QVector<TExValue>> &resultados, int indice)
{
    return indice < 0 ? TExValue() : resultados.value(indice).value(0);
}

} // namespace

void TImportaGravacao::ResolverReferencias(const TLinhas &linhas, const TExIntercambioTabela &tabela)
{
    for (const TExIntercambioCampo &campo : tabela.Campos) {
        const QString referida = TabelaReferida(campo);
        if (referida.isEmpty())
            continue;
        QHash<QString, TExValue> &conhecidas = m_ids[referida];
        QStringList uuids;
        QSet<QString> vistas;
        for (const TExXMLNodes *linha : linhas) {
            const QString uuid = TextoPlano(*linha, campo.Elemento).trimmed();
            if (!uuid.isEmpty() && !conhecidas.contains(uuid) && !vistas.contains(uuid)) {
                vistas.insert(uuid);
                uuids << uuid;
            }
        }
        if (uuids.isEmpty())
            continue;
        TExIBBatch &busca = Lote(SQLIdPorUUID(referida));
        for (const QString &uuid : std::as_const(uuids))
            busca.Add({uuid});
        const auto ids = busca.Execute();
        for (qsizetype i = 0; i < uuids.size(); ++i)
            conhecidas.insert(uuids[i], ids.value(i).value(0));
    }
}

TExIBBatch &TImportaGravacao::Lote(const QString &sql)
{
    std::shared_ptr<TExIBBatch> &lote = m_lotes[sql];
    if (!lote) {
        lote = std::make_shared<TExIBBatch>(m_database, sql);
        // A table's statements, its parts' and its lookups' run about as often as it
        // has rows.
        lote->SetExpected(m_linhasDaTabela);
        // A group's tables are sent one after another, each after the rows it refers
        // to and each lookup after the rows it looks for: its blocks go without waiting,
        // and the values they find or return come back at the batch's Execute.
        lote->SetSendAhead(true);
    }
    return *lote;
}

void TImportaGravacao::EmGrupos(const TLinhas &linhas, const std::function<bool(const TLinhas &)> &emLote,
                                const std::function<void(const TExXMLNodes &)> &linhaALinha)
{
    // The embedded engine answers each statement at once, in process: row by row is
    // the quicker way there.
    if (m_database.ServerName().isEmpty()) {
        for (const TExXMLNodes *linha : linhas) {
            m_entreLinhas();
            linhaALinha(*linha);
        }
        return;
    }
    m_linhasDaTabela = linhas.size();
    for (qsizetype inicio = 0; inicio < linhas.size(); inicio += kLinhasPorGrupo) {
        const TLinhas grupo = linhas.mid(inicio, kLinhasPorGrupo);
        Comando(kSavepoint).Execute();
        bool feito = false;
        try {
            feito = emLote(grupo);
        } catch (const EAbort &) {
            throw;
        } catch (const std::exception &) {
            // Written again row by row below, where the failing row raises its own error.
        }
        if (feito)
            continue;
        for (const auto &[sql, lote] : m_lotes.asKeyValueRange())
            lote->Clear();
        Comando(kVoltarAoSavepoint).Execute();
        for (const TExXMLNodes *linha : grupo) {
            m_entreLinhas();
            linhaALinha(*linha);
        }
    }
}

QVector<TExValue> TImportaGravacao::ValoresLote(TExIBBatch &lote, const TExXMLNodes &linha,
                                                const TExIntercambioTabela &tabela, bool referenciaObrigatoria)
{
    QVector<TExValue> valores = lote.NewRow();
    DefinirParametros([&](const QString &nome, const TExValue &valor) { lote.SetByName(valores, nome, valor); }, linha,
                      tabela, referenciaObrigatoria);
    return valores;
}

bool TImportaGravacao::GravarTabelaEmLote(const TLinhas &grupo, const TExIntercambioTabela &tabela,
                                          const QString &sql, bool referenciaObrigatoria)
{
    ResolverReferencias(grupo, tabela);
    TExIBBatch &lote = Lote(sql);
    for (const TExXMLNodes *linha : grupo) {
        m_entreLinhas();
        UUIDObrigatorio(*linha);
        QVector<TExValue> valores = ValoresLote(lote, *linha, tabela, referenciaObrigatoria);
        lote.SetByName(valores, QStringLiteral("Importado"), kImportado);
        lote.Add(std::move(valores));
    }
    lote.Execute();
    return true;
}

bool TImportaGravacao::GravarPessoasEmLote(const TLinhas &grupo)
{
    // A person without a code takes its stored one or the next free one, which the
    // rows before it may change: such a group goes row by row.
    QStringList codigos, uuids, documentos;
    for (const TExXMLNodes *linha : grupo) {
        m_entreLinhas();
        codigos << TextoASCII(TextoPlano(*linha, QStringLiteral("Codigo"))).trimmed();
        if (codigos.last().isEmpty())
            return false;
        CodigoInteiro(codigos.last());
        uuids << UUIDObrigatorio(*linha);
        documentos << TextoPlano(*linha, QStringLiteral("CPF_CNPJ")).trimmed();
    }
    // A row that meets another's UUID or key sees what the other wrote: row by row.
    if (QSet<QString>(uuids.cbegin(), uuids.cend()).size() != uuids.size())
        return false;
    // Each row's key, found as the row by row writing finds it: by UUID, then by
    // document among the people registered here, else a new one.
    TExIBBatch &porUUID = Lote(kSQLPessoaPorUUID);
    TExIBBatch &porDocumento =
        Lote(QStringLiteral("SELECT Id FROM Pessoa WHERE CPF_CNPJ = :CPF_CNPJ   AND Importado = 2"));
    QList<int> indiceDocumento;
    for (int i = 0; i < grupo.size(); ++i) {
        porUUID.Add({uuids[i]});
        indiceDocumento << (documentos[i].isEmpty() ? -1 : static_cast<int>(porDocumento.Pending()));
        if (!documentos[i].isEmpty())
            porDocumento.Add({documentos[i]});
    }
    const auto idsPorUUID = porUUID.Execute();
    const auto idsPorDocumento = porDocumento.Execute();
    QVector<TExValue> chaves(grupo.size());
    int novas = 0;
    for (int i = 0; i < grupo.size(); ++i) {
        chaves[i] = Encontrada(idsPorUUID, i);
        if (chaves[i].IsNull())
            chaves[i] = Encontrada(idsPorDocumento, indiceDocumento[i]);
        if (chaves[i].IsNull())
            ++novas;
    }
    QSet<qint64> encontradas;
    for (const TExValue &chave : std::as_const(chaves)) {
        if (chave.IsNull())
            continue;
        if (encontradas.contains(chave.AsLargeInt()))
            return false;
        encontradas.insert(chave.AsLargeInt());
    }
    TExIBBatch &gerador = Lote(QStringLiteral("SELECT NEXT VALUE FOR SQ_Pessoa_Id FROM RDB$DATABASE"));
    for (int i = 0; i < novas; ++i)
        gerador.Add({});
    const auto geradas = gerador.Execute();
    for (int i = 0, g = 0; i < grupo.size(); ++i) {
        if (chaves[i].IsNull())
            chaves[i] = geradas.value(g++).value(0);
    }

    TExIBBatch &pessoa = Lote(kSQLPessoa);
    // The parts in the order the row by row writing sends them.
    const struct
    {
        QString Container;
        const QString &SQL;
        bool Lista;
    } partes[] = {
        {QStringLiteral("PessoaFisica"), kSQLPessoaFisica, false},
        {QStringLiteral("PessoaCliente"), kSQLPessoaCliente, false},
        {QStringLiteral("TabelaPessoaTelefone"), kSQLPessoaTelefone, true},
        {QStringLiteral("TabelaPessoaInternet"), kSQLPessoaInternet, true},
        {QStringLiteral("PessoaContato"), kSQLPessoaContato, false},
        {QStringLiteral("PessoaRef"), kSQLPessoaRef, false},
    };
    const auto dadosDaParte = [](const TExXMLNodes &linha, const auto &parte) {
        TLinhas dados;
        if (parte.Lista)
            dados = LinhasIntercambio(linha, parte.Container);
        else if (const TExXMLNodes *uma = linha.FindNodes(parte.Container, true))
            dados << uma;
        return dados;
    };
    ResolverReferencias(grupo, CamposPessoa());
    for (const auto &parte : partes) {
        TLinhas dados;
        for (const TExXMLNodes *linha : grupo)
            dados += dadosDaParte(*linha, parte);
        ResolverReferencias(dados, Parte(PartesPessoaIntercambio(), parte.Container));
    }
    for (int i = 0; i < grupo.size(); ++i) {
        QVector<TExValue> valores = ValoresLote(pessoa, *grupo[i], CamposPessoa());
        pessoa.SetByName(valores, QStringLiteral("Id"), chaves[i]);
        pessoa.SetByName(valores, QStringLiteral("Codigo"), CodigoInteiro(codigos[i]));
        pessoa.SetByName(valores, QStringLiteral("Importado"), kImportado);
        pessoa.Add(std::move(valores));
    }
    pessoa.Send();
    for (const auto &parte : partes) {
        TExIBBatch &lote = Lote(parte.SQL);
        const TExIntercambioTabela &campos = Parte(PartesPessoaIntercambio(), parte.Container);
        for (int i = 0; i < grupo.size(); ++i) {
            for (const TExXMLNodes *d : dadosDaParte(*grupo[i], parte)) {
                QVector<TExValue> v = ValoresLote(lote, *d, campos);
                lote.SetByName(v, QStringLiteral("Pessoa_Id"), chaves[i]);
                lote.Add(std::move(v));
            }
        }
        lote.Send();
    }
    pessoa.Execute();
    for (const auto &parte : partes)
        Lote(parte.SQL).Execute();
    return true;
}

bool TImportaGravacao::GravarProdutosEmLote(const TLinhas &grupo)
{
    // Each product's promotions, then its price coefficients.
    const std::pair<QString, const QString &> partes[] = {
        {QStringLiteral("TabelaPromocao"), kSQLPromocao},
        {QStringLiteral("TabelaTabelaPrecoProd"), kSQLTabelaPrecoProd},
    };
    ResolverReferencias(grupo, Tabela(QStringLiteral("TabelaProduto")));
    for (const auto &[container, sql] : partes) {
        TLinhas dados;
        for (const TExXMLNodes *linha : grupo)
            dados += LinhasIntercambio(*linha, container);
        ResolverReferencias(dados, Parte(PartesProdutoIntercambio(), container));
    }
    TExIBBatch &produto = Lote(kSQLProduto);
    for (const TExXMLNodes *linha : grupo) {
        m_entreLinhas();
        UUIDObrigatorio(*linha);
        QVector<TExValue> valores = ValoresLote(produto, *linha, Tabela(QStringLiteral("TabelaProduto")));
        produto.SetByName(valores, QStringLiteral("Importado"), kImportado);
        produto.Add(std::move(valores));
    }
    const auto ids = produto.Execute();
    if (ids.size() != grupo.size())
        return false;
    for (const auto &[container, sql] : partes) {
        TExIBBatch &lote = Lote(sql);
        const TExIntercambioTabela &campos = Parte(PartesProdutoIntercambio(), container);
        for (int i = 0; i < grupo.size(); ++i) {
            for (const TExXMLNodes *dados : LinhasIntercambio(*grupo[i], container)) {
                QVector<TExValue> v = ValoresLote(lote, *dados, campos);
                lote.SetByName(v, QStringLiteral("Produto_Id"), ids[i].value(0));
                lote.SetByName(v, QStringLiteral("Importado"), kImportado);
                lote.Add(std::move(v));
            }
        }
        lote.Send();
    }
    for (const auto &[container, sql] : partes)
        Lote(sql).Execute();
    return true;
}
