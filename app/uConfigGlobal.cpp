/*
 * Keeps the database-wide settings in table Config, one row per name holding Valor and an MD5 of
 * the value salted with the installation's key. ConfigGlobal creates a single instance on first
 * use and calls Carregar, which reads every setting through the TExConfig readers; these reach
 * DoRead, which checks each row's hash. Setters compare with the cached field and write through
 * DoWrite only on change, signing the row again. One query object is reused for every statement,
 * so each method closes it before setting new SQL.
 */
#include "uConfigGlobal.h"

#include "ExCrypt.h"
#include "ExDialogs.h"
#include "ExInstalacao.h"
#include "ExPasswordHash.h"
#include "ExQuery.h"
#include "ExString.h"
#include "ExSysUtil.h"
#include "ExValidate.h"
#include "uDM.h"

#include <QScopeGuard>

namespace {

// Holds the single store: empty until ConfigGlobal loads it, and empty again after
// LiberarConfigGlobal.
std::unique_ptr<TConfigGlobal> &Instance()
{
    static std::unique_ptr<TConfigGlobal> instance;
    return instance;
}

QString Quoted(const QString &text)
{
    // Wraps the text in single quotes and doubles the quotes inside it for an SQL literal: O'Brien
    // becomes 'O''Brien'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString FormatoDecimais(int decimais)
{
    // Display mask with thousands grouping: 3 decimals give "#,##0.000", while 0 or fewer give
    // "#,##0".
    QString formato = QStringLiteral("#,##0");
    if (decimais > 0)
        formato += QLatin1Char('.') + QString(decimais, QLatin1Char('0'));
    return formato;
}

} // namespace

const QStringList &ChavesRegistro()
{
    // Position i here is slot m_reg[i], read back by the RegUUID...RegEmail accessors, so the
    // order must match them and m_reg must have room for every key.
    static const QStringList keys = {
        QStringLiteral("RegUUID"),       QStringLiteral("RegChave"),     QStringLiteral("RegNome"),
        QStringLiteral("RegNomeUsual"),  QStringLiteral("RegCPF_CNPJ"),  QStringLiteral("RegIE"),
        QStringLiteral("RegLogradouro"), QStringLiteral("RegNumImovel"), QStringLiteral("RegCompEndereco"),
        QStringLiteral("RegBairro"),     QStringLiteral("RegCEP"),       QStringLiteral("RegLocalidade"),
        QStringLiteral("RegUF"),         QStringLiteral("RegPais"),      QStringLiteral("RegTelefone"),
        QStringLiteral("RegEmail"),
    };
    return keys;
}

TConfigGlobal &ConfigGlobal()
{
    auto &instance = Instance();
    if (!instance) {
        auto store = std::make_unique<TConfigGlobal>();
        store->Carregar();  // registered only once every row has passed its check
        instance = std::move(store);
    }
    return *instance;
}

void LiberarConfigGlobal()
{
    Instance().reset();
}

TConfigGlobal::TConfigGlobal()
{
    // The query comes from DM's connection, so the data module must exist first.
    if (!DM)
        RaiseError(QStringLiteral("O módulo de dados não foi criado."));
    m_query = DM->NovaQuery();
}

TConfigGlobal::~TConfigGlobal() = default;

QString TConfigGlobal::HashValor(const QString &valor)
{
    // The installation's numeric encryption key, as decimal text, is the salt; the upper-case
    // digest is lowered so rows are stored in lower case.
    return MD5HexUpper(valor, QString::number(Instalacao().ChaveCriptografia())).toLower();
}

void TConfigGlobal::DoRead(const QString &name, const QString &defaultValue, QString &value)
{
    // The guard closes the query on every exit, including the early return and the raise below.
    const auto close = qScopeGuard([this] { m_query->Close(); });
    m_query->SetSQL(QStringLiteral("SELECT Valor, MD5 FROM Config WHERE Nome = :Nome"));
    m_query->ParamByName(QStringLiteral("Nome")).SetAsString(name);
    m_query->Open();
    // No row: the default is returned and nothing is written.
    if (m_query->Eof()) {
        value = defaultValue;
        return;
    }
    value = m_query->Fields(0).AsString();
    const QString md5 = m_query->Fields(1).AsString();
    // Compared case-insensitively, so a digest stored in upper case still passes.
    if (HashValor(value).compare(md5, Qt::CaseInsensitive) == 0)
        return;
    // Any MD5 other than the value's hash or the installation's marker raises, naming the setting.
    if (md5 != Instalacao().MarcadorHash())
        RaiseErrorFmt(QStringLiteral("Configuração inválida: %1"), name);
    m_query->Close();
    DoWrite(name, value);  // a marked row is accepted and signed anew
}

void TConfigGlobal::DoWrite(const QString &name, const QString &value)
{
    m_query->Close();
    // UPDATE OR INSERT ... MATCHING(Nome) updates the row of that name or inserts one, so writing
    // the same name twice leaves one row.
    m_query->SetSQL(QStringLiteral("UPDATE OR INSERT INTO Config(Nome, Valor, MD5) VALUES(:Nome, :Valor, :MD5) "
                                   "MATCHING(Nome)"));
    m_query->ParamByName(QStringLiteral("Nome")).SetAsString(name);
    m_query->ParamByName(QStringLiteral("Valor")).SetAsString(value);
    m_query->ParamByName(QStringLiteral("MD5")).SetAsString(HashValor(value));
    m_query->ExecSQL();
}

void TConfigGlobal::Carregar()
{
    const QStringList &keys = ChavesRegistro();
    // Reads the keys in ChavesRegistro order, so m_reg[i] holds key i.
    for (int i = 0; i < keys.size(); ++i)
        m_reg[i] = ReadString(keys[i]);
    m_senha = ReadString(QStringLiteral("Senha"));
    m_regiao = ReadIntegerDef(QStringLiteral("Regiao"), 1);
    // Kept as text and converted with toLongLong, which gives 0 for text that is not a number.
    m_vendedorId = ReadStringDef(QStringLiteral("Vendedor_Id"), QStringLiteral("0")).toLongLong();
    m_precoCustoDec = ReadIntegerDef(QStringLiteral("PrecoCustoDec"), 2);
    m_precoVendaDec = ReadIntegerDef(QStringLiteral("PrecoVendaDec"), 2);
    m_percDesctoDec = ReadIntegerDef(QStringLiteral("PercDesctoDec"), 2);
    const QString maximo = ReadStringDef(QStringLiteral("PercDesctoMax"), QStringLiteral("100"));
    // A maximum that cannot be parsed falls back to 100.
    m_percDesctoMax = Currency::TryParse(maximo).value_or(Currency::FromInt(100));
    m_produtoExibirCusto = ReadBool(QStringLiteral("ProdutoExibirCusto"));
    m_clienteCadastrar = ReadBool(QStringLiteral("ClienteCadastrar"));
    m_pedidoRodape = ReadString(QStringLiteral("PedidoRodape"));
    m_pedidoAlterarData = ReadBool(QStringLiteral("PedidoAlterarData"));
    m_pedidoAltPrecoMenor = ReadBool(QStringLiteral("PedidoAltPrecoMenor"));
    m_pedidoAltPrecoMaior = ReadBool(QStringLiteral("PedidoAltPrecoMaior"));
    m_tokenEmpresa = ReadString(QStringLiteral("TokenEmpresa"));
    // Creates and stores a device token when none exists yet.
    m_tokenDispositivo = LerTokenDispositivo();
    // Needs m_vendedorId, so it runs last.
    CarregarVendedor();
}

void TConfigGlobal::CarregarVendedor()
{
    m_query->Close();
    m_query->SetSQL(QStringLiteral("SELECT UUID, Nome FROM Pessoa WHERE Id = :Id"));
    m_query->ParamByName(QStringLiteral("Id")).SetAsLargeInt(m_vendedorId);
    m_query->Open();
    // No person with that Id leaves both the UUID and the name empty.
    m_vendedorUUID = m_query->Eof() ? QString() : m_query->Fields(0).AsString();
    m_vendedorNome = m_query->Eof() ? QString() : m_query->Fields(1).AsString();
    m_query->Close();
}

void TConfigGlobal::SetReg(const QString &key, const QString &value)
{
    // The key's position in ChavesRegistro selects the m_reg slot; for example, "RegNome" is index
    // 2, and an unknown key raises.
    const qsizetype index = ChavesRegistro().indexOf(key);
    if (index < 0)
        RaiseErrorFmt(QStringLiteral("Configuração desconhecida: %1"), key);
    WriteStringCached(key, m_reg[index], value);
}

bool TConfigGlobal::SenhaConfere(const QString &senha) const
{
    // With no stored hash, only the installation's default password matches, compared as plain
    // text.
    if (m_senha.isEmpty())
        return senha == Instalacao().SenhaPadrao();
    return VerifyPassword(senha, m_senha);
}

void TConfigGlobal::SetSenha(const QString &senha)
{
    // The hash is written before the cache changes, so a failed write keeps the old password in
    // memory.
    const QString hash = HashPassword(senha);
    WriteString(QStringLiteral("Senha"), hash);
    m_senha = hash;
}

void TConfigGlobal::SetRegiao(int v)
{
    WriteIntegerCached(QStringLiteral("Regiao"), m_regiao, v);
}

void TConfigGlobal::SetVendedor_Id(qint64 v)
{
    // An unchanged Id skips both the write and the reload of the seller's UUID and name.
    if (v == m_vendedorId)
        return;
    WriteString(QStringLiteral("Vendedor_Id"), QString::number(v));
    m_vendedorId = v;
    CarregarVendedor();
}

void TConfigGlobal::SetPercDesctoMax(Currency v)
{
    if (v == m_percDesctoMax)
        return;
    // Stored as the Currency text, which Carregar parses back with TryParse.
    WriteString(QStringLiteral("PercDesctoMax"), v.ToString());
    m_percDesctoMax = v;
}

QString TConfigGlobal::LerTokenDispositivo()
{
    // With no token stored, a new GUID text is lower-cased, filtered to hexadecimal digits and
    // stored enciphered.
    if (ReadString(QStringLiteral("TokenDispositivo")).isEmpty()) {
        const QString token = StrFilterUTF8(NewGUIDText().toLower(), QStringLiteral("0123456789abcdef"), QString());
        SetTokenDispositivo(token);
    }
    // Read again from the table after the possible write; the stored form is enciphered hex and is
    // deciphered here.
    return DecipherFromHex(ReadString(QStringLiteral("TokenDispositivo")));
}

void TConfigGlobal::SetTokenDispositivo(const QString &v)
{
    WriteString(QStringLiteral("TokenDispositivo"), EncipherToHex(v));
    m_tokenDispositivo = v;
}

int TConfigGlobal::VersaoBancoDados()
{
    // Read from the table on each call; 0 when there is no row.
    return ReadIntegerDef(QStringLiteral("VersaoBancoDados"), 0);
}

void TConfigGlobal::SetVersaoBancoDados(int versaoAnterior, int versaoNova)
{
    const QString nome = Quoted(QStringLiteral("VersaoBancoDados"));
    const QString nova = Quoted(QString::number(versaoNova));
    const QString hash = Quoted(HashValor(QString::number(versaoNova)));
    // One EXECUTE BLOCK does the test and the write as a single statement. An existing row is
    // updated only while its Valor still equals versaoAnterior, and otherwise a row is inserted.
    // All values go in as quoted literals.
    const QString sql = QStringLiteral("EXECUTE BLOCK AS BEGIN   IF (EXISTS(SELECT * FROM Config WHERE Nome = ") + nome +
                        QStringLiteral(")) THEN ") + QStringLiteral("    UPDATE Config SET ") +
                        QStringLiteral("      Valor = ") + nova + QStringLiteral(", ") + QStringLiteral("      MD5 = ") +
                        hash + QStringLiteral(" ") + QStringLiteral("    WHERE Nome = ") + nome +
                        QStringLiteral(" AND Valor = ") + Quoted(QString::number(versaoAnterior)) +
                        QStringLiteral("; ") + QStringLiteral("  ELSE ") +
                        QStringLiteral("    INSERT INTO Config(Nome, Valor, MD5) ") + QStringLiteral("    VALUES(") +
                        nome + QStringLiteral(", ") + nova + QStringLiteral(", ") + hash + QStringLiteral("); ") +
                        QStringLiteral("END ");
    m_query->Close();
    // Parameter checking is off for this block, which has only literals; the guard turns it back
    // on even when ExecSQL raises.
    m_query->SetParamCheck(false);
    const auto restore = qScopeGuard([this] { m_query->SetParamCheck(true); });
    m_query->SetSQL(sql);
    m_query->ExecSQL();
    // Zero rows means the row held a different version: moving from 4 to 5 while the row holds 6
    // matches nothing and raises.
    if (m_query->RowsAffected() == 0)
        RaiseError(QStringLiteral("Ocorreu um erro de integridade na atualização. A versão do banco de dados registrada "
                                  "não está correta.\r\rReinicie o processo de atualização. Se o erro persistir entre "
                                  "em contato com o suporte técnico."));
}

QString TConfigGlobal::NomeDocto(const QString &documento) const
{
    if (!RegiaoBrasil())
        return QStringLiteral("NIF");
    // Only the digits count, so "000.000.000-00" (11 digits) gives CPF, 14 digits give CNPJ, and
    // any other count gives the combined name.
    const qsizetype digitos = StrOnlyDigits(documento).size();
    return digitos == 11 ? QStringLiteral("CPF") : digitos == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF/CNPJ");
}

QString TConfigGlobal::FormatoPrecoCusto() const
{
    return FormatoDecimais(m_precoCustoDec);
}

QString TConfigGlobal::FormatoPrecoVenda() const
{
    return FormatoDecimais(m_precoVendaDec);
}

QString TConfigGlobal::FormatoPercentual() const
{
    // Adds the percent sign: 2 decimals give "#,##0.00%".
    return FormatoDecimais(m_percDesctoDec) + QLatin1Char('%');
}

// Each cached setter writes only when the value changed, and updates the cache after the write
// returns, so a raise leaves the old value in memory.
void TConfigGlobal::WriteStringCached(const QString &name, QString &cache, const QString &value)
{
    if (value == cache)
        return;
    WriteString(name, value);
    cache = value;
}

void TConfigGlobal::WriteIntegerCached(const QString &name, int &cache, int value)
{
    if (value == cache)
        return;
    WriteInteger(name, value);
    cache = value;
}

void TConfigGlobal::WriteBoolCached(const QString &name, bool &cache, bool value)
{
    if (value == cache)
        return;
    WriteBool(name, value);
    cache = value;
}
