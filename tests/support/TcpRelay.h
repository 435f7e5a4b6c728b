#pragma once

#include "Rescue.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// A TCP relay of the test's own between a client and a server on 127.0.0.1, with a
// thread of its own so that it keeps working while the test's thread waits in a call
// through it. It passes bytes both ways until told to go silent (it keeps every
// connection open and reads what comes, but passes nothing on, as a network that
// drops everything) or to reset its connections (both ends get a reset). What it
// passes is kept, so a test can look for plain text on the wire.
class TcpRelay
{
public:
    // Relays 127.0.0.1:Port() to 127.0.0.1:targetPort.
    explicit TcpRelay(int targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    // 0 when the relay could not listen.
    int Port() const { return m_port; }

    // Passes nothing from now on, in either direction, and leaves every connection
    // open (an end that closes its side is not told to the other); connections made
    // meanwhile are accepted and stay silent too.
    void GoSilent();
    // Passes bytes again (on the connections made from now on; those of the silent
    // time stay silent, as their bytes are lost).
    void Pass();
    // Keeps the server's answers from now on, on every connection, as a slow network
    // does (what the client sends still reaches the server); false passes what was
    // kept, in order, and what comes after.
    void HoldAnswers(bool hold);
    // Keeps the server's answers on the connections open now, for as long as they last,
    // as an answer lost on its way; connections made afterwards are relayed as usual.
    void HoldOpenConnectionsAnswers();
    // Every answer of the server reaches its client Delay after it came, as over a slow
    // network (0, the default: at once).
    void SetDelay(std::chrono::milliseconds delay);
    // Resets every open connection at both ends; new ones are relayed.
    void ResetConnections();
    // While set, every new connection is accepted and closed at once, never reaching
    // the server, as a network that turns connections away; those already open go on.
    void Refuse(bool refuse);
    // The server behind the relay from the next connection on.
    void SetTarget(int targetPort);

    // Connections accepted so far.
    int Accepted() const { return m_accepted; }
    // Requests passed on: the times a client spoke after its server had (or first), on
    // every connection. A client that waits for each answer makes one per round trip.
    int Requests() const { return m_requests; }
    // Every byte passed on, both ways, in order (at most a few megabytes).
    QByteArray Passed() const;

private:
    struct TState;
    void Run();
    void Wake();
    // Sets a command for the relay's thread and waits until the thread has taken it.
    void Order(bool TState::*pending);

    int m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_requests{0};
    std::unique_ptr<TState> m_state;
    std::thread m_thread;
};

// Ends a wait that nothing else would end: unless it goes first, after Delay the relay
// resets its connections, so that a program without a bound of its own gets its error
// and the test goes on to report what it saw.
class RelayRescue : public Rescue
{
public:
    RelayRescue(TcpRelay &relay, std::chrono::milliseconds delay);
};
