// A server call the abort does not end is given up and left to end on its own. What it
// does then must never reach the program: not the connection's next transaction, not
// the statement's next reading, not the stack of a function that has returned. Each
// case holds one call of a real database behind the test's engine until the program
// has given it up, connected anew and started new work; then the late answer comes,
// and the new work must hold its own state.
#include "HeldDatabase.h"
#include "Rescue.h"
#include "ExTransGuard.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The bound of a call the test holds, which it waits out; kept short so that the test
// is not long. Every other call gets a wide one, so that a loaded machine never takes
// a call answered late for one given up.
constexpr auto kSemResposta = 2s;
constexpr auto kComResposta = 20s;
// Ends a wait the program should have ended itself (see Rescue).
constexpr auto kResgate = 60s;
// The most a call left behind takes to end once answered.
constexpr auto kFimDaChamada = 20s;

// While it lives, the connection's calls get the short bound: only the held call
// should meet it.
class ChamadaSemResposta
{
public:
    explicit ChamadaSemResposta(TExDatabaseLaz &db) : m_db(db) { Limite(kSemResposta); }
    ~ChamadaSemResposta() { Limite(kComResposta); }
    ChamadaSemResposta(const ChamadaSemResposta &) = delete;
    ChamadaSemResposta &operator=(const ChamadaSemResposta &) = delete;

private:
    void Limite(std::chrono::milliseconds bound)
    {
        m_db.SetRequestTimeout(bound);  // for the next connection
        m_db.Connection().SetRequestTimeout(bound);
    }
    TExDatabaseLaz &m_db;
};

class CallLeftBehind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.File(QStringLiteral("Dados.fdb"));
        CreateTestDatabase(path);
        auto setup = NewTestConnection(path);
        setup->Open();
        Exec(*setup, "CREATE TABLE Item (Id INTEGER NOT NULL PRIMARY KEY)");
        for (int i = 1; i <= 10; ++i)
            Exec(*setup, "INSERT INTO Item VALUES (?)", {TExValue(qint64(i))});
    }

    // The program's connection to a server, whose calls run on its own thread within
    // a bound.
    std::unique_ptr<TExDatabaseLaz> Conexao() const
    {
        auto db = NewTestConnection(path);
        db->SetServerName(QStringLiteral("servidor"));
        db->SetRequestTimeout(kComResposta);
        return db;
    }

    // Another computer's look at the database.
    qint64 Contar(const QString &where) const
    {
        auto outro = NewTestConnection(path);
        return Scalar(*outro, "SELECT COUNT(*) FROM Item WHERE " + where).AsLargeInt();
    }

    // Runs Action, whose held call the program gives up: it tells the user the server
    // did not answer, while the call still waits for its answer.
    static void DadaComoPerdida(HeldDatabase &held, TExDatabaseLaz &db, const std::function<void()> &action)
    {
        const Rescue resgate([&held] { held.LetGo(); }, kResgate);
        const ChamadaSemResposta limite(db);
        const DbError perdida = DbErrorOf(action);
        EXPECT_TRUE(perdida.Message.contains("não respondeu")) << perdida.Message.toStdString();
        EXPECT_TRUE(held.Holding());
    }

    // The late answer, and all that the call that waited for it does after it.
    static void RespostaAtrasada(HeldDatabase &held)
    {
        ASSERT_TRUE(held.LetGo()) << "the held call was answered";
        ASSERT_TRUE(held.CallerEnded(kFimDaChamada)) << "the call left behind ended";
    }

    TestProgramDir dir;
    QString path;
};

} // namespace

TEST_F(CallLeftBehind, ACommitLeftBehindNeverEndsTheNextTransactionWhoseCommitThenStoresItsWork)
{
    HeldDatabase held(path);
    auto db = Conexao();
    db->Open();

    // The commit is made on the database, but its answer comes after the program gave it up.
    held.Hold(HeldCall::Commit);
    {
        TExTransGuard unit(*db);
        Exec(*db, "INSERT INTO Item VALUES (11)");
        DadaComoPerdida(held, *db, [&] { unit.Commit(); });
    }
    EXPECT_EQ(held.Cancels(), 1) << "the abort was tried";

    // The next work connects anew and has a transaction of its own when the answer comes.
    TExTransGuard proxima(*db);
    Exec(*db, "INSERT INTO Item VALUES (12)");
    RespostaAtrasada(held);
    EXPECT_TRUE(db->Connection().Transaction().Active()) << "the late commit ended the next transaction";
    proxima.Commit();
    EXPECT_EQ(Contar("Id = 12"), 1) << "the next commit said it saved and stored nothing";
    EXPECT_TRUE(held.Borrowed().isEmpty()) << held.Borrowed().join(", ").toStdString();
}

