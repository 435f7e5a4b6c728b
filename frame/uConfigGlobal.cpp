#include "uConfigGlobal.h"

#include "ExAcao.h"
#include "ExCrypt.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExIBStatement.h"
#include "ExInstalacao.h"
#include "ExPasswordHash.h"
#include "ExQuery.h"
#include "ExString.h"
#include "ExSysUtil.h"
#include "ExValidate.h"
#include "uDM.h"
#include "uGanchos.h"
#include "ExVCLUtil.h"

#include <QScopeGuard>
#include <optional>

namespace {

std::unique_ptr<TConfigGlobal> &Instance()
{
    static std::unique_ptr<TConfigGlobal> instance;
    return instance;
}

std::optional<TConfigValor> Converter(TConfigTipo tipo, const QString &texto)
{
    switch (tipo) {
    case TConfigTipo::Texto:
        return texto;
    case TConfigTipo::Cifrado:
        return texto.isEmpty() ? QString() : DecipherFromHex(texto);
    case TConfigTipo::Inteiro: {
        bool ok = false;
        const qint64 numero = texto.trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<TConfigValor>(numero) : std::nullopt;
    }
    case TConfigTipo::SimNao: {
        bool sim = false;
        return TryStrToBool(texto, sim) ? std::optional<TConfigValor>(sim) : std::nullopt;
    }
    case TConfigTipo::Decimal: {
        const auto numero = Currency::TryParse(texto);
        return numero ? std::optional<TConfigValor>(*numero) : std::nullopt;
    }
    }
    return std::nullopt;
}

// The stored text; yes/no in the generic "-1"/"0" form.
QString TextoGravado(TConfigTipo tipo, const TConfigValor &valor)
{
    switch (tipo) {
    case TConfigTipo::Texto:
        return std::get<QString>(valor);
    case TConfigTipo::Cifrado:
        return EncipherToHex(std::get<QString>(valor));
    case TConfigTipo::Inteiro:
        return QString::number(std::get<qint64>(valor));
    case TConfigTipo::SimNao:
        return std::get<bool>(valor) ? QStringLiteral("-1") : QStringLiteral("0");
    case TConfigTipo::Decimal:
        return std::get<Currency>(valor).ToString();
    }
    return QString();
}

// A text that is not of the setting's kind reads as the default.
TConfigValor Decodificar(const TConfigChave &chave, const QString &texto)
{
    if (auto valor = Converter(chave.Tipo, texto))
        return *valor;
    return *Converter(chave.Tipo, chave.Padrao.toString());
}

// A row's share of the table's stamp. The stamp is the count of rows and the sum of
// their shares, so that it does not depend on the rows' order.
QString Parcela(const QString &nome, const QString &valor, const QString &md5)
{
    return QStringLiteral("MOD(HASH(%1 || '=' || COALESCE(%2, '') || '=' || COALESCE(%3, '')), 1000000007)")
        .arg(nome, valor, md5);
}

const QString kSQLMarca =
    QStringLiteral("SELECT COUNT(*) || ':' || COALESCE(SUM(%1), 0) FROM Config")
        .arg(Parcela(QStringLiteral("Nome"), QStringLiteral("Valor"), QStringLiteral("MD5")));

// A setting's write (only when the row does not hold the value already, decided by the
// row as it is now), with the stamp of the table just before it and the stamp it
// leaves: that one worked out from the row it replaced, so that a change another
// computer made meanwhile is never taken for this store's own.
const QString kSQLGravar =
    QStringLiteral(
        "EXECUTE BLOCK (pNome TYPE OF COLUMN Config.Nome = ?, pValor TYPE OF COLUMN Config.Valor = ?, "
        "pMD5 TYPE OF COLUMN Config.MD5 = ?) RETURNS (Antes VARCHAR(48), Depois VARCHAR(48)) AS "
        "DECLARE VARIABLE Linhas BIGINT; DECLARE VARIABLE Soma BIGINT; DECLARE VARIABLE Anterior BIGINT; "
        "BEGIN "
        "  SELECT COUNT(*), COALESCE(SUM(%1), 0) FROM Config INTO :Linhas, :Soma; "
        "  Antes = Linhas || ':' || Soma; "
        "  Anterior = NULL; "
        "  SELECT %1 FROM Config WHERE Config.Nome = :pNome INTO :Anterior; "
        "  MERGE INTO Config USING RDB$DATABASE ON Config.Nome = :pNome "
        "    WHEN MATCHED AND (Config.Valor IS DISTINCT FROM :pValor OR Config.MD5 IS DISTINCT FROM :pMD5) THEN "
        "UPDATE SET Valor = :pValor, MD5 = :pMD5 "
        "    WHEN NOT MATCHED THEN INSERT (Nome, Valor, MD5) VALUES (:pNome, :pValor, :pMD5); "
        "  IF (Anterior IS NULL) THEN Linhas = Linhas + 1; ELSE Soma = Soma - Anterior; "
        "  Soma = Soma + %2; "
        "  Depois = Linhas || ':' || Soma; "
        "  SUSPEND; "
        "END")
        .arg(Parcela(QStringLiteral("Config.Nome"), QStringLiteral("Config.Valor"), QStringLiteral("Config.MD5")),
             Parcela(QStringLiteral(":pNome"), QStringLiteral(":pValor"), QStringLiteral(":pMD5")));

QString FormatoDecimais(int decimais)
{
    QString formato = QStringLiteral("#,##0");
    if (decimais > 0)
        formato += QLatin1Char('.') + QString(decimais, QLatin1Char('0'));
    return formato;
}

} // namespace

