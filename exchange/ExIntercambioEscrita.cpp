#include "ExIntercambioEscrita.h"

#include "ExException.h"
#include "ExIntercambio.h"
#include "ExIntercambioElementos.h"
#include "ExXMLNode.h"
#include "ExZip.h"
#include "ExZipDeflate.h"

#include <QXmlStreamWriter>

#include <map>
#include <utility>
#include <vector>

namespace {

// The document written straight into its device. An element is opened when it is
// asked for and written only when the first value under it is: so a container whose
// values are all blank is left out, as the document model leaves it out on saving.
class TEscrita
{
public:
    explicit TEscrita(QIODevice &destino) : m_xml(&destino)
    {
        m_xml.setAutoFormatting(true);
        m_xml.writeStartDocument();
    }

    void Abrir(const QString &nome) { m_abertos.push_back(nome); }
    void Fechar()
    {
        if (m_escritos == m_abertos.size()) {
            m_xml.writeEndElement();
            --m_escritos;
        }
        m_abertos.pop_back();
    }
    void Valor(const QString &nome, const QString &texto)
    {
        if (XMLIsBlank(texto))
            return;
        for (; m_escritos < m_abertos.size(); ++m_escritos)
            m_xml.writeStartElement(m_abertos[m_escritos]);
        m_xml.writeStartElement(nome);
        m_xml.writeCharacters(texto);
        m_xml.writeEndElement();
    }
    void Terminar()
    {
        m_xml.writeEndDocument();
        if (m_xml.hasError())
            throw Exception(QStringLiteral("Erro ao gravar o XML."));
    }

    // Name's children, one per name with the row's value as text.
    void Elemento(const QString &nome, const QStringList &nomes, const TExIntercambioLinha &valores)
    {
        Abrir(nome);
        Filhos(nomes, valores);
        Fechar();
    }
    void Filhos(const QStringList &nomes, const TExIntercambioLinha &valores)
    {
        if (!valores.Colunas())
            return;  // an empty row
        const std::vector<int> &posicoes = Posicoes(nomes, *valores.Colunas());
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            if (posicoes[i] >= 0)
                Valor(nomes[i], IntercambioValor(valores.At(posicoes[i])));
        }
    }
    // A list: the container, then one element per row.
    void Lista(const QString &container, const QString &linha, const QStringList &nomes,
               const QList<TExIntercambioLinha> &linhas)
    {
        Abrir(container);
        for (const TExIntercambioLinha &valores : linhas)
            Elemento(linha, nomes, valores);
        Fechar();
    }

private:
    // Where each child of an element stands among the columns of a row: found once for
    // the rows that share their columns (those of one statement), not once a row.
    const std::vector<int> &Posicoes(const QStringList &nomes, const TExIntercambioColunas &colunas)
    {
        auto &posicoes = m_posicoes[{nomes.constData(), &colunas}];
        if (posicoes.size() != static_cast<size_t>(nomes.size()))
            posicoes = colunas.Posicoes(nomes);
        return posicoes;
    }

    QXmlStreamWriter m_xml;
    std::vector<QString> m_abertos;  // the elements open, outermost first
    size_t m_escritos = 0;           // how many of them are written already
    // By the element's list of names and the row's columns, both of which outlive the
    // writing: a key is never reused for other columns.
    std::map<std::pair<const QString *, const TExIntercambioColunas *>, std::vector<int>> m_posicoes;
};

bool Igual(const TExIntercambioLinha &valores, const QString &nome, qint64 esperado)
{
    const TExValue valor = valores.value(nome);
    return !valor.IsNull() && valor.AsLargeInt() == esperado;
}

void EscreverPessoa(TEscrita &escrita, const TExExportaPessoa &pessoa)
{
    escrita.Abrir(QStringLiteral("Pessoa"));
    escrita.Filhos(kPessoaElementos, pessoa.Pessoa);
    if (Igual(pessoa.Pessoa, QStringLiteral("TipoPessoa"), 1))
        escrita.Elemento(QStringLiteral("PessoaFisica"), kPessoaFisicaElementos, pessoa.Fisica);
    if (Igual(pessoa.Pessoa, QStringLiteral("Cliente"), 1))
        escrita.Elemento(QStringLiteral("PessoaCliente"), kPessoaClienteElementos, pessoa.Cliente);
    escrita.Lista(QStringLiteral("TabelaPessoaTelefone"), QStringLiteral("PessoaTelefone"), kPessoaTelefoneElementos,
                  pessoa.Telefones);
    escrita.Lista(QStringLiteral("TabelaPessoaInternet"), QStringLiteral("PessoaInternet"), kPessoaInternetElementos,
                  pessoa.Internet);
    escrita.Lista(QStringLiteral("TabelaPessoaContato"), QStringLiteral("PessoaContato"), kPessoaContatoElementos,
                  pessoa.Contatos);
    escrita.Lista(QStringLiteral("TabelaPessoaRef"), QStringLiteral("PessoaRef"), kPessoaRefElementos, pessoa.Refs);
    escrita.Fechar();
}