TEST_F(CallLeftBehind, AStartOfATransactionLeftBehindNeverPutsItsTransactionInPlaceOfTheNextOne)
{
    HeldDatabase held(path);
    auto db = Conexao();
    db->Open();

    held.Hold(HeldCall::StartTransaction);
    DadaComoPerdida(held, *db, [&] { TExTransGuard unit(*db); });

    TExTransGuard proxima(*db);
    Exec(*db, "INSERT INTO Item VALUES (12)");
    Firebird::ITransaction *propria = db->Connection().Transaction().Handle();
    RespostaAtrasada(held);
    EXPECT_EQ(db->Connection().Transaction().Handle(), propria)
        << "the transaction of the former attachment took the next one's place";
    proxima.Commit();
    EXPECT_EQ(Contar("Id = 12"), 1);
    EXPECT_TRUE(held.Borrowed().isEmpty()) << held.Borrowed().join(", ").toStdString();
}

TEST_F(CallLeftBehind, AFetchLeftBehindNeverReachesTheNextReadingOfItsStatement)
{
    HeldDatabase held(path);
    auto db = Conexao();
    db->Open();
    auto leitura = db->CreateStatement(QStringLiteral("SELECT Id FROM Item ORDER BY Id"));
    leitura->Open();
    ASSERT_EQ(leitura->Field(0).AsLargeInt(), 1);

    held.Hold(HeldCall::Fetch);
    DadaComoPerdida(held, *db, [&] { leitura->Next(); });

    // The same statement reads again, on the new connection; the late rows come meanwhile.
    leitura->Open();
    QList<qint64> lidas{leitura->Field(0).AsLargeInt()};
    RespostaAtrasada(held);
    for (leitura->Next(); !leitura->Eof(); leitura->Next())
        lidas << leitura->Field(0).AsLargeInt();
    EXPECT_EQ(lidas, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(held.Borrowed().isEmpty()) << held.Borrowed().join(", ").toStdString();
}

TEST_F(CallLeftBehind, AnAttachmentIdReadLeftBehindWritesNothingOfItsCallersAndTheNextConnectionKnowsItsOwn)
{
    HeldDatabase held(path);
    auto db = Conexao();
    held.Hold(HeldCall::AttachmentInfo);
    {
        const Rescue resgate([&held] { held.LetGo(); }, kResgate);
        const ChamadaSemResposta limite(*db);
        db->Open();  // the id stays unknown; the connection is given up
        ASSERT_TRUE(held.Holding());
    }
    EXPECT_TRUE(db->Connection().Lost());

    const qint64 propria = Scalar(*db, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE").AsLargeInt();
    RespostaAtrasada(held);
    EXPECT_EQ(db->Connection().AttachmentId(), propria);
    EXPECT_TRUE(held.Borrowed().isEmpty()) << "the late answer was written into a frame that had returned: "
                                           << held.Borrowed().join(", ").toStdString();
}

TEST_F(CallLeftBehind, AFormerAttachmentNotEndedInTimeNeverHoldsTheNextActionAndIsTriedAgainOnALaterOne)
{
    HeldDatabase held(path);
    auto db = Conexao();
    db->Open();
    const qint64 anterior = db->Connection().AttachmentId();
    ASSERT_NE(anterior, 0);
    held.Hold(HeldCall::Commit);
    {
        TExTransGuard unit(*db);
        Exec(*db, "INSERT INTO Item VALUES (11)");
        DadaComoPerdida(held, *db, [&] { unit.Commit(); });
    }
    ASSERT_TRUE(held.LetGo());

    // Ending the former attachment gets no answer: the next action goes on without it,
    // on a connection nothing has ended, once the end's own bound (3 s) has passed.
    held.Hold(HeldCall::Execute);
    QElapsedTimer relogio;
    relogio.start();
    {
        const Rescue resgate([&held] { held.LetGo(); }, kResgate);
        Exec(*db, "INSERT INTO Item VALUES (12)");
        ASSERT_TRUE(held.Holding()) << "the end of the former attachment was held";
    }
    EXPECT_LT(relogio.elapsed(), 15000) << "its own short bound, not the request's bound and the abort's (23 s)";
    EXPECT_EQ(held.Cancels(), 1) << "the abort of the commit only";
    EXPECT_EQ(db->Connection().FormerAttachmentIds(), QList<qint64>{anterior});
    EXPECT_EQ(Contar("Id = 12"), 1);
    QString log = dir.ReadFile(QStringLiteral("Database.log"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("A conexão anterior %1 não foi encerrada no servidor: sem resposta").arg(anterior)))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Conexão anterior %1 encerrada").arg(anterior))) << log.toStdString();

    // While that try still runs, the next action does not wait behind it.
    Exec(*db, "INSERT INTO Item VALUES (13)");
    EXPECT_EQ(db->Connection().FormerAttachmentIds(), QList<qint64>{anterior});

    // Once it has ended, a later action tries again: the server no longer has it.
    RespostaAtrasada(held);
    Exec(*db, "INSERT INTO Item VALUES (14)");
    EXPECT_TRUE(db->Connection().FormerAttachmentIds().isEmpty());
    log = dir.ReadFile(QStringLiteral("Database.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("A conexão anterior %1 não estava mais no servidor").arg(anterior)))
        << log.toStdString();
    EXPECT_EQ(held.Cancels(), 1);
}
