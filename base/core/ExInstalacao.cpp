/*
 * Builds the installation settings by reading each key of the Instalacao section from the optional
 * INI file, with a built-in value for each key that is absent, and keeps one shared instance of
 * the result. The constructor reads the file only once, so later edits to it are seen only when
 * Instalacao() builds a new instance. Instalacao() caches that instance along with the path it was
 * read from. It rebuilds the instance when that path changes, or after RecarregarInstalacao() has
 * dropped it.
 */
#include "ExInstalacao.h"

#include "ExConsts.h"
#include "ExCrypt.h"
#include "ExIniFile.h"
#include "ExSysUtil.h"

#include <QDate>
#include <QDir>
#include <QTime>
#include <memory>

namespace {

const QString kSection = QStringLiteral("Instalacao");

// Built-in values. The numbers are kept as numbers so that no key text sits in the
// program file.
constexpr qint64 kChaveCriptografia = 582039174;
constexpr int kBancoDadosPorta = 2817;
// Used when the key is absent, and also when the file gives zero or less.
// kIntercambioTamanhoMaximoMB is handled the same way.
constexpr int kBancoDadosTempoLimite = 30;
constexpr int kIntercambioTamanhoMaximoMB = 512;
constexpr qint64 kBytesPerMB = 1024 * 1024;
// The maker's link service, scrambled under the built-in key.
const char *const kLinkHex = "F2407C69BD4326D05E52997E5CDFA6F15343ABDB3DC5C7F93CA583876ED848CA9F";

// Instalacao() calls this on every use and compares the result with the cached path, so a change
// of program folder is noticed.
QString FileName()
{
    return AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Instalacao.ini"));
}

struct TCache
{
    QString FileName;
    std::unique_ptr<TExInstalacao> Settings;
};

TCache &Cache()
{
    static TCache cache;
    return cache;
}

} // namespace

