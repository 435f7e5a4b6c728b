/*
 * Tests how TErro turns exceptions into message boxes: engine texts it knows become fixed
 * Portuguese messages, engine errors are recognised by their codes, and other messages keep their
 * text with the end punctuation adjusted. Each check installs a MessageBoxRecorder and a TErro,
 * throws inside ExGuard, and reads the recorded requests. The TErroBanco tests raise real
 * constraint and truncation errors on a test database. They compare the shown text, including the
 * row text an import puts before the engine's words, and check that those words reach the log
 * file.
 */
#include "ExDatabaseError.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExGuard.h"
#include "ExSysUtil.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"
#include "uErro.h"

#include <QFile>
#include <ibase.h>
#include <optional>

namespace {

// What the handler shows for this exception.
template <typename E>
QList<TExMessageBoxRequest> Shown(const E &e)
{
    // The recorder and the handler live only for this call, so each call sees just its own boxes;
    // ExGuard runs the lambda, and the installed TErro reports what it throws.
    MessageBoxRecorder boxes;
    TErro erro;
    ExGuard([&] { throw e; });
    return boxes.Requests();
}

QString ShownText(const QString &message)
{
    MessageBoxRecorder boxes;
    TErro erro;
    ExGuard([&] { throw Exception(message); });
    // Returns the text of the single box, or a count marker when no box or several appeared, so a
    // mismatch shows plainly in the assertion message.
    return boxes.Requests().size() == 1 ? boxes.Requests().first().Text
                                        : QStringLiteral("(%1 caixas)").arg(boxes.Requests().size());
}

// The text the binding puts before engine messages; known translations drop it from what is shown.
const QString kPrefixo = QStringLiteral("TExIBConnection : Execute : \r\n");

// What an engine error no translation knows shows: its meaning, its number, and where
// its own words went.
QString Motivo(const char *motivo, qint64 codigo = 0)
{
    // Builds the expected text: the meaning, a newline, then "Erro N do banco de dados: " when a
    // code is given (or the same words without a number when the code is 0), then where the
    // details went.
    const QString onde = QStringLiteral("os detalhes foram gravados no arquivo Zelpar.log.");
    return QString::fromUtf8(motivo) + (codigo ? QStringLiteral("\nErro %1 do banco de dados: ").arg(codigo)
                                               : QStringLiteral("\nErro do banco de dados: ")) + onde;
}

} // namespace

