/*
 * Stores per-computer settings in an INI file under the program's Config folder, all in one
 * section. Each getter reads the file and each setter writes it directly through one TExIniFile,
 * with no cache of its own. DoRead and DoWrite give the TExConfig readers and writers the same
 * section. ConfigLocal creates the single instance on first use, and after LiberarConfigLocal the
 * next call opens the file again.
 */
#include "uConfigLocal.h"

#include "ExCrypt.h"
#include "ExException.h"
#include "ExIniFile.h"
#include "ExSysUtil.h"

#include <QDir>

namespace {

// The one section that holds every key.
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
    // mkpath also succeeds when the folder already exists; a failure throws before the file is
    // opened.
    if (!QDir().mkpath(dir))
        throw Exception(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(dir));
    // The file holds the e-mail password: readable by its owner only.
    m_ini = std::make_unique<TExIniFile>(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.ini")), true);
}

TConfigLocal::~TConfigLocal() = default;

void TConfigLocal::DoRead(const QString &name, const QString &defaultValue, QString &value)
{
    // The value under that name in the Config section, or the default when the key is absent.
    value = m_ini->ReadString(kSecao, name, defaultValue);
}

void TConfigLocal::DoWrite(const QString &name, const QString &value)
{
    m_ini->WriteString(kSecao, name, value);
}

// Booleans go through the INI file's own bool reader and writer, not through DoRead and DoWrite.
bool TConfigLocal::ReadYesNo(const QString &name, bool defaultValue) const
{
    return m_ini->ReadBool(kSecao, name, defaultValue);
}

void TConfigLocal::WriteYesNo(const QString &name, bool value)
{
    m_ini->WriteBool(kSecao, name, value);
}

bool TConfigLocal::AutoPesquisarCEP() const { return ReadYesNo(QStringLiteral("AutoPesquisarCEP"), false); }
void TConfigLocal::SetAutoPesquisarCEP(bool value) { WriteYesNo(QStringLiteral("AutoPesquisarCEP"), value); }

bool TConfigLocal::VerificarNovosArquivosQiv() const
{
    // Defaults to on, unlike AutoPesquisarCEP and OrdenarDadosGrid.
    return ReadYesNo(QStringLiteral("VerificarNovosArquivosQiv"), true);
}
void TConfigLocal::SetVerificarNovosArquivosQiv(bool value)
{
    WriteYesNo(QStringLiteral("VerificarNovosArquivosQiv"), value);
}

bool TConfigLocal::OrdenarDadosGrid() const { return ReadYesNo(QStringLiteral("OrdenarDadosGrid"), false); }
void TConfigLocal::SetOrdenarDadosGrid(bool value) { WriteYesNo(QStringLiteral("OrdenarDadosGrid"), value); }

int TConfigLocal::IntervaloVerificacao() const
{
    // Defaults to 1800 seconds, that is 30 minutes.
    return m_ini->ReadInteger(kSecao, QStringLiteral("IntervaloVerificacao"), 1800);
}
void TConfigLocal::SetIntervaloVerificacao(int value)
{
    m_ini->WriteInteger(kSecao, QStringLiteral("IntervaloVerificacao"), value);
}

QString TConfigLocal::SMTPServidor() const { return m_ini->ReadString(kSecao, QStringLiteral("SMTPServidor"), QString()); }
void TConfigLocal::SetSMTPServidor(const QString &value) { m_ini->WriteString(kSecao, QStringLiteral("SMTPServidor"), value); }

// 587 when no port was saved.
int TConfigLocal::SMTPPorta() const { return m_ini->ReadInteger(kSecao, QStringLiteral("SMTPPorta"), 587); }
void TConfigLocal::SetSMTPPorta(int value) { m_ini->WriteInteger(kSecao, QStringLiteral("SMTPPorta"), value); }

bool TConfigLocal::SMTPAutenticar() const { return ReadYesNo(QStringLiteral("SMTPAutenticar"), true); }
void TConfigLocal::SetSMTPAutenticar(bool value) { WriteYesNo(QStringLiteral("SMTPAutenticar"), value); }

bool TConfigLocal::SMTPUsarTLS() const { return ReadYesNo(QStringLiteral("SMTPUsarTLS"), true); }
void TConfigLocal::SetSMTPUsarTLS(bool value) { WriteYesNo(QStringLiteral("SMTPUsarTLS"), value); }

QString TConfigLocal::SMTPUsuario() const { return m_ini->ReadString(kSecao, QStringLiteral("SMTPUsuario"), QString()); }
void TConfigLocal::SetSMTPUsuario(const QString &value) { m_ini->WriteString(kSecao, QStringLiteral("SMTPUsuario"), value); }

QString TConfigLocal::SMTPSenha() const
{
    const QString stored = m_ini->ReadString(kSecao, QStringLiteral("SMTPSenha"), QString());
    // An empty entry skips deciphering, so an unset password reads as an empty text.
    return stored.isEmpty() ? QString() : DecipherFromHex(stored);
}
void TConfigLocal::SetSMTPSenha(const QString &value)
{
    // Stored as the hexadecimal text that SMTPSenha deciphers.
    m_ini->WriteString(kSecao, QStringLiteral("SMTPSenha"), EncipherToHex(value));
}

QString TConfigLocal::SMTPCopiaPara() const { return m_ini->ReadString(kSecao, QStringLiteral("SMTPCopiaPara"), QString()); }
void TConfigLocal::SetSMTPCopiaPara(const QString &value)
{
    m_ini->WriteString(kSecao, QStringLiteral("SMTPCopiaPara"), value);
}

bool TConfigLocal::SMTPConfigurado() const
{
    // For example, a server, port 587 and authentication off count as configured with no user;
    // with authentication on, user and password must both be non-empty. Port 0 counts as unset.
    return !SMTPServidor().isEmpty() && SMTPPorta() != 0
           && (!SMTPAutenticar() || (!SMTPUsuario().isEmpty() && !SMTPSenha().isEmpty()));
}

TConfigLocal *ConfigLocal()
{
    // If the constructor throws because the folder cannot be made, no instance is kept and the
    // next call tries again.
    if (!Instancia())
        Instancia() = std::make_unique<TConfigLocal>();
    return Instancia().get();
}

void LiberarConfigLocal()
{
    // The next ConfigLocal call builds a new instance and reads the file again.
    Instancia().reset();
}
