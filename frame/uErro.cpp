#include "uErro.h"

#include "ExApplication.h"
#include "ExDatabaseError.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExGuard.h"
#include "ExLogFile.h"
#include "ExSeams.h"
#include "ExSysUtil.h"

#include <QRegularExpression>
#include <ibase.h>
#include <optional>

namespace {

struct TTraducao
{
    qint64 Codigo;       // an engine code that names the error (0: none), found among its codes
    const char *Origem;  // the engine's text, for an error that carries no codes (null: codes only)
    const char *Mensagem;
};

// Another process (a second start of the program) holds the embedded database.
const char *const sProgramaAberto = "O programa já está aberto neste computador.";
// Another connection (another computer of a server's database) has changed the row
// and not committed yet; statements do not wait for locks.
const char *const sRegistroEmUso = "O registro está sendo alterado em outro computador. Tente novamente em instantes.";

// The server of a shared database could not be reached, or the connection to it was
// lost (at start, or on the way, or a request got no answer in time).
const char *const sSemServidor = "Não foi possível alcançar o servidor do banco de dados ou a conexão com ele foi "
                                 "perdida: o que estava sendo feito não foi salvo, tente novamente.";

// The network failed while a commit was on its way: the server may have stored the
// work or not. What was being saved is read again from the database.
const char *const sGravacaoIncerta =
    "A conexão com o servidor do banco de dados foi perdida antes da resposta à gravação: ela pode ter sido feita "
    "ou não. Os dados são lidos novamente do banco de dados; confira-os antes de repetir o que faltar.";

// A row whose key (or unique value) another row already holds: saved before, by this
// computer or another one.
const char *const sChaveDuplicada = "Já existe um registro com a mesma identificação: ele pode ter sido gravado "
                                    "antes, por este ou por outro computador.";

// Engine errors whose message is replaced as a whole, tried in this order.
const TTraducao kTraducoes[] = {
    {isc_already_opened, "Database already opened with engine instance", sProgramaAberto},
    {isc_update_conflict, nullptr, sRegistroEmUso},
    {isc_deadlock, nullptr, sRegistroEmUso},
    // A lock conflict that names the transaction holding the row.
    {isc_concurrent_transaction, nullptr, sRegistroEmUso},
    {0, "unavailable database",
     "O serviço de banco de dados não está disponível.\rVerifique se o Firebird está instalado e ativo."},
    {0, "Your user name and password are not defined. Ask your database administrator to set up a Firebird login",
     "O nome do usuário ou a senha de conexão com o banco de dados não confere."},
    {0, "Unable to complete network request to host",
     "O serviço de banco de dados não está respondendo.\rVerifique o servidor e as conexões de rede."},
    {0, "connection lost to database",
     "Perda de conexão com o banco de dados.\rVerifique o servidor e as conexões de rede."},
};

bool Reconhece(const TTraducao &t, const Exception &e)
{
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&e);
    return (t.Codigo && engine && engine->HasGDSErrorCode(t.Codigo)) ||
           (t.Origem && e.Message().contains(QString::fromUtf8(t.Origem)));
}

// Engine errors whose own words, from where they begin, are replaced: what comes
// before them (the row an import was writing) stays.
const TTraducao kTrechos[] = {
    {isc_unique_key_violation, "violation of PRIMARY or UNIQUE KEY constraint", sChaveDuplicada},
    {isc_no_dup, "attempt to store duplicate value", sChaveDuplicada},
};

struct TChaveEstrangeira
{
    const char *Restricao;
    const char *Tabela1;
    const char *Tabela2;
};

const TChaveEstrangeira kChavesEstrangeiras[] = {
    {"FK_PEDIDO_CLIENTE", "Clientes", "Pedidos"},
};

const char *const sViolacaoFK = "violation of FOREIGN KEY constraint \"%1\"";
const char *const sTradFK = "Operação cancelada porque existe vínculo entre \"%1\" e \"%2\".";

// The binding's technical prefix, pointless to the user once the text is translated.
const char *const sPrefixo = "TExIBConnection : Execute : \r\n";

// What the engine's other errors mean to the user, known by their codes, tried in this
// order; the last row is every other engine error.
const TTraducao kMotivos[] = {
    {isc_string_truncation, nullptr, "Um texto é mais longo do que o banco de dados aceita."},
    {isc_arith_except, nullptr, "Um número é maior do que o banco de dados aceita."},
    {isc_not_valid, nullptr, "Um campo obrigatório ficou em branco ou tem um valor que o banco de dados não aceita."},
    {isc_foreign_key, nullptr, "Operação cancelada porque existe vínculo com outros registros."},
    {isc_check_constraint, nullptr, "Um valor não atende às regras do banco de dados."},
    {isc_io_error, nullptr, "Não foi possível abrir, ler ou gravar o arquivo do banco de dados%1."},
    {0, nullptr, "O banco de dados recusou a operação."},
};

// Where the engine's words stand in a message, to its end: after the binding's prefix,
// a class and an operation ("TExIBConnection : Execute : ").
const QRegularExpression &PrefixoDoBanco()
{
    static const QRegularExpression prefixo(QStringLiteral("\\bT\\w+ : \\w+ : \\r\\n"));
    return prefixo;
}

// The part of the message that is the binding's and the engine's (their English, a
// class's name), when there is one.
std::optional<QString> TrechoDoBanco(const Exception &e)
{
    if (const auto *engine = dynamic_cast<const EIBDatabaseError *>(&e)) {
        const QString &proprio = engine->EngineText();
        return !proprio.isEmpty() && e.Message().contains(proprio) ? proprio : e.Message();
    }
    const QRegularExpressionMatch m = PrefixoDoBanco().match(e.Message());
    if (!m.hasMatch())
        return std::nullopt;
    return e.Message().mid(m.capturedStart());
}

