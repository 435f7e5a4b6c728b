#pragma once

#include "ExConfig.h"
#include "uConfigLocalChaves.h"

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

    bool AutoPesquisarCEP() const { return SimNao(TConfigLocalChave::AutoPesquisarCEP); }
    void SetAutoPesquisarCEP(bool value) { Gravar(TConfigLocalChave::AutoPesquisarCEP, value); }
    bool VerificarNovosArquivosQiv() const { return SimNao(TConfigLocalChave::VerificarNovosArquivosQiv); }
    void SetVerificarNovosArquivosQiv(bool value) { Gravar(TConfigLocalChave::VerificarNovosArquivosQiv, value); }
    bool OrdenarDadosGrid() const { return SimNao(TConfigLocalChave::OrdenarDadosGrid); }
    void SetOrdenarDadosGrid(bool value) { Gravar(TConfigLocalChave::OrdenarDadosGrid, value); }
    int IntervaloVerificacao() const { return Inteiro(TConfigLocalChave::IntervaloVerificacao); }  // seconds
    void SetIntervaloVerificacao(int value) { Gravar(TConfigLocalChave::IntervaloVerificacao, qint64{value}); }
    QString SMTPServidor() const { return Texto(TConfigLocalChave::SMTPServidor); }
    void SetSMTPServidor(const QString &value) { Gravar(TConfigLocalChave::SMTPServidor, value); }
    int SMTPPorta() const { return Inteiro(TConfigLocalChave::SMTPPorta); }
    void SetSMTPPorta(int value) { Gravar(TConfigLocalChave::SMTPPorta, qint64{value}); }
    bool SMTPAutenticar() const { return SimNao(TConfigLocalChave::SMTPAutenticar); }
    void SetSMTPAutenticar(bool value) { Gravar(TConfigLocalChave::SMTPAutenticar, value); }
    bool SMTPUsarTLS() const { return SimNao(TConfigLocalChave::SMTPUsarTLS); }
    void SetSMTPUsarTLS(bool value) { Gravar(TConfigLocalChave::SMTPUsarTLS, value); }
    QString SMTPUsuario() const { return Texto(TConfigLocalChave::SMTPUsuario); }
    void SetSMTPUsuario(const QString &value) { Gravar(TConfigLocalChave::SMTPUsuario, value); }
    // Kept scrambled in the file: the external backup program reads it in that form.
    QString SMTPSenha() const { return Texto(TConfigLocalChave::SMTPSenha); }
    void SetSMTPSenha(const QString &value) { Gravar(TConfigLocalChave::SMTPSenha, value); }
    QString SMTPCopiaPara() const { return Texto(TConfigLocalChave::SMTPCopiaPara); }
    void SetSMTPCopiaPara(const QString &value) { Gravar(TConfigLocalChave::SMTPCopiaPara, value); }
    QString DirExp() const { return Texto(TConfigLocalChave::DirExp); }
    void SetDirExp(const QString &value) { Gravar(TConfigLocalChave::DirExp, value); }

    // A server, a port and, when the server asks for it, a user and a password.
    bool SMTPConfigurado() const;

protected:
    void DoRead(const QString &name, const QString &defaultValue, QString &value) override;
    void DoWrite(const QString &name, const QString &value) override;

private:
    // Nothing is cached: every read goes to the INI object, with the declared default.
    TConfigValor Ler(TConfigLocalChave chave) const;
    void Gravar(TConfigLocalChave chave, const TConfigValor &valor);
    QString Texto(TConfigLocalChave chave) const { return std::get<QString>(Ler(chave)); }
    int Inteiro(TConfigLocalChave chave) const { return static_cast<int>(std::get<qint64>(Ler(chave))); }
    bool SimNao(TConfigLocalChave chave) const { return std::get<bool>(Ler(chave)); }

    std::unique_ptr<TExIniFile> m_ini;
};

// The one per-computer store, created on first use.
TConfigLocal *ConfigLocal();
// Frees it (at shut-down; tests start again in another program folder).
void LiberarConfigLocal();
