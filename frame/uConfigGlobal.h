#pragma once

#include "ExConfig.h"
#include "ExCurrency.h"
#include "uConfigGlobalChaves.h"

#include <array>
#include <memory>

class TExQuery;

// The settings that travel with the database: rows of table Config(Nome, Valor,
// MD5), each signed with a hash of its value that every read checks. Every setting
// is read into memory at once; each write goes straight to the table. Another
// computer on the same database may change them (its import does): Atualizar reads
// them again when the table no longer holds what was read.
class TConfigGlobal : public TExConfig
{
    Q_OBJECT
public:
    TConfigGlobal();
    ~TConfigGlobal() override;

    // Reads every setting; raises on the first row whose hash does not match.
    void Carregar();
    // Reads every setting again when the table holds others than those read (one
    // cheap statement tells); true when it did. Asked once per user action (ExAcao):
    // the decisions of one action go by one reading; outside any action, every time.
    bool Atualizar();
    void CarregarVendedor();

    QString RegUUID() const { return Texto(TConfigGlobalChave::RegUUID); }
    QString RegChave() const { return Texto(TConfigGlobalChave::RegChave); }
    QString RegNome() const { return Texto(TConfigGlobalChave::RegNome); }
    QString RegNomeUsual() const { return Texto(TConfigGlobalChave::RegNomeUsual); }
    QString RegCPF_CNPJ() const { return Texto(TConfigGlobalChave::RegCPF_CNPJ); }
    QString RegIE() const { return Texto(TConfigGlobalChave::RegIE); }
    QString RegLogradouro() const { return Texto(TConfigGlobalChave::RegLogradouro); }
    QString RegNumImovel() const { return Texto(TConfigGlobalChave::RegNumImovel); }
    QString RegCompEndereco() const { return Texto(TConfigGlobalChave::RegCompEndereco); }
    QString RegBairro() const { return Texto(TConfigGlobalChave::RegBairro); }
    QString RegCEP() const { return Texto(TConfigGlobalChave::RegCEP); }
    QString RegLocalidade() const { return Texto(TConfigGlobalChave::RegLocalidade); }
    QString RegUF() const { return Texto(TConfigGlobalChave::RegUF); }
    QString RegPais() const { return Texto(TConfigGlobalChave::RegPais); }
    QString RegTelefone() const { return Texto(TConfigGlobalChave::RegTelefone); }
    QString RegEmail() const { return Texto(TConfigGlobalChave::RegEmail); }
    // Registration texts by key ("RegNome"...), for the import.
    void SetReg(const QString &key, const QString &value);

    // The login password is kept only as a salted hash; with no row the
    // installation's default password applies. Checked against the row as it is now.
    bool SenhaConfere(const QString &senha);
    void SetSenha(const QString &senha);
    // Replaces the password only when Atual is the one SenhaConfere last read and the
    // table still holds that one (no one changed it since); false, and nothing
    // written, otherwise.
    bool TrocarSenha(const QString &atual, const QString &nova);