// The user's words for an engine error that no other translation knows: what it means,
// its number, and where its own words went (the log), for whoever looks into it.
QString MotivoDoBanco(const Exception &e, const QString &trecho)
{
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&e);
    const char *motivo = kMotivos[std::size(kMotivos) - 1].Mensagem;
    qint64 codigo = engine ? engine->GDSErrorCode() : 0;  // the one that says most
    for (const TTraducao &t : kMotivos) {
        if (t.Codigo && engine && engine->HasGDSErrorCode(t.Codigo)) {
            motivo = t.Mensagem;
            codigo = t.Codigo;
            break;
        }
    }
    // The file the engine names (which database, which path) is the user's to know.
    QString texto = QString::fromUtf8(motivo);
    if (texto.contains(QStringLiteral("%1"))) {
        static const QRegularExpression arquivo(QStringLiteral("file \"([^\"]+)\""));
        const QRegularExpressionMatch m = arquivo.match(trecho);
        texto = texto.arg(m.hasMatch() ? QStringLiteral(" \"%1\"").arg(m.captured(1)) : QString());
    }
    TExLogFile::WriteFileMsg(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.log")),
                             QStringLiteral("Erro do banco de dados:\r") + trecho);
    const QString onde = QStringLiteral("os detalhes foram gravados no arquivo Zelpar.log.");
    if (codigo)
        return QStringLiteral("%1\rErro %2 do banco de dados: %3").arg(texto).arg(codigo).arg(onde);
    return QStringLiteral("%1\rErro do banco de dados: %2").arg(texto, onde);
}

} // namespace

TErro::TErro()
{
    ExSetApplicationExceptionHandler([this](QObject *sender, std::exception &e) { Handler(sender, e); });
}

TErro::~TErro()
{
    ExSetApplicationExceptionHandler(nullptr);
}

bool TErro::Traduzir(Exception &e)
{
    QString copia = e.Message();
    bool traduzida = false;
    if (GravacaoIncerta(e)) {
        e.SetMessage(QString::fromUtf8(sGravacaoIncerta));
        return true;
    }
    // Every network failure alike, whatever the engine's words for it.
    if (FalhaDeRede(e)) {
        e.SetMessage(QString::fromUtf8(sSemServidor));
        return true;
    }
    for (const TTraducao &t : kTraducoes) {
        if (Reconhece(t, e)) {
            copia = QString::fromUtf8(t.Mensagem);
            traduzida = true;
            break;
        }
    }
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&e);
    for (const TTraducao &t : kTrechos) {
        if (traduzida || !engine || !engine->HasGDSErrorCode(t.Codigo))
            continue;
        const qsizetype p = copia.indexOf(QString::fromUtf8(t.Origem));
        copia = (p >= 0 ? copia.left(p) : QString()) + QString::fromUtf8(t.Mensagem);
        traduzida = true;
    }
    if (!traduzida) {
        for (const TChaveEstrangeira &fk : kChavesEstrangeiras) {
            const QString padrao = QString::fromUtf8(sViolacaoFK).arg(QString::fromUtf8(fk.Restricao));
            const qsizetype p = copia.indexOf(padrao);
            if (p >= 0) {
                copia = copia.left(p)
                        + QString::fromUtf8(sTradFK).arg(QString::fromUtf8(fk.Tabela1), QString::fromUtf8(fk.Tabela2));
                traduzida = true;
                break;
            }
        }
    }
    if (!traduzida) {
        // Neither the engine's English nor a class's name reaches the user: what the
        // program said around them stays.
        const std::optional<QString> trecho = TrechoDoBanco(e);
        if (!trecho)
            return false;
        const qsizetype p = copia.indexOf(*trecho);
        copia = copia.left(p) + MotivoDoBanco(e, *trecho) + copia.mid(p + trecho->size());
        traduzida = true;
    }
    copia.remove(QString::fromUtf8(sPrefixo));
    e.SetMessage(copia);
    return true;
}

bool TErro::FalhaDeRede(const std::exception &e)
{
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&e);
    return engine && engine->IsNetworkError();
}

bool TErro::GravacaoIncerta(const std::exception &e)
{
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&e);
    return engine && engine->CommitOutcomeUnknown();
}

bool TErro::ChaveDuplicada(const std::exception &e)
{
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&e);
    return engine && engine->IsDuplicateKey();
}

bool TErro::ChaveDuplicada(const QList<qint64> &codigos)
{
    return EIBDatabaseError::IsDuplicateKey(codigos);
}

bool TErro::RegistroEmUso(const std::exception &e)
{
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&e);
    return engine && RegistroEmUso(engine->GDSErrorCodes());
}

bool TErro::RegistroEmUso(const QList<qint64> &codigos)
{
    return codigos.contains(isc_update_conflict) || codigos.contains(isc_deadlock) ||
           codigos.contains(isc_concurrent_transaction);
}

void TErro::Handler(QObject * /*sender*/, std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return;
    if (auto *ex = dynamic_cast<Exception *>(&e))
        Traduzir(*ex);
    QString texto = ExExceptionMessage(e);
    if (!texto.isEmpty() && texto.back().unicode() > '.')
        texto += QLatin1Char('.');
    TExMessageBoxRequest request;
    request.Text = MsgDlgText(texto);
    request.DlgType = mtError;
    request.Buttons = mbOK;
    ExShowMessageBox(request);
}
