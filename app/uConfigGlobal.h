#pragma once

#include "ExConfig.h"
#include "ExCurrency.h"

#include <memory>

class TExQuery;

// The settings that travel with the database: rows of table Config(Nome, Valor,
// MD5), each signed with a hash of its value that every read checks. Every setting
// is read into memory once; each write goes straight to the table.
class TConfigGlobal : public TExConfig
{
    Q_OBJECT
public:
    TConfigGlobal();
    ~TConfigGlobal() override;

    // Reads every setting; raises on the first row whose hash does not match.
    void Carregar();
    void CarregarVendedor();

    QString RegUUID() const { return m_reg[0]; }
    QString RegChave() const { return m_reg[1]; }
    QString RegNome() const { return m_reg[2]; }
    QString RegNomeUsual() const { return m_reg[3]; }
    QString RegCPF_CNPJ() const { return m_reg[4]; }
    QString RegIE() const { return m_reg[5]; }
    QString RegLogradouro() const { return m_reg[6]; }
    QString RegNumImovel() const { return m_reg[7]; }
    QString RegCompEndereco() const { return m_reg[8]; }
    QString RegBairro() const { return m_reg[9]; }
    QString RegCEP() const { return m_reg[10]; }
    QString RegLocalidade() const { return m_reg[11]; }
    QString RegUF() const { return m_reg[12]; }
    QString RegPais() const { return m_reg[13]; }
    QString RegTelefone() const { return m_reg[14]; }
    QString RegEmail() const { return m_reg[15]; }
    // Registration texts by key ("RegNome"...), for the import.
    void SetReg(const QString &key, const QString &value);

    // The login password is kept only as a salted hash; with no row the
    // installation's default password applies.
    bool SenhaConfere(const QString &senha) const;
    void SetSenha(const QString &senha);

    int Regiao() const { return m_regiao; }
    void SetRegiao(int v);
    bool RegiaoBrasil() const { return m_regiao == 1; }
    qint64 Vendedor_Id() const { return m_vendedorId; }
    void SetVendedor_Id(qint64 v);
    QString VendedorUUID() const { return m_vendedorUUID; }
    QString VendedorNome() const { return m_vendedorNome; }
    int PrecoCustoDec() const { return m_precoCustoDec; }
    void SetPrecoCustoDec(int v) { WriteIntegerCached(QStringLiteral("PrecoCustoDec"), m_precoCustoDec, v); }
    int PrecoVendaDec() const { return m_precoVendaDec; }
    void SetPrecoVendaDec(int v) { WriteIntegerCached(QStringLiteral("PrecoVendaDec"), m_precoVendaDec, v); }
    int PercDesctoDec() const { return m_percDesctoDec; }
    void SetPercDesctoDec(int v) { WriteIntegerCached(QStringLiteral("PercDesctoDec"), m_percDesctoDec, v); }
    Currency PercDesctoMax() const { return m_percDesctoMax; }
    void SetPercDesctoMax(Currency v);
    bool ProdutoExibirCusto() const { return m_produtoExibirCusto; }
    void SetProdutoExibirCusto(bool v) { WriteBoolCached(QStringLiteral("ProdutoExibirCusto"), m_produtoExibirCusto, v); }
    bool ClienteCadastrar() const { return m_clienteCadastrar; }
    void SetClienteCadastrar(bool v) { WriteBoolCached(QStringLiteral("ClienteCadastrar"), m_clienteCadastrar, v); }
    QString PedidoRodape() const { return m_pedidoRodape; }
    void SetPedidoRodape(const QString &v) { WriteStringCached(QStringLiteral("PedidoRodape"), m_pedidoRodape, v); }
    bool PedidoAlterarData() const { return m_pedidoAlterarData; }
    void SetPedidoAlterarData(bool v) { WriteBoolCached(QStringLiteral("PedidoAlterarData"), m_pedidoAlterarData, v); }
    bool PedidoAltPrecoMenor() const { return m_pedidoAltPrecoMenor; }
    void SetPedidoAltPrecoMenor(bool v) { WriteBoolCached(QStringLiteral("PedidoAltPrecoMenor"), m_pedidoAltPrecoMenor, v); }
    bool PedidoAltPrecoMaior() const { return m_pedidoAltPrecoMaior; }
    void SetPedidoAltPrecoMaior(bool v) { WriteBoolCached(QStringLiteral("PedidoAltPrecoMaior"), m_pedidoAltPrecoMaior, v); }
    QString TokenEmpresa() const { return m_tokenEmpresa; }
    void SetTokenEmpresa(const QString &v) { WriteStringCached(QStringLiteral("TokenEmpresa"), m_tokenEmpresa, v); }
    QString TokenDispositivo() const { return m_tokenDispositivo; }
    // Written on every call.
    void SetTokenDispositivo(const QString &v);

    // Not cached.
    int VersaoBancoDados();
    // Writes the new version only where the row still holds the old one (or inserts
    // it); another stored version is an integrity error.
    void SetVersaoBancoDados(int versaoAnterior, int versaoNova);

    // "CPF", "CNPJ" or "CPF/CNPJ" by the digits of the text in Brazil, "NIF" elsewhere.
    QString NomeDocto(const QString &documento) const;
    QString FormatoPrecoCusto() const;
    QString FormatoPrecoVenda() const;
    QString FormatoPercentual() const;

    // MD5 (lower-case hexadecimal) of the value followed by the installation's salt.
    static QString HashValor(const QString &valor);

protected:
    void DoRead(const QString &name, const QString &defaultValue, QString &value) override;
    void DoWrite(const QString &name, const QString &value) override;

private:
    QString LerTokenDispositivo();
    void WriteStringCached(const QString &name, QString &cache, const QString &value);
    void WriteIntegerCached(const QString &name, int &cache, int value);
    void WriteBoolCached(const QString &name, bool &cache, bool value);

    std::unique_ptr<TExQuery> m_query;
    QString m_reg[16];
    QString m_senha;  // the stored hash; empty: no password row
    int m_regiao = 1;
    qint64 m_vendedorId = 0;
    QString m_vendedorUUID, m_vendedorNome;
    int m_precoCustoDec = 2, m_precoVendaDec = 2, m_percDesctoDec = 2;
    Currency m_percDesctoMax = Currency::FromInt(100);
    bool m_produtoExibirCusto = false, m_clienteCadastrar = false;
    QString m_pedidoRodape;
    bool m_pedidoAlterarData = false, m_pedidoAltPrecoMenor = false, m_pedidoAltPrecoMaior = false;
    QString m_tokenEmpresa, m_tokenDispositivo;
};

// The one per-database store, loaded completely on first use. A load that fails
// leaves no store behind: every later use tries again and raises the same error.
TConfigGlobal &ConfigGlobal();
// Frees the store at shut-down (or after the database changed).
void LiberarConfigGlobal();
// The registration keys in their order.
const QStringList &ChavesRegistro();
