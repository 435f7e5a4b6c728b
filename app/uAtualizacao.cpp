/*
 * Checks for a newer program version and, when the user agrees, either opens the update page or
 * downloads, verifies and starts the installer. Verificar drives the flow: it skips a silent check
 * that already ran today, calls BaixarInformacao to read the name=value lines into the object's
 * fields, compares the published version with the running one, asks the user, then opens Pagina or
 * calls Instalar. Instalar downloads only over https and only with a 64-digit SHA-256 given. It
 * falls back to AbrirNoNavegador when either is missing or the digest differs, saves the file to a
 * folder kept after exit, starts it and ends the program.
 */
#include "uAtualizacao.h"

#include "ExApplication.h"
#include "ExCallWait.h"
#include "ExClock.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExHTTPDownloadDlg.h"
#include "ExHTTPThread.h"
#include "ExInstalacao.h"
#include "ExShell.h"
#include "ExSysUtil.h"
#include "ExVersion.h"
#include "ExWaitDlg.h"
#include "uConfigLocal.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Key in the local settings that holds the day number of the last successful fetch, so a silent
// check fetches at most once per day.
const QString kDataAtualizacao = QStringLiteral("DataAtualizacao");

int DiaDeHoje()
{
    // Whole days from 30 December 1899 to the current date; comparing two such numbers tells
    // whether a check already ran today.
    return int(QDate(1899, 12, 30).daysTo(ExNow().date()));
}

// The value after the first "=" of the first line whose name matches, blanks kept.
QString Valor(const QStringList &linhas, const QString &nome)
{
    for (const QString &linha : linhas) {
        // Only the first '=' splits, so a value may itself contain '='; a line without '=' is
        // skipped; names match case-insensitively, e.g. the line "versao=2.1" answers
        // Valor(linhas, "Versao") with "2.1".
        const qsizetype eq = linha.indexOf(QLatin1Char('='));
        if (eq >= 0 && linha.left(eq).compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(eq + 1);
    }
    // No matching line yields an empty string.
    return QString();
}

bool TemEsquema(const QString &endereco, bool somenteHttps)
{
    const QString esquema = QUrl(endereco).scheme().toLower();
    return esquema == u"https" || (!somenteHttps && esquema == u"http");
}

// A fresh private folder (mode 0700) that outlives the program: the program's own
// temporary folder goes at exit, which would take the running installer with it.
QString SalvarInstalador(const QByteArray &dados)
{
    // Each XXXXXX is replaced with random characters, giving a new folder on every call.
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/zelpar-atualizacao-XXXXXX"));
    if (!pasta.isValid())
        RaiseErrorFmt(QStringLiteral("Não foi possível criar a pasta do instalador: %1"), pasta.errorString());
    // Without this the folder and the installer in it would be deleted when pasta goes out of
    // scope at the return.
    pasta.setAutoRemove(false);
    QFile arquivo(pasta.filePath(QStringLiteral("instalar_zelpar.exe")));
    // NewOnly refuses an existing file, and a short write counts as a failure too; both raise with
    // the file's error text.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly) || arquivo.write(dados) != dados.size()) 
        RaiseErrorFmt(QStringLiteral("Não foi possível gravar o instalador: %1"), arquivo.errorString());
    arquivo.close();
    // Owner-only read, write and execute, so the saved installer can be run.
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return arquivo.fileName();
}

} // namespace

bool TAtualizacao::BaixarInformacao()
{
    // The wait message shows only for a visible check; the dialog lives until the function
    // returns.
    TExWaitDlg espera;
    if (!Silencioso)
        espera.ShowMsg(QStringLiteral("Verificando se existe atualização disponível..."));
    const QString endereco = Instalacao().EnderecoAtualizacao();
    TExHTTPThread http;
    http.SetHttpsFirst(false);  // https only, never again as http
    // A failed fetch is reported through this handler, and only when the check is not silent.
    http.OnError = [this, &endereco](TExHTTPThread *, const std::exception &e) {
        if (!Silencioso)
            ShowError(FormatUTF8(QStringLiteral("Erro ao fazer o download do arquivo:\r%1\r\r%2\r\r"
                                                "Verifique a conexão com a internet e tente novamente."),
                                 endereco, ExExceptionMessage(e).trimmed()));
    };
    // The information file itself must come over https; any other scheme ends the check with
    // false.
    if (!TemEsquema(endereco, true)) {
        if (!Silencioso)
            ShowError(FormatUTF8(QStringLiteral("O endereço das atualizações precisa começar com https://:\r%1"),
                                 endereco));
        return false;
    }
    QStringList linhas;
    if (!http.Get(endereco, linhas))
        return false;
    Versao = Valor(linhas, QStringLiteral("Versao"));
    Download = Valor(linhas, QStringLiteral("Download"));
    Pagina = Valor(linhas, QStringLiteral("Pagina"));
    Mensagem = Valor(linhas, QStringLiteral("Mensagem"));
    // Trimmed and lower-cased so it can match the lower-case hexadecimal digest computed in
    // Instalar.
    SHA256 = Valor(linhas, QStringLiteral("SHA256")).trimmed().toLower();
    return true;
}