TEST(TErro, KnownEngineTextsBecomePortugueseWithoutThePrefix)
{
    // The third case has no prefix and the fifth puts its texts after other words, showing that
    // the known texts are found anywhere in the message.
    const struct
    {
        QString Message;
        const char *Shown;
    } cases[] = {
        {kPrefixo + "unavailable database",
         "O serviço de banco de dados não está disponível.\nVerifique se o Firebird está instalado e ativo."},
        {kPrefixo + "Your user name and password are not defined. Ask your database administrator to set up a "
                    "Firebird login.",
         "O nome do usuário ou a senha de conexão com o banco de dados não confere."},
        {"Unable to complete network request to host \"srv\".\r\nFailed to establish a connection.",
         "O serviço de banco de dados não está respondendo.\nVerifique o servidor e as conexões de rede."},
        {kPrefixo + "Error reading data from the connection.\r\nconnection lost to database",
         "Perda de conexão com o banco de dados.\nVerifique o servidor e as conexões de rede."},
        // The first row found wins, whatever comes later in the text.
        {"connection lost to database; unavailable database",
         "O serviço de banco de dados não está disponível.\nVerifique se o Firebird está instalado e ativo."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShownText(c.Message), QString::fromUtf8(c.Shown)) << c.Message.toStdString();
}

TEST(TErro, ADatabaseAnotherProcessHoldsIsKnownByTheEngineCodeOrElseByItsText)
{
    const qint64 ioError = 335544344, alreadyOpened = 335545107;  // "lock" I/O error, then its cause
    const QString lock = QStringLiteral("TExIBConnection : Open : \r\nI/O error during \"lock\" operation for file "
                                        "\"/home/vendas/Dados.fdb\"\r\n-Database already opened with engine instance, "
                                        "incompatible with current\n\r\n\rPara correto funcionamento o caminho...");
    const QString opened = QStringLiteral("O programa já está aberto neste computador.");
    // With both codes present the message text plays no part, as the next case with unrelated
    // wording shows.
    EXPECT_EQ(Shown(EIBDatabaseError(lock, ioError, -902, QString(), {ioError, alreadyOpened})).first().Text, opened);
    // Whatever the engine's text says (another language, another wording).
    EXPECT_EQ(Shown(EIBDatabaseError("Erro de E/S", ioError, -902, QString(), {ioError, alreadyOpened})).first().Text,
              opened);
    // Without any codes, a plain Exception carrying the full lock text is still recognised by its
    // words.
    EXPECT_EQ(ShownText(lock), opened);
    // Another I/O error is told in the program's words.
    const QString denied = QStringLiteral("I/O error during \"open\" operation for file \"/x.fdb\"\r\n-Permission denied");
    // With ioError alone, the shown message names the file path taken from the engine's text and
    // appends the code.
    EXPECT_EQ(Shown(EIBDatabaseError(denied, ioError, -902)).first().Text,
              Motivo("Não foi possível abrir, ler ou gravar o arquivo do banco de dados \"/x.fdb\".", ioError));
}

TEST(TErro, AConflictWithAnotherConnectionIsKnownByItsEngineCodesOnly)
{
    // A conflict is recognised only from the code list: a deadlock, an update conflict, or a lock
    // conflict that comes with the concurrent-transaction code. A lock conflict alone falls
    // through to the generic refusal with its number.
    const qint64 deadlock = 335544336, updateConflict = 335544451, concurrent = 335544878, lockConflict = 335544345;
    const QString engine = kPrefixo + "deadlock\n-update conflicts with concurrent update\n"
                                      "-concurrent transaction number is 41";
    const QString emUso =
        QStringLiteral("O registro está sendo alterado em outro computador. Tente novamente em instantes.");
    const struct
    {
        const char *Name;
        QList<qint64> Codes;
        QString Shown;
    } cases[] = {
        {"deadlock and update conflict", {deadlock, updateConflict, concurrent}, emUso},
        {"update conflict alone", {updateConflict}, emUso},
        {"deadlock alone", {deadlock}, emUso},
        {"lock conflict naming the transaction that holds the row", {lockConflict, concurrent}, emUso},
        {"another lock error", {lockConflict}, Motivo("O banco de dados recusou a operação.", lockConflict)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(EIBDatabaseError(engine, c.Codes.first(), -913, QString(), c.Codes)).first().Text, c.Shown)
            << c.Name;
    // The engine's words alone, without its codes, are not taken for a conflict.
    EXPECT_EQ(ShownText("update conflicts with concurrent update"), "update conflicts with concurrent update.");
}

TEST(TErro, UntranslatedMessagesKeepTheirTextAndGetOneFullStop)
{
    // The cases show the rule: a full stop is added after a letter, a digit or "?", but not after
    // ".", "!", ")" or a trailing space. A carriage return becomes a newline, and an empty message
    // stays empty.
    const struct
    {
        const char *Message;
        const char *Shown;
    } cases[] = {
        {"Falhou.", "Falhou."},
        {"Código 12", "Código 12."},
        {"Confirma?", "Confirma?."},
        {"Atenção!", "Atenção!"},
        {"(fim)", "(fim)"},
        {"Linha\r", "Linha\n"},
        {"Valor: ", "Valor: "},
        {"Não é possível continuar: ", "Não é possível continuar: "},
        {"Ação", "Ação."},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShownText(QString::fromUtf8(c.Message)), QString::fromUtf8(c.Shown)) << c.Message;

    // The binding's words in a message that carries no engine codes go as well.
    EXPECT_EQ(ShownText(kPrefixo + "arithmetic exception"), Motivo("O banco de dados recusou a operação."));
    // Text before the prefix is kept, with carriage returns turned into newlines; only the part
    // from the prefix on is replaced by the generic meaning, which carries no number.
    EXPECT_EQ(ShownText("Erro ao atualizar o banco de dados.\r\r" + kPrefixo + "arithmetic exception"),
              "Erro ao atualizar o banco de dados.\n\n" + Motivo("O banco de dados recusou a operação."));
}

TEST(TErro, ShowsAnErrorBoxWithOkAndNothingForTheSilentAbort)
{
    // A plain Exception gives one error box with OK only; EAbort gives no box at all.
    const auto boxes = Shown(Exception("Falhou"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().DlgType, mtError);
    EXPECT_EQ(boxes.first().Buttons, TMsgDlgButtons(mbOK));
    EXPECT_TRUE(Shown(EAbort()).isEmpty());

    // Exceptions of other libraries are shown too.
    const auto other = Shown(std::runtime_error("falha externa"));
    ASSERT_EQ(other.size(), 1);
    // A standard library exception's text gets the same full-stop rule.
    EXPECT_EQ(other.first().Text, "falha externa.");
}

using TErroBanco = DatabaseTest;

// Inserting an order for a missing client and deleting a client that has orders both map the
// FK_PEDIDO_CLIENTE violation to the same message naming both tables.
TEST_F(TErroBanco, ForeignKeyViolationOfAnOrderBecomesTheLinkMessage)
{
    Exec(*db, "create table Cliente (Id integer not null primary key)");
    Exec(*db, "create table Pedido (Id integer not null primary key, Cliente_Id integer,"
              " constraint FK_PEDIDO_CLIENTE foreign key (Cliente_Id) references Cliente (Id))");
    Exec(*db, "insert into Cliente values (1)");
    Exec(*db, "insert into Pedido values (10, 1)");

    for (const char *sql : {"insert into Pedido values (11, 99)", "delete from Cliente where Id = 1"}) {
        MessageBoxRecorder boxes;
        TErro erro;
        QString raw;
        ExGuard([&] {
            try {
                Exec(*db, QString::fromUtf8(sql));
            } catch (const EIBDatabaseError &e) {
                raw = e.Message();
                // The raw message is recorded and the error rethrown, so it still reaches ExGuard
                // and TErro, while the test can also check that the engine's words were present.
                throw;
            }
        });
        EXPECT_TRUE(raw.startsWith(kPrefixo)) << raw.toStdString();
        EXPECT_TRUE(raw.contains("violation of FOREIGN KEY constraint \"FK_PEDIDO_CLIENTE\"")) << raw.toStdString();
        ASSERT_EQ(boxes.Requests().size(), 1) << sql;
        EXPECT_EQ(boxes.Requests().first().Text,
                  "Operação cancelada porque existe vínculo entre \"Clientes\" e \"Pedidos\".")
            << sql;
    }
}

// A foreign key that has no table names in the handler gets the generic link meaning, with
// isc_foreign_key as its number.
TEST_F(TErroBanco, OtherForeignKeysAreToldWithoutTheEnginesWords)
{
    Exec(*db, "create table Grupo (Id integer not null primary key)");
    Exec(*db, "create table Produto (Id integer not null primary key, Grupo_Id integer,"
              " constraint FK_PRODUTO_GRUPO foreign key (Grupo_Id) references Grupo (Id))");
    MessageBoxRecorder boxes;
    TErro erro;
    ExGuard([&] { Exec(*db, "insert into Produto values (1, 5)"); });
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().Text,
              Motivo("Operação cancelada porque existe vínculo com outros registros.", isc_foreign_key));
}

// An engine error that no translation knows (a text longer than its column) never
// shows the engine's English or the binding's class: the user reads what it means and
// its number, what the program said around it stays, and the engine's words go to the
// log.
TEST_F(TErroBanco, AnUnknownEngineErrorIsToldInPortugueseAndItsWordsGoToTheLog)
{
    Exec(*db, "create table Item (Id integer not null primary key, Codigo varchar(10))");
    std::optional<EIBDatabaseError> erro;
    try {
        // Thirteen characters into a varchar(10) column raise the engine's truncation error; it is
        // kept by value so it can be shown twice.
        Exec(*db, "insert into Item values (1, '1234567890123')");
    } catch (const EIBDatabaseError &e) {
        erro = e;
    }
    ASSERT_TRUE(erro);
    ASSERT_TRUE(erro->Message().contains("string right truncation")) << erro->Message().toStdString();
    const QString motivo = Motivo("Um texto é mais longo do que o banco de dados aceita.", isc_string_truncation);
    EXPECT_EQ(Shown(*erro).first().Text, motivo);
    const QString linha = QStringLiteral("Ocorreu um erro ao importar 'Item':\rCódigo: 1\rNome: X\r\r");
    // Rebuilds the error with the import's row text in front, copying the codes and the engine
    // text. The box keeps that row text, as formatted by MsgDlgText, ahead of the meaning.
    EIBDatabaseError naImportacao(linha + erro->Message(), erro->GDSErrorCode(), erro->SQLCode(), QString(),
                                  erro->GDSErrorCodes());
    naImportacao.SetEngineText(erro->EngineText());
    const auto caixas = Shown(naImportacao);
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().Text, MsgDlgText(linha) + motivo);
    // The engine's own words are expected in the log file under the application's Config
    // subdirectory.
    QFile log(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("string right truncation")));
}

