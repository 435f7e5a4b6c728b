#pragma once

#include <QDateTime>
#include <QString>

// What the external backup program reads from "ZUV.ini": the database it copies and
// the e-mail server it reports through.
struct TConfigBackupDados
{
    QString NomePrograma;      // the application title without characters file names refuse
    QString Servidor;          // the database server's host name; empty: the embedded engine
    int Porta = 0;             // the server's port
    QString Banco;             // the database file (its path as the server sees it)
    QString Usuario;
    QString Senha;             // plain; written scrambled
    bool SMTPConfigurado = false;
    QString SMTPServidor;
    int SMTPPorta = 0;
    bool SMTPAutenticar = false;
    bool SMTPUsarTLS = false;
    QString SMTPUsuario;
    QString SMTPSenha;         // plain; written scrambled
    QString Remetente;
};

// Rewrites the file (readable by its owner only). Without complete e-mail settings
// the SMTP section holds only SoLeitura=0, so no address of an earlier run remains.
void GravarArquivoConfigBackup(const QString &arquivo, const TConfigBackupDados &dados);

// The automatic backup's file: the database file, "-", the moment and ".zuv".
QString NomeArquivoBackup(const QString &arquivoBanco, const QDateTime &momento);