void TAtualizacao::Verificar()
{
    // A silent check whose stored day is today or later ends here; a visible check always fetches.
    if (Silencioso && ConfigLocal()->ReadIntegerDef(kDataAtualizacao, 0) >= DiaDeHoje())
        return;
    if (!BaixarInformacao())
        return;
    // The day is stored only after a successful fetch, so a failed silent check tries again on its
    // next call.
    ConfigLocal()->WriteInteger(kDataAtualizacao, DiaDeHoje());

    TExFileVersion atual;
    TExFileVersion nova;
    GetAppVersion(atual);
    StrToVersion(Versao, nova);
    // A running version equal to or newer than the published one leaves nothing to install.
    if (CompareVersion(atual, nova) >= 0) {
        if (!Silencioso)
            ShowInfo(QStringLiteral("Não existe atualização disponível no momento."));
        return;
    }
    QString pergunta = QStringLiteral("Existe uma nova versão deste programa.\rDeseja atualizar agora?");
    if (!Mensagem.isEmpty())
        pergunta += QStringLiteral("\r\r") + QString(Mensagem).replace(QLatin1Char('|'), QLatin1Char('\r'));
    if (MsgDlgCaption(pergunta, ExApplicationTitle(), mtWarning, mbYes | mbNo, mbYes) != mrYes)
        return;
    // A published page takes precedence over the installer. It must be http or https, it is opened
    // in the browser, and nothing is downloaded.
    if (!Pagina.isEmpty()) {
        if (!TemEsquema(Pagina, false))
            RaiseErrorFmt(QStringLiteral("Endereço de página inválido na informação de atualização: %1"), Pagina);
        OpenURL(Pagina, swMaximized);
        return;
    }
    Instalar();
}

void TAtualizacao::AbrirNoNavegador(const QString &motivo)
{
    // Prefers the page; without one, the download address itself is opened. If neither is http or
    // https, it raises with the reason instead.
    const QString endereco = Pagina.isEmpty() ? Download : Pagina;
    if (!TemEsquema(endereco, false))
        RaiseErrorFmt(QStringLiteral("A atualização não pode ser instalada: %1"), motivo);
    ShowInfo(FormatUTF8(QStringLiteral("A atualização não pode ser instalada automaticamente: %1\r\r"
                                       "A página da atualização será aberta no navegador."),
                        motivo));
    OpenURL(endereco, swMaximized);
}

void TAtualizacao::Instalar()
{
    // Exactly 64 lower-case hexadecimal digits; BaixarInformacao already lower-cased SHA256.
    static const QRegularExpression kDigest(QStringLiteral("^[0-9a-f]{64}$"));
    if (!TemEsquema(Download, true))
        return AbrirNoNavegador(QStringLiteral("o endereço do instalador não usa https."));
    if (!kDigest.match(SHA256).hasMatch())
        return AbrirNoNavegador(QStringLiteral("a informação de atualização não traz o resumo SHA-256 do instalador."));

    TExHTTPDownloadDlg janela;
    janela.SetURL(Download);
    janela.SetHttpsFirst(false);
    const bool baixado = janela.Execute();
    // The end of the program (a signal) that came during the download is carried out
    // now: nothing more is told, and no installer starts.
    if (ExApplicationTerminated() || TExCallWait::ActionHeld())
        return;
    if (!baixado) {
        ShowInfo(QStringLiteral("Download cancelado."));
        return;
    }
    const QByteArray dados = janela.Stream().data();
    // The hexadecimal digest of the downloaded bytes is compared with the published one; any
    // difference sends the user to the browser instead of running the file.
    if (QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex() != SHA256.toLatin1())
        return AbrirNoNavegador(QStringLiteral("o arquivo baixado não confere com o resumo SHA-256 publicado."));

    const QString instalador = SalvarInstalador(dados);
    // The program folder goes to the installer as its /DIR argument, and the installer's own
    // folder is the working directory.
    ShellExec(QStringLiteral("open"), instalador, QStringLiteral("/DIR=\"%1\"").arg(AppDir()),
              QFileInfo(instalador).absolutePath(), swNormal);
    // Marks the program as ending, lets pending events run, then leaves with the silent abort, so
    // nothing after Verificar runs.
    ExApplicationTerminate();
    QCoreApplication::processEvents();
    Abort();
}

void VerificarAtualizacao(bool silencioso)
{
    TAtualizacao atualizacao;
    atualizacao.Silencioso = silencioso;
    if (!silencioso) {
        atualizacao.Verificar();
        return;
    }
    try {
        atualizacao.Verificar();
    } catch (const std::exception &) {
        // The timer's check never troubles the user.
    }
}
