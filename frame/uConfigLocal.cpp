/*
 * Keeps this computer's own settings in an ini file in the application's Config folder, all under
 * one section. DoRead and DoWrite pass text straight through, while Ler and Gravar convert each
 * setting by its declared kind: plain text, hex-enciphered text, integer or yes/no. Decimal
 * settings have no conversion here and raise. The single instance is made on the first call to
 * ConfigLocal and lives until LiberarConfigLocal frees it.
 */
#include "uConfigLocal.h"

#include "ExCrypt.h"
#include "ExException.h"
#include "ExIniFile.h"
#include "ExSysUtil.h"

#include <QDir>

namespace {

const QString kSecao = QStringLiteral("Config");

std::unique_ptr<TConfigLocal> &Instancia()
{
    static std::unique_ptr<TConfigLocal> instancia;
    return instancia;
}

} // namespace

TConfigLocal::TConfigLocal(QObject *owner) : TExConfig(owner)
{
    const QString dir = AppDir(QStringLiteral("Config"));
    // The ini file lives inside this folder; when it cannot be made, the constructor throws and
    // ConfigLocal keeps no instance.
    if (!QDir().mkpath(dir))
        throw Exception(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(dir));
    // The file holds the e-mail password: readable by its owner only.
    m_ini = std::make_unique<TExIniFile>(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.ini")), true);
}

TConfigLocal::~TConfigLocal() = default;

void TConfigLocal::DoRead(const QString &name, const QString &defaultValue, QString &value)
{
    value = m_ini->ReadString(kSecao, name, defaultValue);
}

void TConfigLocal::DoWrite(const QString &name, const QString &value)
{
    m_ini->WriteString(kSecao, name, value);
}

TConfigValor TConfigLocal::Ler(TConfigLocalChave chave) const
{
    const TConfigChave &declaracao = ConfigLocalChave(chave);
    const QString nome = declaracao.Nome.toString();
    const QString padrao = declaracao.Padrao.toString();
    switch (declaracao.Tipo) {
    case TConfigTipo::Texto:
        return m_ini->ReadString(kSecao, nome, padrao);
    case TConfigTipo::Cifrado: {
        // A missing key reads as its default text; an empty text stays empty instead of being
        // deciphered.
        const QString stored = m_ini->ReadString(kSecao, nome, padrao);
        return stored.isEmpty() ? QString() : DecipherFromHex(stored);
    }
    case TConfigTipo::Inteiro:
        // The default text goes through toInt, so a non-numeric default reads as 0.
        return qint64{m_ini->ReadInteger(kSecao, nome, padrao.toInt())};
    case TConfigTipo::SimNao:
        // The declared default counts as yes only when its text is exactly "1".
        return m_ini->ReadBool(kSecao, nome, padrao == QLatin1String("1"));
    case TConfigTipo::Decimal:
        break;
    }
    throw Exception(QStringLiteral("Tipo de configuração sem leitura: %1").arg(nome));
}

void TConfigLocal::Gravar(TConfigLocalChave chave, const TConfigValor &valor)
{
    const TConfigChave &declaracao = ConfigLocalChave(chave);
    const QString nome = declaracao.Nome.toString();
    switch (declaracao.Tipo) {
    case TConfigTipo::Texto:
        return m_ini->WriteString(kSecao, nome, std::get<QString>(valor));
    case TConfigTipo::Cifrado:
        return m_ini->WriteString(kSecao, nome, EncipherToHex(std::get<QString>(valor)));
    case TConfigTipo::Inteiro:
        // The value is narrowed to int before it is written.
        return m_ini->WriteInteger(kSecao, nome, static_cast<int>(std::get<qint64>(valor)));
    case TConfigTipo::SimNao:
        return m_ini->WriteBool(kSecao, nome, std::get<bool>(valor));
    case TConfigTipo::Decimal:
        break;
    }
    throw Exception(QStringLiteral("Tipo de configuração sem gravação: %1").arg(nome));
}

bool TConfigLocal::SMTPConfigurado() const
{
    // With authentication off, a server and a nonzero port suffice; with it on, the user and the
    // password must both be non-empty too.
    return !SMTPServidor().isEmpty() && SMTPPorta() != 0
           && (!SMTPAutenticar() || (!SMTPUsuario().isEmpty() && !SMTPSenha().isEmpty()));
}

TConfigLocal *ConfigLocal()
{
    // Created with no owner on first use; later calls return the same object.
    if (!Instancia())
        Instancia() = std::make_unique<TConfigLocal>();
    return Instancia().get();
}

void LiberarConfigLocal()
{
    Instancia().reset();
}
