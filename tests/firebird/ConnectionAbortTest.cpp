// What a server connection does at a call's bound, against attachments of the test's
// own: the abort never reaches an attachment a detach has let go, and a call the abort
// does not end is left behind with what it uses while the next work connects anew.
#include "ExDatabaseError.h"
#include "ExFirebirdApi.h"
#include "ExIBConnection.h"
#include "HeldEngine.h"
#include "Rescue.h"
#include "WaitFor.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The bound of the call a test holds, which it waits out; every other call gets a
// wide one, so that a loaded machine never takes a call answered late for one given up.
constexpr auto kHeldCallBound = 300ms;
constexpr auto kAnsweredCallBound = 20s;

// A connection whose calls run on its own thread.
void Prepare(TExIBConnection &connection)
{
    connection.SetDatabaseName(QStringLiteral("127.0.0.1:/held.fdb"));
    connection.SetRequestTimeout(kAnsweredCallBound);
}

} // namespace

TEST(ConnectionAbort, TheAbortAtTheBoundNeverReachesAnAttachmentTheDetachHasAlreadyLetGo)
{
    HeldProvider provider;
    HeldAttachment attachment;
    attachment.HoldDetach = true;  // the detach ends exactly as the bound passes
    provider.Queue(attachment);
    {
        TExIBConnection connection;
        Prepare(connection);
        connection.Open();
        connection.SetRequestTimeout(kHeldCallBound);
        connection.Close();
        EXPECT_FALSE(connection.Connected());
    }
    EXPECT_EQ(attachment.Detaches, 1);
    EXPECT_EQ(attachment.Cancels, 1) << "the bound passed while the detach ran";
    EXPECT_FALSE(attachment.UsedAfterRelease) << "the abort used an attachment the detach had let go";
    EXPECT_TRUE(attachment.Released()) << "and nothing of it is kept once the detach has ended";
}

TEST(ConnectionAbort, ACallTheAbortDoesNotEndIsGivenUpTheUserIsToldAndTheNextWorkConnectsAnew)
{
    HeldProvider provider;
    HeldAttachment held, next;
    held.HoldPing = true;  // a call the abort does not end
    provider.Queue(held);
    provider.Queue(next);
    TExIBConnection connection;
    Prepare(connection);
    connection.Open();
    struct Ping
    {
        TExFbRef<Firebird::IAttachment> Attachment;
        static void Run(Ping &s)
        {
            ExFb::Status status;
            s.Attachment->ping(&status);
        }
    };
    const auto ping = [&connection] {
        auto state = std::make_shared<Ping>();
        state->Attachment = connection.ShareAttachment();
        connection.Run(QStringLiteral("Ping"), {state, &Ping::Run});
    };

    QElapsedTimer clock;
    clock.start();
    {
        const Rescue rescue([&held] { held.LetGo(); }, 60s);
        connection.SetRequestTimeout(kHeldCallBound);
        try {
            ping();
            ADD_FAILURE() << "the call was answered";
        } catch (const EIBDatabaseError &e) {
            EXPECT_TRUE(e.IsNetworkError()) << e.Message().toStdString();
        }
        connection.SetRequestTimeout(kAnsweredCallBound);
    }
    EXPECT_LT(clock.elapsed(), 20000) << "a short second bound (3 s) after the abort, not the call's end";
    EXPECT_EQ(held.Cancels, 1);
    EXPECT_FALSE(held.PingEnded);
    EXPECT_TRUE(connection.Lost());
    EXPECT_TRUE(connection.GivenUp());

    // The next work: the former attachment is let go without a call, and never freed
    // under the call still on it; a new one serves.
    connection.ConnectionLost();
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(held.Detaches, 0);
    EXPECT_FALSE(held.Released());
    connection.Open();
    EXPECT_EQ(connection.Attachment(), &next);
    ping();
    EXPECT_EQ(next.Pings, 1);

    held.LetGo();
    EXPECT_TRUE(WaitFor([&] { return held.PingEnded.load(); }));
    EXPECT_FALSE(held.UsedAfterRelease);
    connection.Close();
    EXPECT_EQ(next.Detaches, 1);
}