    int Regiao() const { return static_cast<int>(Inteiro(TConfigGlobalChave::Regiao)); }
    void SetRegiao(int v) { Gravar(TConfigGlobalChave::Regiao, qint64{v}); }
    bool RegiaoBrasil() const { return Regiao() == 1; }
    qint64 Vendedor_Id() const { return Inteiro(TConfigGlobalChave::Vendedor_Id); }
    // Reloads VendedorUUID and VendedorNome.
    void SetVendedor_Id(qint64 v);
    QString VendedorUUID() const { return m_vendedorUUID; }
    QString VendedorNome() const { return m_vendedorNome; }
    int PrecoCustoDec() const { return static_cast<int>(Inteiro(TConfigGlobalChave::PrecoCustoDec)); }
    void SetPrecoCustoDec(int v) { Gravar(TConfigGlobalChave::PrecoCustoDec, qint64{v}); }
    int PrecoVendaDec() const { return static_cast<int>(Inteiro(TConfigGlobalChave::PrecoVendaDec)); }
    void SetPrecoVendaDec(int v) { Gravar(TConfigGlobalChave::PrecoVendaDec, qint64{v}); }
    int PercDesctoDec() const { return static_cast<int>(Inteiro(TConfigGlobalChave::PercDesctoDec)); }
    void SetPercDesctoDec(int v) { Gravar(TConfigGlobalChave::PercDesctoDec, qint64{v}); }
    Currency PercDesctoMax() const { return std::get<Currency>(Valor(TConfigGlobalChave::PercDesctoMax)); }
    void SetPercDesctoMax(Currency v) { Gravar(TConfigGlobalChave::PercDesctoMax, v); }
    bool ProdutoExibirCusto() const { return SimNao(TConfigGlobalChave::ProdutoExibirCusto); }
    void SetProdutoExibirCusto(bool v) { Gravar(TConfigGlobalChave::ProdutoExibirCusto, v); }
    bool ClienteCadastrar() const { return SimNao(TConfigGlobalChave::ClienteCadastrar); }
    void SetClienteCadastrar(bool v) { Gravar(TConfigGlobalChave::ClienteCadastrar, v); }
    QString PedidoRodape() const { return Texto(TConfigGlobalChave::PedidoRodape); }
    void SetPedidoRodape(const QString &v) { Gravar(TConfigGlobalChave::PedidoRodape, v); }
    bool PedidoAlterarData() const { return SimNao(TConfigGlobalChave::PedidoAlterarData); }
    void SetPedidoAlterarData(bool v) { Gravar(TConfigGlobalChave::PedidoAlterarData, v); }
    bool PedidoAltPrecoMenor() const { return SimNao(TConfigGlobalChave::PedidoAltPrecoMenor); }
    void SetPedidoAltPrecoMenor(bool v) { Gravar(TConfigGlobalChave::PedidoAltPrecoMenor, v); }
    bool PedidoAltPrecoMaior() const { return SimNao(TConfigGlobalChave::PedidoAltPrecoMaior); }
    void SetPedidoAltPrecoMaior(bool v) { Gravar(TConfigGlobalChave::PedidoAltPrecoMaior, v); }
    QString TokenEmpresa() const { return Texto(TConfigGlobalChave::TokenEmpresa); }
    void SetTokenEmpresa(const QString &v) { Gravar(TConfigGlobalChave::TokenEmpresa, v); }
    // The token typed in the cloud settings window: stored only while the database holds
    // none, in one statement; a stored one is kept. False, nothing written, when the
    // database holds another one (stored by another computer since this one read it);
    // the store then holds that one.
    bool GravarTokenEmpresa(const QString &token);
    QString TokenDispositivo() const { return Texto(TConfigGlobalChave::TokenDispositivo); }
    void SetTokenDispositivo(const QString &v) { Gravar(TConfigGlobalChave::TokenDispositivo, v); }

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
    // The value of a setting read from its row, or its default when there is none.
    TConfigValor Ler(TConfigGlobalChave chave);
    const TConfigValor &Valor(TConfigGlobalChave chave) const { return m_cache[static_cast<int>(chave)]; }
    QString Texto(TConfigGlobalChave chave) const { return std::get<QString>(Valor(chave)); }
    qint64 Inteiro(TConfigGlobalChave chave) const { return std::get<qint64>(Valor(chave)); }
    bool SimNao(TConfigGlobalChave chave) const { return std::get<bool>(Valor(chave)); }
    // Writes the row unless it holds the value already, then caches the value.
    void Gravar(TConfigGlobalChave chave, const TConfigValor &valor);
    // The password's hash as the table holds it now (also cached).
    QString SenhaGravada();

    // A stamp of the whole table: its rows' names, values and hashes.
    QString Marca();

    std::unique_ptr<TExQuery> m_query;
    QString m_marca;  // of the table as it was read, and as this store's writes left it
    qint64 m_acaoVerificada = 0;  // the user action whose reading is current
    std::array<TConfigValor, kConfigGlobalEmCache> m_cache;
    QString m_vendedorUUID, m_vendedorNome;
};

// The one per-database store, loaded completely on first use. A load that fails
// leaves no store behind: every later use tries again and raises the same error.
TConfigGlobal &ConfigGlobal();
// The same, read again first when another computer changed the settings (one small
// statement tells): the way to read a setting that decides something or that a write
// depends on. ConfigGlobal alone may hold what another computer has changed since: for
// what is only shown.
TConfigGlobal &ConfigGlobalAtual();
// Loads every setting again (after a schema update); creates the store when needed.
void RecarregarConfigGlobal();
// Frees the store at shut-down (or after the database changed).
void LiberarConfigGlobal();
// The registration keys in their order.
const QStringList &ChavesRegistro();
