// The external backup program: its settings file and its start.
#include "uDM.h"

#include "ExApplication.h"
#include "ExDatabaseLaz.h"
#include "ExInstalacao.h"
#include "ExShell.h"
#include "ExSysUtil.h"
#include "uConfigBackup.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"

#include <QFileInfo>

bool TDM::ExisteProgramaBackup() const
{
    return QFileInfo::exists(AppFile(Instalacao().ProgramaBackup()));
}

void TDM::GravarConfigBackup()
{
    if (!ExisteProgramaBackup())
        return;
    const TConfigLocal &local = *ConfigLocal();
    TConfigBackupDados dados;
    dados.NomePrograma = RemoveInvalidFileNameChars(ExApplicationTitle());
    // The database as the connection reaches it: a server's path goes with its server.
    dados.Servidor = m_database->ServerName();
    dados.Porta = m_database->ServerPort();
    dados.Banco = m_database->DatabaseName();
    dados.Usuario = Instalacao().BancoDadosUsuario();
    dados.Senha = Instalacao().BancoDadosSenha();
    dados.SMTPConfigurado = local.SMTPConfigurado();
    if (dados.SMTPConfigurado) {
        dados.SMTPServidor = local.SMTPServidor();
        dados.SMTPPorta = local.SMTPPorta();
        dados.SMTPAutenticar = local.SMTPAutenticar();
        dados.SMTPUsarTLS = local.SMTPUsarTLS();
        dados.SMTPUsuario = local.SMTPUsuario();
        dados.SMTPSenha = local.SMTPSenha();
        // Read on its own: this runs on connecting, before the schema is up to date.
        TConfigGlobal global;
        dados.Remetente = global.ReadStringDef(QStringLiteral("RegEmail"), QString());
    }
    GravarArquivoConfigBackup(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("ZUV.ini")), dados);
}

void TDM::ExecutarProgramaBackup()
{
    GravarConfigBackup();
    ShellOpen(AppFile(Instalacao().ProgramaBackup()));
}
