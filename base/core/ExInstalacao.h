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
    // The login password while none has been set.
    QString SenhaPadrao() const { return m_senhaPadrao; }
    // The text scrambler's default key; the same number is the salt of the row hash
    // of the per-database settings.
    qint64 ChaveCriptografia() const { return m_chaveCriptografia; }
    // The 32 hexadecimal digits that mark a settings row to be signed anew.
    QString MarcadorHash() const { return m_marcadorHash; }
    // The key from which the exchange-file password and the update-file key are made.
    QString ChaveInterna() const { return m_chaveInterna; }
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
    QString m_senhaPadrao;
    qint64 m_chaveCriptografia;
    QString m_marcadorHash;
    QString m_chaveInterna;
    QString m_linkEndereco;
    QString m_chatEndereco;
    QString m_chatNumero;
    QString m_contatoEmail;
    QString m_contatoHomePage;
    QString m_contatoHomePageURL;
    QString m_contatoTelefone;
    QString m_contatoTelefoneAd;
    QString m_programaBackup;
};

// The installation settings of the current program folder, read on first use and
// again when the program folder changes.
const TExInstalacao &Instalacao();
// Reads the file again on the next use (after it changed).
void RecarregarInstalacao();