TExInstalacao::TExInstalacao()
{
    const TExIniFile ini(FileName());
    m_bancoDadosUsuario = ini.ReadString(kSection, QStringLiteral("BancoDadosUsuario"), QStringLiteral("SYSDBA"));
    m_bancoDadosSenha = ini.ReadString(kSection, QStringLiteral("BancoDadosSenha"), QStringLiteral("quinbolex"));
    m_bancoDadosPorta = ini.ReadInteger(kSection, QStringLiteral("BancoDadosPorta"), kBancoDadosPorta);
    m_bancoDadosServidor = ini.ReadString(kSection, QStringLiteral("BancoDadosServidor"), QString());
    m_bancoDadosArquivo = ini.ReadString(kSection, QStringLiteral("BancoDadosArquivo"), QString());
    // An empty setting means the local file in the program folder. With no server, a relative path
    // is made absolute against the program folder and an absolute path passes through unchanged.
    // With a server, the text is kept exactly as given.
    if (m_bancoDadosArquivo.isEmpty())
        m_bancoDadosArquivo = AppFile(QStringLiteral("Dados.fdb"));
    else if (m_bancoDadosServidor.isEmpty())  // a server resolves its own paths and aliases
        m_bancoDadosArquivo = QDir(AppDir()).absoluteFilePath(m_bancoDadosArquivo);
    const int tempoLimite = ini.ReadInteger(kSection, QStringLiteral("BancoDadosTempoLimite"), kBancoDadosTempoLimite);
    // ReadInteger already returns 30 for a missing or non-numeric key; this line also turns 0 or a
    // negative number into 30.
    m_bancoDadosTempoLimite = tempoLimite > 0 ? tempoLimite : kBancoDadosTempoLimite;
    m_senhaPadrao = ini.ReadString(kSection, QStringLiteral("SenhaPadrao"), QString::number(80697));
    bool ok = false;
    // Read as text and parsed here so that the whole 64-bit range is accepted. Empty or
    // non-numeric text leaves ok false, and the built-in key is used instead.
    m_chaveCriptografia = ini.ReadString(kSection, QStringLiteral("ChaveCriptografia"), QString()).toLongLong(&ok);
    if (!ok)
        m_chaveCriptografia = kChaveCriptografia;
    m_urlWebServiceZelpar = ini.ReadString(kSection, QStringLiteral("URLWebServiceZelpar"),
                                           QStringLiteral("https://www.corvalind.com.br/webservice/zelpar/"));
    m_urlWebServiceCEP = ini.ReadString(kSection, QStringLiteral("URLWebServiceCEP"),
                                        QStringLiteral("https://www.corvalind.com.br/webservice/cep/"));
    m_chaveWebService = ini.ReadString(kSection, QStringLiteral("ChaveWebService"),
                                       QStringLiteral("9D41C7E05B2A86F3E17B0C94A5D26F08"));
    m_marcadorHash = ini.ReadString(kSection, QStringLiteral("MarcadorHash"),
                                    QStringLiteral("5E0B7C93A1D84F26B3C95A07E4D1F862"));
    m_chaveInterna = ini.ReadString(kSection, QStringLiteral("ChaveInterna"), ChaveInternaPadrao());
    m_senhaIntercambio = ini.ReadString(kSection, QStringLiteral("SenhaIntercambio"), ChaveInternaPadrao());
    const int maxMB = ini.ReadInteger(kSection, QStringLiteral("IntercambioTamanhoMaximoMB"), kIntercambioTamanhoMaximoMB);
    // The product is a qint64 because kBytesPerMB is one. The default gives 512 × 1048576 =
    // 536870912 bytes, and a setting of 4096 gives 4294967296, which an int could not hold.
    m_intercambioTamanhoMaximo = (maxMB > 0 ? maxMB : kIntercambioTamanhoMaximoMB) * kBytesPerMB;
    m_enderecoAtualizacao = ini.ReadString(kSection, QStringLiteral("EnderecoAtualizacao"),
                                           QStringLiteral("https://www.corvalind.com.br/zelpar.upd"));
    // The link service's address is kept scrambled, like the other addresses of the maker.
    m_linkEndereco = ini.ReadString(kSection, QStringLiteral("LinkEndereco"),
                                    DecipherFromHexKey(QString::fromLatin1(kLinkHex), QByteArray::number(kChaveCriptografia)));
    m_chatEndereco = ini.ReadString(kSection, QStringLiteral("ChatEndereco"), QStringLiteral("https://wa.me/"));
    m_chatNumero = ini.ReadString(kSection, QStringLiteral("ChatNumero"), QStringLiteral("5511976543210"));
    m_contatoEmail = ini.ReadString(kSection, QStringLiteral("ContatoEmail"), ExOurSupportEmail());
    m_contatoHomePage = ini.ReadString(kSection, QStringLiteral("ContatoHomePage"), ExOurHomePage());
    m_contatoHomePageURL = ini.ReadString(kSection, QStringLiteral("ContatoHomePageURL"), ExOurHomePageURL());
    m_contatoTelefone = ini.ReadString(kSection, QStringLiteral("ContatoTelefone"), ExOurTelephone());
    m_contatoTelefoneAd = ini.ReadString(kSection, QStringLiteral("ContatoTelefoneAd"), ExOurTelephoneAd());
    m_programaBackup = ini.ReadString(kSection, QStringLiteral("ProgramaBackup"), QStringLiteral("ZUV.exe"));
    m_emailUserAgent = ini.ReadString(
        kSection, QStringLiteral("EmailUserAgent"),
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; WOW64; rv:45.0) Gecko/20100101 Thunderbird/45.2.0"));
}

// Always the compiled constant, whatever the file sets for ChaveCriptografia.
qint64 TExInstalacao::ChaveCriptografiaPadrao()
{
    return kChaveCriptografia;
}

QString TExInstalacao::ChaveInternaPadrao()
{
    // Milliseconds from the day-number epoch to a fixed moment, counted at run time so
    // that the key's text appears nowhere in the program file.
    const QDate epoch(1899, 12, 30);
    const QDate day(2009, 3, 17);
    const QTime time(10, 42, 5, 381);
    constexpr qint64 msPerDay = 86400000;
    // Whole days between the two dates, times 86400000, plus the milliseconds since midnight of
    // the fixed time, returned as plain decimal digits.
    const qint64 count = epoch.daysTo(day) * msPerDay + time.msecsSinceStartOfDay();
    return QString::number(count);
}

const TExInstalacao &Instalacao()
{
    TCache &cache = Cache();
    const QString fileName = FileName();
    // Rebuilt when nothing is cached (the first call, or after RecarregarInstalacao) or when
    // FileName() now resolves elsewhere. A reference returned earlier stays valid only until the
    // instance is replaced.
    if (!cache.Settings || cache.FileName != fileName) {
        cache.Settings = std::make_unique<TExInstalacao>();
        cache.FileName = fileName;
    }
    return *cache.Settings;
}

void RecarregarInstalacao()
{
    // Only drops the instance; the next Instalacao() call reads the file.
    Cache().Settings.reset();
}
