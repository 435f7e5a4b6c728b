/*
 * Writes the backup program's INI file: the program name, then the database connection, then a
 * verify flag, then an SMTP section rebuilt from scratch. Both passwords are stored through
 * EncipherToHex. NomeArquivoBackup derives backup file names from the database file and a moment.
 */
#include "uConfigBackup.h"

#include "ExCrypt.h"
#include "ExIniFile.h"

void GravarArquivoConfigBackup(const QString &arquivo, const TConfigBackupDados &dados)
{
    TExIniFile ini(arquivo, true);
    const QString programa = QStringLiteral("Programa");
    const QString banco = QStringLiteral("BancoDados");
    const QString smtp = QStringLiteral("SMTP");
    ini.WriteString(programa, QStringLiteral("Nome"), dados.NomePrograma);
    // An empty server means the embedded engine: the Servidor key is deleted and the port is
    // written as 0.
    const bool embarcado = dados.Servidor.isEmpty();
    ini.WriteBool(banco, QStringLiteral("SoLeitura"), true);
    if (embarcado)
        ini.DeleteKey(banco, QStringLiteral("Servidor"));
    else
        ini.WriteString(banco, QStringLiteral("Servidor"), dados.Servidor);
    ini.WriteInteger(banco, QStringLiteral("Porta"), embarcado ? 0 : dados.Porta);
    ini.WriteString(banco, QStringLiteral("Banco"), dados.Banco);
    ini.WriteString(banco, QStringLiteral("Caracteres"), QStringLiteral("UTF8"));
    ini.WriteString(banco, QStringLiteral("Usuario"), dados.Usuario);
    ini.WriteString(banco, QStringLiteral("Senha"), EncipherToHex(dados.Senha));
    ini.WriteBool(banco, QStringLiteral("Embarcado"), embarcado);
    ini.WriteBool(QStringLiteral("Copia"), QStringLiteral("Verificar"), true);
    // Erasing the section first means keys from an earlier run cannot survive. With SMTP off, only
    // SoLeitura = false remains.
    ini.EraseSection(smtp);
    ini.WriteBool(smtp, QStringLiteral("SoLeitura"), dados.SMTPConfigurado);
    if (!dados.SMTPConfigurado)
        return;
    ini.WriteString(smtp, QStringLiteral("Servidor"), dados.SMTPServidor);
    ini.WriteInteger(smtp, QStringLiteral("Porta"), dados.SMTPPorta);
    ini.WriteBool(smtp, QStringLiteral("Autenticacao"), dados.SMTPAutenticar);
    ini.WriteBool(smtp, QStringLiteral("ConexaoSegura"), dados.SMTPUsarTLS);
    ini.WriteString(smtp, QStringLiteral("Usuario"), dados.SMTPUsuario);
    ini.WriteString(smtp, QStringLiteral("Senha"), EncipherToHex(dados.SMTPSenha));
    ini.WriteString(smtp, QStringLiteral("Remetente"), dados.Remetente);
}

QString NomeArquivoBackup(const QString &arquivoBanco, const QDateTime &momento)
{
    // The moment is written as yyyy.MM.dd - HH.mm.ss.zzz, which uses dots instead of colons, and
    // milliseconds separate backups made within the same second.
    return arquivoBanco + QLatin1Char('-') + momento.toString(QStringLiteral("yyyy.MM.dd - HH.mm.ss.zzz")) +
           QStringLiteral(".zuv");
}