const QStringList &ChavesRegistro()
{
    static const QStringList keys = [] {
        QStringList nomes;
        for (int i = static_cast<int>(TConfigGlobalChave::RegUUID); i <= static_cast<int>(TConfigGlobalChave::RegEmail); ++i)
            nomes << ConfigGlobalChaves()[i].Nome.toString();
        return nomes;
    }();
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

TConfigGlobal &ConfigGlobalAtual()
{
    TConfigGlobal &config = ConfigGlobal();
    config.Atualizar();
    return config;
}

void RecarregarConfigGlobal()
{
    if (auto &instance = Instance())
        instance->Carregar();
    else
        ConfigGlobal();
}

void LiberarConfigGlobal()
{
    Instance().reset();
}

TConfigGlobal::TConfigGlobal()
{
    if (!DM)
        RaiseError(QStringLiteral("O módulo de dados não foi criado."));
    m_query = DM->NovaQuery();
    for (int i = 0; i < kConfigGlobalEmCache; ++i)
        m_cache[i] = Decodificar(ConfigGlobalChaves()[i], ConfigGlobalChaves()[i].Padrao.toString());
}

TConfigGlobal::~TConfigGlobal() = default;

QString TConfigGlobal::HashValor(const QString &valor)
{
    return MD5HexUpper(valor, QString::number(Instalacao().ChaveCriptografia())).toLower();
}

void TConfigGlobal::DoRead(const QString &name, const QString &defaultValue, QString &value)
{
    const auto close = qScopeGuard([this] { m_query->Close(); });
    m_query->SetSQL(QStringLiteral("SELECT Valor, MD5 FROM Config WHERE Nome = :Nome"));
    m_query->ParamByName(QStringLiteral("Nome")).SetAsString(name);
    m_query->Open();
    if (m_query->Eof()) {
        value = defaultValue;
        return;
    }
    value = m_query->Fields(0).AsString();
    const QString md5 = m_query->Fields(1).AsString();
    if (HashValor(value).compare(md5, Qt::CaseInsensitive) == 0)
        return;
    if (md5 != Instalacao().MarcadorHash())
        RaiseErrorFmt(QStringLiteral("Configuração inválida: %1"), name);
    m_query->Close();
    DoWrite(name, value);  // a marked row is accepted and signed anew
}

void TConfigGlobal::DoWrite(const QString &name, const QString &value)
{
    m_query->Close();
    // The row is written only when it does not hold this value already, decided by the
    // row as it is now: another computer may have changed it since it was read here.
    const auto gravar = DM->Database()->CreateStatement();
    gravar->SetParamCheck(false);  // the block's ":pNome" and the like are its own
    gravar->SetSQL(kSQLGravar);
    gravar->Prepare();  // its parameters are known once prepared
    gravar->SetParam(0, name);
    gravar->SetParam(1, value);
    gravar->SetParam(2, HashValor(value));
    gravar->ExecuteOneRow();
    // This store's own write is no change for its next check to read again, as long as
    // the table held what was read until then; otherwise the next check reads it all.
    if (!m_marca.isEmpty() && gravar->Field(0).AsString() == m_marca)
        m_marca = gravar->Field(1).AsString();
}

QString TConfigGlobal::Marca()
{
    // One request: a single row, no cursor to fetch from and close.
    const auto marca = DM->Database()->CreateStatement(kSQLMarca);
    marca->ExecuteOneRow();
    return marca->Field(0).AsString();
}

bool TConfigGlobal::Atualizar()
{
    const qint64 acao = ExAcaoAtual();
    if (acao != 0 && acao == m_acaoVerificada)
        return false;
    const bool mudou = Marca() != m_marca;
    if (mudou)
        Carregar();
    m_acaoVerificada = acao;
    return mudou;
}

void TConfigGlobal::Carregar()
{
    // Taken first: a change made while the rows are read is read again next time. Kept
    // only once every row has passed its check, so that a failed load is tried again.
    const QString marca = Marca();
    m_marca.clear();
    for (int i = 0; i < kConfigGlobalEmCache; ++i)
        m_cache[i] = Ler(static_cast<TConfigGlobalChave>(i));
    m_marca = marca;
    if (TokenDispositivo().isEmpty()) {  // made on the first load of a database
        SetTokenDispositivo(StrFilterUTF8(NewGUIDText().toLower(), QStringLiteral("0123456789abcdef"), QString()));
        m_cache[static_cast<int>(TConfigGlobalChave::TokenDispositivo)] = Ler(TConfigGlobalChave::TokenDispositivo);
    }
    m_acaoVerificada = ExAcaoAtual();
    CarregarVendedor();
}

TConfigValor TConfigGlobal::Ler(TConfigGlobalChave chave)
{
    const TConfigChave &declaracao = ConfigGlobalChave(chave);
    return Decodificar(declaracao, ReadStringDef(declaracao.Nome.toString(), declaracao.Padrao.toString()));
}

void TConfigGlobal::Gravar(TConfigGlobalChave chave, const TConfigValor &valor)
{
    // Never skipped on what this computer read before: the statement itself leaves a
    // row that already holds the value.
    const TConfigChave &declaracao = ConfigGlobalChave(chave);
    WriteString(declaracao.Nome.toString(), TextoGravado(declaracao.Tipo, valor));
    m_cache[static_cast<int>(chave)] = valor;
}

void TConfigGlobal::CarregarVendedor()
{
    m_query->Close();
    m_query->SetSQL(QStringLiteral("SELECT UUID, Nome FROM Pessoa WHERE Id = :Id"));
    m_query->ParamByName(QStringLiteral("Id")).SetAsLargeInt(Vendedor_Id());
    m_query->Open();
    m_vendedorUUID = m_query->Eof() ? QString() : m_query->Fields(0).AsString();
    m_vendedorNome = m_query->Eof() ? QString() : m_query->Fields(1).AsString();
    m_query->Close();
    // Only the registered store: a first load started by the main window itself would
    // otherwise start another one.
    if (Instance().get() != this)
        return;
    if (Ganchos().ConfigGlobalCarregada)
        Ganchos().ConfigGlobalCarregada();
}

void TConfigGlobal::SetReg(const QString &key, const QString &value)
{
    const qsizetype index = ChavesRegistro().indexOf(key);
    if (index < 0)
        RaiseErrorFmt(QStringLiteral("Configuração desconhecida: %1"), key);
    Gravar(static_cast<TConfigGlobalChave>(static_cast<int>(TConfigGlobalChave::RegUUID) + index), value);
}

namespace {

bool SenhaDoHash(const QString &senha, const QString &hash)
{
    if (hash.isEmpty())
        return senha == Instalacao().SenhaPadrao();
    return VerifyPassword(senha, hash);
}

} // namespace

QString TConfigGlobal::SenhaGravada()
{
    TConfigValor &cache = m_cache[static_cast<int>(TConfigGlobalChave::Senha)];
    cache = Ler(TConfigGlobalChave::Senha);
    return std::get<QString>(cache);
}

bool TConfigGlobal::SenhaConfere(const QString &senha)
{
    return SenhaDoHash(senha, SenhaGravada());
}

void TConfigGlobal::SetSenha(const QString &senha)
{
    Gravar(TConfigGlobalChave::Senha, HashPassword(senha));
}

bool TConfigGlobal::TrocarSenha(const QString &atual, const QString &nova)
{
    // The hash SenhaConfere read last (each check costs a slow hash): were it no longer
    // the stored one, the statement below writes nothing.
    const QString anterior = Texto(TConfigGlobalChave::Senha);
    if (!SenhaDoHash(atual, anterior))
        return false;
    // One statement: the row is replaced only while it holds the password just checked
    // (or made while there is still none), so a change another computer made meanwhile
    // is never overwritten.
    const QString hash = HashPassword(nova);
    const auto close = qScopeGuard([this] { m_query->Close(); });
    m_query->Close();
    m_query->SetSQL(QStringLiteral("MERGE INTO Config USING RDB$DATABASE ON Config.Nome = :Nome "
                                   "WHEN MATCHED AND Config.Valor = :Anterior THEN UPDATE SET Valor = :Valor, MD5 = :MD5 "
                                   "WHEN NOT MATCHED THEN INSERT (Nome, Valor, MD5) VALUES (:Nome, :Valor, :MD5)"));
    m_query->ParamByName(QStringLiteral("Nome")).SetAsString(ConfigGlobalChave(TConfigGlobalChave::Senha).Nome.toString());
    m_query->ParamByName(QStringLiteral("Anterior")).SetAsString(anterior);
    m_query->ParamByName(QStringLiteral("Valor")).SetAsString(hash);
    m_query->ParamByName(QStringLiteral("MD5")).SetAsString(HashValor(hash));
    m_query->ExecSQL();
    if (m_query->RowsAffected() == 0)
        return false;
    m_cache[static_cast<int>(TConfigGlobalChave::Senha)] = hash;
    return true;
}

bool TConfigGlobal::GravarTokenEmpresa(const QString &token)
{
    const auto close = qScopeGuard([this] { m_query->Close(); });
    m_query->Close();
    // One statement: the row is written only while it holds no token, so one another
    // computer stored is never written over.
    m_query->SetSQL(QStringLiteral("MERGE INTO Config USING RDB$DATABASE ON Config.Nome = :Nome "
                                   "WHEN MATCHED AND COALESCE(Config.Valor, '') = '' THEN UPDATE SET Valor = :Valor, "
                                   "MD5 = :MD5 "
                                   "WHEN NOT MATCHED THEN INSERT (Nome, Valor, MD5) VALUES (:Nome, :Valor, :MD5)"));
    m_query->ParamByName(QStringLiteral("Nome"))
        .SetAsString(ConfigGlobalChave(TConfigGlobalChave::TokenEmpresa).Nome.toString());
    m_query->ParamByName(QStringLiteral("Valor")).SetAsString(token);
    m_query->ParamByName(QStringLiteral("MD5")).SetAsString(HashValor(token));
    m_query->ExecSQL();
    const bool gravado = m_query->RowsAffected() > 0;
    m_query->Close();
    TConfigValor &cache = m_cache[static_cast<int>(TConfigGlobalChave::TokenEmpresa)];
    cache = gravado ? TConfigValor(token) : Ler(TConfigGlobalChave::TokenEmpresa);
    return std::get<QString>(cache) == token;
}

void TConfigGlobal::SetVendedor_Id(qint64 v)
{
    Gravar(TConfigGlobalChave::Vendedor_Id, v);
    CarregarVendedor();  // the person's row may have changed too (an import writes both)
}

int TConfigGlobal::VersaoBancoDados()
{
    return static_cast<int>(std::get<qint64>(Ler(TConfigGlobalChave::VersaoBancoDados)));
}

void TConfigGlobal::SetVersaoBancoDados(int versaoAnterior, int versaoNova)
{
    // One statement: the row is replaced only while it holds the expected version,
    // and made when there is none.
    const QString nova = QString::number(versaoNova);
    m_query->Close();
    m_query->SetSQL(QStringLiteral("MERGE INTO Config USING RDB$DATABASE ON Config.Nome = :Nome "
                                   "WHEN MATCHED AND Config.Valor = :Anterior THEN UPDATE SET Valor = :Valor, MD5 = :MD5 "
                                   "WHEN NOT MATCHED THEN INSERT (Nome, Valor, MD5) VALUES (:Nome, :Valor, :MD5)"));
    m_query->ParamByName(QStringLiteral("Nome")).SetAsString(ConfigGlobalChave(TConfigGlobalChave::VersaoBancoDados).Nome.toString());
    m_query->ParamByName(QStringLiteral("Anterior")).SetAsString(QString::number(versaoAnterior));
    m_query->ParamByName(QStringLiteral("Valor")).SetAsString(nova);
    m_query->ParamByName(QStringLiteral("MD5")).SetAsString(HashValor(nova));
    m_query->ExecSQL();
    if (m_query->RowsAffected() == 0)
        RaiseError(QStringLiteral("Ocorreu um erro de integridade na atualização. A versão do banco de dados registrada "
                                  "não está correta.\r\rReinicie o processo de atualização. Se o erro persistir entre "
                                  "em contato com o suporte técnico."));
}

QString TConfigGlobal::NomeDocto(const QString &documento) const
{
    if (!RegiaoBrasil())
        return QStringLiteral("NIF");
    const qsizetype digitos = StrOnlyDigits(documento).size();
    return digitos == 11 ? QStringLiteral("CPF") : digitos == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF/CNPJ");
}

QString TConfigGlobal::FormatoPrecoCusto() const
{
    return FormatoDecimais(PrecoCustoDec());
}

QString TConfigGlobal::FormatoPrecoVenda() const
{
    return FormatoDecimais(PrecoVendaDec());
}

QString TConfigGlobal::FormatoPercentual() const
{
    return FormatoDecimais(PercDesctoDec()) + QLatin1Char('%');
}
