#pragma once

#include <QString>

// The installation settings: values an installation may replace through the optional
// file "Config/Instalacao.ini" (section "Instalacao"), each with a built-in default.
// They are secrets or close to it: never log or show them.
class TExInstalacao
{
public:
    // Reads "Config/Instalacao.ini" of the program folder (a missing file or key gives
    // the built-in value).
    TExInstalacao();

    QString BancoDadosUsuario() const { return m_bancoDadosUsuario; }
    QString BancoDadosSenha() const { return m_bancoDadosSenha; }
    int BancoDadosPorta() const { return m_bancoDadosPorta; }
    // The host name of the Firebird server that holds the database; empty: the
    // embedded engine opens a local file.
    QString BancoDadosServidor() const { return m_bancoDadosServidor; }
    // The database: its path as the server sees it, or for the embedded engine the
    // local file (a relative path is taken from the program folder). "Dados.fdb" in
    // the program folder unless set.
    QString BancoDadosArquivo() const { return m_bancoDadosArquivo; }
    // Seconds a request to the server waits for its answer before the connection is
    // taken for lost (30 unless set).
    int BancoDadosTempoLimite() const { return m_bancoDadosTempoLimite; }
    // The address of the cloud file-exchange service (https only: tokens travel there).
    QString URLWebServiceZelpar() const { return m_urlWebServiceZelpar; }
    // The address of the maker's postal-code service (https by default; an http
    // address is asked https first and as given only when https cannot be reached).
    QString URLWebServiceCEP() const { return m_urlWebServiceCEP; }
    // The 32 upper-case hexadecimal digits the maker's web services also know: they
    // sign the postal-code requests and make the public device token.
    QString ChaveWebService() const { return m_chaveWebService; }
    // The login password while none has been set.
    QString SenhaPadrao() const { return m_senhaPadrao; }
    // The text scrambler's default key; the same number is the salt of the row hash
    // of the per-database settings.
    qint64 ChaveCriptografia() const { return m_chaveCriptografia; }
    // The 32 hexadecimal digits that mark a settings row to be signed anew.
    QString MarcadorHash() const { return m_marcadorHash; }
    // The key from which the update-file key is made.
    QString ChaveInterna() const { return m_chaveInterna; }
    // The password of the exchange data files; a setting of its own, so that a new
    // update-file key never makes the back office's files unreadable, nor the reverse.
    // Its default is the built-in internal key, as the back-office product uses.
    QString SenhaIntercambio() const { return m_senhaIntercambio; }
    // The largest uncompressed entry that an exchange archive may hold, and the largest
    // file taken from the cloud, in bytes (the setting "IntercambioTamanhoMaximoMB" is in
    // megabytes, default 512): neither an archive nor a reply can exhaust memory.
    qint64 IntercambioTamanhoMaximo() const { return m_intercambioTamanhoMaximo; }
    // The address of the program's update information file (https only).
    QString EnderecoAtualizacao() const { return m_enderecoAtualizacao; }
    // The maker's link service: a named page is this address with Link_Nome.
    QString LinkEndereco() const { return m_linkEndereco; }
    // The maker's chat service: the address followed by its support number.
    QString ChatEndereco() const { return m_chatEndereco; }
    QString ChatNumero() const { return m_chatNumero; }
    // The maker's contact texts shown by the support window.
    QString ContatoEmail() const { return m_contatoEmail; }
    QString ContatoHomePage() const { return m_contatoHomePage; }
    QString ContatoHomePageURL() const { return m_contatoHomePageURL; }
    QString ContatoTelefone() const { return m_contatoTelefone; }
    QString ContatoTelefoneAd() const { return m_contatoTelefoneAd; }
    // The external backup program's file name in the program folder.
    QString ProgramaBackup() const { return m_programaBackup; }
    // The mailer name that e-mails carry in X-Mailer and User-Agent.
    QString EmailUserAgent() const { return m_emailUserAgent; }

    // The scrambler key built into the program: the texts enciphered inside the
    // program itself are deciphered with it, whatever an installation sets.
    static qint64 ChaveCriptografiaPadrao();
    // The internal key built into the program (decimal digits of a 64-bit number made
    // from a fixed date and time); the shipped update file is signed with it.
    static QString ChaveInternaPadrao();

private:
    QString m_bancoDadosUsuario;
    QString m_bancoDadosSenha;
    int m_bancoDadosPorta;
    QString m_bancoDadosServidor;
    QString m_bancoDadosArquivo;
    int m_bancoDadosTempoLimite;
    QString m_urlWebServiceZelpar;
    QString m_urlWebServiceCEP;
    QString m_chaveWebService;
    QString m_senhaPadrao;
    qint64 m_chaveCriptografia;
    QString m_marcadorHash;
    QString m_chaveInterna;
    QString m_senhaIntercambio;
    qint64 m_intercambioTamanhoMaximo;
    QString m_enderecoAtualizacao;
    QString m_linkEndereco;
    QString m_chatEndereco;
    QString m_chatNumero;
    QString m_contatoEmail;
    QString m_contatoHomePage;
    QString m_contatoHomePageURL;
    QString m_contatoTelefone;
    QString m_contatoTelefoneAd;
    QString m_programaBackup;
    QString m_emailUserAgent;
};

// The installation settings of the current program folder, read on first use and
// again when the program folder changes.
const TExInstalacao &Instalacao();
// Reads the file again on the next use (after it changed).
void RecarregarInstalacao();
