#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// The calls a test can hold.
enum class HeldCall { None, AttachmentInfo, StartTransaction, Commit, Fetch, Execute };

// An engine of the test's own over a real database file: every attachment, transaction,
// statement and cursor it gives stands for one of the embedded engine's, and every
// call is passed on to it, except the one the test holds. That call is made on the
// database at once, but its answer (what it writes back, what it returns) is held
// until the test lets it go, as a server's answer that comes late; the abort does not
// end it. It also notes each call made on another thread that is handed memory on the
// stack of the thread that made the engine: a call run on a connection's own thread
// must work on a state of its own, never on its caller's locals, whose frame may have
// returned by the time the answer comes.
//
// Set as the binding's provider for its lifetime. What the program left held at its
// end (a call given up keeps what it uses) is ended on the database then.
class HeldDatabase
{
public:
    explicit HeldDatabase(const QString &path);
    ~HeldDatabase();
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;

    // Holds the next call of that kind.
    void Hold(HeldCall call);
    // Lets the held call's answer go; true once it has gone back to its caller.
    bool LetGo(std::chrono::milliseconds wait = std::chrono::seconds(10));
    // True while a call waits to be let go.
    bool Holding() const;
    // Waits, within Wait, for the end of the thread that made the held call; true once
    // it has ended. A call the program left behind ends its thread once it has done all
    // it does after its answer, so what it may still do is over then.
    bool CallerEnded(std::chrono::milliseconds wait) const;

    // Aborts asked of the attachments (none ends a held call).
    int Cancels() const;
    // Calls handed memory on the stack of the thread that made the engine, from
    // another thread ("getInfo buffer", "fetchNext status"...).
    QStringList Borrowed() const;

    struct Gate;

private:
    std::shared_ptr<Gate> m_gate;
};