// A batch held whole, given a person and an order at a time.
class TLista : public TExExportaFonte
{
public:
    explicit TLista(const TExExportaDados &dados) : m_dados(dados) {}
    bool ProximaPessoa(TExExportaPessoa &pessoa) override
    {
        if (m_pessoa >= m_dados.Pessoas.size())
            return false;
        pessoa = m_dados.Pessoas[m_pessoa++];
        return true;
    }
    bool ProximoPedido(TExExportaPedido &pedido) override
    {
        if (m_pedido >= m_dados.Pedidos.size())
            return false;
        pedido = m_dados.Pedidos[m_pedido++];
        return true;
    }

private:
    const TExExportaDados &m_dados;
    size_t m_pessoa = 0;
    size_t m_pedido = 0;
};

} // namespace

void GravarDocumentoExportacao(const TExExportaCabecalho &cabecalho, TExExportaFonte &fonte, QIODevice &destino)
{
    TEscrita escrita(destino);
    escrita.Abrir(kIntercambioRaiz);
    escrita.Valor(QStringLiteral("Data"), IntercambioData(cabecalho.Momento.date()));
    escrita.Valor(QStringLiteral("Hora"), IntercambioHora(cabecalho.Momento.time()));

    escrita.Abrir(QStringLiteral("Gerador"));
    escrita.Valor(QStringLiteral("Id"), kGeradorId);
    escrita.Valor(QStringLiteral("Nome"), kGeradorNome);
    escrita.Valor(QStringLiteral("Versao"), cabecalho.Versao);
    escrita.Valor(QStringLiteral("Plataforma"), kGeradorPlataforma);
    escrita.Fechar();

    escrita.Elemento(QStringLiteral("Exportacao"), kExportacaoElementos, cabecalho.Exportacao);
    escrita.Elemento(QStringLiteral("Registro"), kRegistroElementos, cabecalho.Registro);
    if (cabecalho.Vendedor)
        escrita.Elemento(QStringLiteral("Vendedor"), kVendedorElementos, *cabecalho.Vendedor);

    escrita.Abrir(QStringLiteral("TabelaPessoa"));
    for (TExExportaPessoa pessoa; fonte.ProximaPessoa(pessoa);)
        EscreverPessoa(escrita, pessoa);
    escrita.Fechar();

    escrita.Abrir(QStringLiteral("TabelaPedido"));
    for (TExExportaPedido pedido; fonte.ProximoPedido(pedido);) {
        escrita.Abrir(QStringLiteral("Pedido"));
        escrita.Filhos(kPedidoElementos, pedido.Pedido);
        escrita.Lista(QStringLiteral("TabelaPedidoItem"), QStringLiteral("PedidoItem"), kPedidoItemElementos,
                      pedido.Itens);
        escrita.Fechar();
    }
    escrita.Fechar();

    escrita.Fechar();
    escrita.Terminar();
}

void GravarDocumentoExportacao(const TExExportaDados &dados, QIODevice &destino)
{
    TLista lista(dados);
    GravarDocumentoExportacao(dados, lista, destino);
}

void GravarArquivoExportacao(const TExExportaCabecalho &cabecalho, TExExportaFonte &fonte, const QString &fileName)
{
    TExZipDeflate documento;
    GravarDocumentoExportacao(cabecalho, fonte, documento);
    ZipDeflatedToFile(documento, kIntercambioEntrada, fileName, SenhaIntercambio());
}

void GravarArquivoExportacao(const TExExportaCabecalho &cabecalho, TExExportaFonte &fonte, QFileDevice &arquivo)
{
    TExZipDeflate documento;
    GravarDocumentoExportacao(cabecalho, fonte, documento);
    ZipDeflatedToDevice(documento, kIntercambioEntrada, arquivo, SenhaIntercambio());
}
