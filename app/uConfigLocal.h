#pragma once

#include "ExConfig.h"

#include <memory>

class TExIniFile;

// The settings that belong to this computer, not to the company's data: e-mail server,
// automatic checks, grid behaviour, folders last used. They live in "Config/Zelpar.ini"
// of the program folder (section "Config"), so they survive a database replacement.
class TConfigLocal : public TExConfig
{
    Q_OBJECT
public:
    // Creates the "Config" folder when missing and loads the file.
    explicit TConfigLocal(QObject *owner = nullptr);
    ~TConfigLocal() override;

    bool AutoPesquisarCEP() const;
    void SetAutoPesquisarCEP(bool value);
    bool VerificarNovosArquivosQiv() const;
    void SetVerificarNovosArquivosQiv(bool value);
    bool OrdenarDadosGrid() const;
    void SetOrdenarDadosGrid(bool value);
    int IntervaloVerificacao() const;  // seconds
    void SetIntervaloVerificacao(int value);
    QString SMTPServidor() const;
    void SetSMTPServidor(const QString &value);
    int SMTPPorta() const;
    void SetSMTPPorta(int value);
    bool SMTPAutenticar() const;
    void SetSMTPAutenticar(bool value);
    bool SMTPUsarTLS() const;
    void SetSMTPUsarTLS(bool value);
    QString SMTPUsuario() const;
    void SetSMTPUsuario(const QString &value);
    // Kept scrambled in the file: the external backup program reads it in that form.
    QString SMTPSenha() const;
    void SetSMTPSenha(const QString &value);
    QString SMTPCopiaPara() const;
    void SetSMTPCopiaPara(const QString &value);

    // A server, a port and, when the server asks for it, a user and a password.
    bool SMTPConfigurado() const;

protected:
    void DoRead(const QString &name, const QString &defaultValue, QString &value) override;
    void DoWrite(const QString &name, const QString &value) override;

private:
    bool ReadYesNo(const QString &name, bool defaultValue) const;
    void WriteYesNo(const QString &name, bool value);

    std::unique_ptr<TExIniFile> m_ini;
};

// The one per-computer store, created on first use.
TConfigLocal *ConfigLocal();
// Frees it (at shut-down; tests start again in another program folder).
void LiberarConfigLocal();