// A key another row already holds (saved before, by this computer or another one) is
// told in Portuguese; what an import said before the engine's words stays.
TEST_F(TErroBanco, ADuplicateKeyIsToldInPortugueseKeepingWhatCameBeforeTheEnginesWords)
{
    Exec(*db, "create table Item (Id integer not null primary key, Codigo integer)");
    Exec(*db, "create unique index UQ_ITEM_CODIGO on Item (Codigo)");
    Exec(*db, "insert into Item values (1, 10)");
    const QString duplicado = QStringLiteral(
        "Já existe um registro com a mesma identificação: ele pode ter sido gravado antes, por este ou por outro "
        "computador.");
    // Both the primary key and the unique index violation must produce the same duplicate message.
    for (const char *sql : {"insert into Item values (1, 11)", "insert into Item values (2, 10)"}) {
        SCOPED_TRACE(sql);
        MessageBoxRecorder boxes;
        TErro tradutor;
        ExGuard([&] { Exec(*db, QString::fromUtf8(sql)); });
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests().first().Text, duplicado);
        // The import's row message around the same engine error.
        const DbError erro = DbErrorOf([&] { Exec(*db, QString::fromUtf8(sql)); });
        const QString linha = QStringLiteral("Ocorreu um erro ao importar 'Item':\rCódigo: 10\rNome: X\r\r");
        const auto naImportacao = Shown(EIBDatabaseError(linha + erro.Message, erro.GDSErrorCode, erro.SQLCode));
        ASSERT_EQ(naImportacao.size(), 1);
        EXPECT_EQ(naImportacao.first().Text, MsgDlgText(linha + duplicado));
    }
}
