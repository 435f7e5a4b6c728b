/*
 * Runs a loopback TCP relay. The constructor binds a listener on a port the kernel picks, then
 * starts a thread that runs Run, a poll loop over a wake pipe, the listener, and one client/server
 * socket pair per link. Public setters change shared flags under the mutex and write a byte to the
 * pipe so that poll returns at once; Order also waits until Run has cleared its flag. Each turn
 * Run copies the flags, releases delayed answers, pumps bytes between the two queues of each link,
 * accepts and connects new links, and rebuilds the link list without those that ended.
 */
#include "TcpRelay.h"

#include <QList>

#include <algorithm>
#include <deque>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Cap on the Passed record; past it bytes are still relayed but no longer recorded. A read is
// appended whole while the record is under the cap, so the record can exceed the cap by up to one
// 64 KiB read.
constexpr qsizetype kKeptBytes = 8 * 1024 * 1024;
// A side stops being read while this much waits to go to the other side.
constexpr qsizetype kHeldBytes = 1024 * 1024;

// Adds O_NONBLOCK to the existing flags, so that read, write and accept return EAGAIN instead of
// waiting; the drain loop and the accept loop in Run stop on that.
void NonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Port 0 asks the kernel for a free port; port and address are stored in network byte order.
sockaddr_in Local(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Closes with a reset instead of an orderly end.
void Reset(int fd)
{
    if (fd < 0)
        return;
    // SO_LINGER enabled with a zero timeout makes close discard unsent data and send RST instead
    // of FIN.
    const linger now{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof(now));
    close(fd);
}

} // namespace

// Every field but Links is shared with the test's thread and is read or written only under Mutex;
// Links is used by Run alone, and by the destructor after the thread has been joined.
struct TcpRelay::TState
{
    struct TLink
    {
        int Client = -1;
        int Server = -1;  // -1: a connection of the silent time, never relayed
        bool Silent = false;
        bool Held = false;  // its answers are kept for good
        // Starting true makes a client's first bytes count as a request.
        bool ServerSpokeLast = true;
        QByteArray ToClient, ToServer;
        // The server's answers in ToClient by when they may go on; Ready bytes may.
        std::deque<std::pair<std::chrono::steady_clock::time_point, qsizetype>> Due;
        // Bytes at the front of ToClient that may be written now; flush writes at most this many.
        qsizetype Ready = 0;
    };

    mutable std::mutex Mutex;
    bool Silent = false;
    bool Holding = false;
    bool Refusing = false;
    // Commands set by Order and cleared by Run once it has carried them out.
    bool HoldOpenPending = false;
    bool ResetPending = false;
    bool Stop = false;
    int Target = 0;
    std::chrono::milliseconds Delay{0};
    QByteArray Passed;
    std::vector<TLink> Links;  // the relay's thread only
};

TcpRelay::TcpRelay(int targetPort) : m_state(std::make_unique<TState>())
{
    m_state->Target = targetPort;
    // Any setup failure returns with m_port still 0 and no thread started, which is how Port
    // reports it.
    if (pipe(m_wake) != 0)
        return;
    // Only the read end is non-blocking, so Run's drain loop stops once the pipe is empty.
    NonBlocking(m_wake[0]);
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address = Local(0);
    socklen_t length = sizeof(address);
    if (bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || listen(m_listen, 16) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    NonBlocking(m_listen);
    // The port the kernel chose is read back through getsockname.
    m_port = ntohs(address.sin_port);
    // The thread starts last, once every descriptor it uses exists.
    m_thread = std::thread([this] { Run(); });
}

TcpRelay::~TcpRelay()
{
    {
        const std::lock_guard lock(m_state->Mutex);
        m_state->Stop = true;
    }
    Wake();
    // Stop is set under the lock and then the thread is woken, so Run returns at the top of its
    // next turn. Joining before closing keeps Run from using a closed descriptor.
    if (m_thread.joinable())
        m_thread.join();
    for (const TState::TLink &link : m_state->Links) {
        if (link.Client >= 0)
            close(link.Client);
        if (link.Server >= 0)
            close(link.Server);
    }
    for (int fd : {m_listen, m_wake[0], m_wake[1]})
        if (fd >= 0)
            close(fd);
}

void TcpRelay::Wake()
{
    const char byte = 0;
    // The write's result is ignored: if the pipe is full, its read end is already ready, so poll
    // still wakes.
    [[maybe_unused]] const auto written = write(m_wake[1], &byte, 1);
}

void TcpRelay::GoSilent()
{
    {
        const std::lock_guard lock(m_state->Mutex);
        m_state->Silent = true;
    }
    Wake();
}

void TcpRelay::Pass()
{
    {
        const std::lock_guard lock(m_state->Mutex);
        m_state->Silent = false;
    }
    Wake();
}

void TcpRelay::HoldAnswers(bool hold)
{
    {
        const std::lock_guard lock(m_state->Mutex);
        m_state->Holding = hold;
    }
    Wake();
}

void TcpRelay::SetDelay(std::chrono::milliseconds delay)
{
    {
        const std::lock_guard lock(m_state->Mutex);
        m_state->Delay = delay;
    }
    Wake();
}

void TcpRelay::HoldOpenConnectionsAnswers()
{
    Order(&TState::HoldOpenPending);
}

// No wake is needed, because the flag is read only when a connection is accepted, and a new
// connection wakes poll by itself.
void TcpRelay::Refuse(bool refuse)
{
    const std::lock_guard lock(m_state->Mutex);
    m_state->Refusing = refuse;
}

void TcpRelay::ResetConnections()
{
    Order(&TState::ResetPending);
}

// Sets the flag through the member pointer, then checks every millisecond until Run clears it.
// Calling this from the relay's own thread would wait forever.
void TcpRelay::Order(bool TState::*pending)
{
    {
        const std::lock_guard lock(m_state->Mutex);
        (*m_state).*pending = true;
    }
    Wake();
    // Done when the relay's thread has taken the command.
    for (;;) {
        {
            const std::lock_guard lock(m_state->Mutex);
            if (!((*m_state).*pending))
                return;
        }
        usleep(1000);
    }
}

void TcpRelay::SetTarget(int targetPort)
{
    const std::lock_guard lock(m_state->Mutex);
    m_state->Target = targetPort;
}

QByteArray TcpRelay::Passed() const
{
    const std::lock_guard lock(m_state->Mutex);
    return m_state->Passed;
}

void TcpRelay::Run()
{
    TState &s = *m_state;
    std::vector<TState::TLink> &links = s.Links;
    char buffer[64 * 1024];
    for (;;) {
        // The shared flags are copied under the lock, so the turn works on local copies and Mutex
        // is not held across poll.
        bool silent = false;
        bool holding = false;
        int target = 0;
        std::chrono::milliseconds delay{0};
        {
            const std::lock_guard lock(s.Mutex);
            if (s.Stop)
                return;
            // Pending links are closed with RST at both ends; Reset skips the -1 Server of a
            // silent link.
            if (s.ResetPending) {
                for (const TState::TLink &link : links) {
                    Reset(link.Client);
                    Reset(link.Server);
                }
                links.clear();
                s.ResetPending = false;
            }
            if (s.HoldOpenPending) {
                for (TState::TLink &link : links)
                    link.Held = true;
                s.HoldOpenPending = false;
            }
            silent = s.Silent;
            holding = s.Holding;
            target = s.Target;
            delay = s.Delay;
        }
        // Silence sticks to a link: once a link is silent it never passes bytes again, even after
        // Pass.
        for (TState::TLink &link : links)
            link.Silent = link.Silent || silent;
        // Answers whose time has come may go on; poll wakes for the next one.
        const auto now = std::chrono::steady_clock::now();
        // -1 makes poll wait until a descriptor is ready; otherwise the timeout is the earliest
        // due time. For example, with a 200 ms delay and an answer that came 50 ms ago, poll waits
        // 150 ms. Rounding up keeps poll from waking just before the due time and spinning.
        int timeout = -1;
        for (TState::TLink &link : links) {
            while (!link.Due.empty() && link.Due.front().first <= now) {
                link.Ready += link.Due.front().second;
                link.Due.pop_front();
            }
            if (!link.Due.empty()) {
                const auto wait =
                    std::chrono::ceil<std::chrono::milliseconds>(link.Due.front().first - now).count();
                timeout = timeout < 0 ? static_cast<int>(wait) : std::min(timeout, static_cast<int>(wait));
            }
        }

        // Layout relied on below: index 0 is the wake pipe and 1 the listener, then link i has its
        // client at 2 + 2i and its server at 3 + 2i.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        for (const TState::TLink &link : links) {
            // A side stops being read while its queue holds kHeldBytes or more, so a slow reader
            // throttles the other end. Silent links are always read because their bytes are
            // dropped.
            const bool readClient = link.Silent || link.ToServer.size() < kHeldBytes;
            const bool readServer = link.Silent || link.ToClient.size() < kHeldBytes;
            // POLLOUT is asked toward the client only when ready bytes exist and no hold applies.
            // A silent link's Server of -1 is ignored by poll, which leaves its revents at 0.
            fds.push_back({link.Client, static_cast<short>((readClient ? POLLIN : 0) |
                                                           (!link.Silent && !holding && !link.Held && link.Ready > 0 ? POLLOUT : 0)),
                           0});
            fds.push_back({link.Server, static_cast<short>((readServer ? POLLIN : 0) |
                                                           (!link.Silent && !link.ToServer.isEmpty() ? POLLOUT : 0)),
                           0});
        }
        // An interrupted poll just runs the turn; any other error ends the thread.
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;
        // Every wake byte is drained, so the next poll does not return at once for an old wake.
        if (fds[0].revents & POLLIN)
            while (read(m_wake[0], buffer, sizeof(buffer)) > 0) {
            }
        // Read again: bytes a client sent after GoSilent returned may have woken this poll
        // before the wake did, and must not pass.
        {
            const std::lock_guard lock(s.Mutex);
            silent = silent || s.Silent;
            holding = s.Holding;  // answers read before a hold began are kept too
        }
        for (TState::TLink &link : links)
            link.Silent = link.Silent || silent;
        // Links accepted below are looked at on the next turn, once poll has seen them.
        std::vector<TState::TLink> accepted;
        if (fds[1].revents & POLLIN) {
            // Accepts until the non-blocking listener returns EAGAIN. m_accepted also counts the
            // connections that are refused.
            for (int client; (client = accept(m_listen, nullptr, nullptr)) >= 0;) {
                ++m_accepted;
                bool refusing = false;
                {
                    const std::lock_guard lock(s.Mutex);
                    refusing = s.Refusing;
                }
                if (refusing) {
                    close(client);
                    continue;
                }
                TState::TLink link;
                link.Client = client;
                // As the relay stands now, not as it stood when this turn began: a
                // connection made after Pass returned passes, even when the Pass and
                // the connection woke the same poll.
                {
                    const std::lock_guard lock(s.Mutex);
                    link.Silent = s.Silent;
                    target = s.Target;  // the target may have changed while waiting
                }
                if (!link.Silent) {
                    link.Server = socket(AF_INET, SOCK_STREAM, 0);
                    const sockaddr_in address = Local(target);
                    // The connect is blocking and is made non-blocking only afterward. On failure
                    // the client gets a reset and no link is kept.
                    if (::connect(link.Server, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
                        Reset(link.Client);
                        close(link.Server);
                        continue;
                    }
                    NonBlocking(link.Server);
                }
                NonBlocking(link.Client);
                accepted.push_back(std::move(link));
            }
        }
        // Reads one side into the other's queue (or drops it when silent); false when
        // the side has ended.
        const auto pump = [&](int from, QByteArray &queue, bool dropped) {
            const ssize_t got = read(from, buffer, sizeof(buffer));
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                return false;
            if (got > 0 && !dropped) {
                queue.append(buffer, got);
                const std::lock_guard lock(s.Mutex);
                if (s.Passed.size() < kKeptBytes)
                    s.Passed.append(buffer, got);
            }
            return true;
        };
        // Writes the Ready bytes, or the whole queue when ready is null, and removes what was
        // sent. For example, with Ready at 100 and 300 bytes queued, a send of 60 leaves 240
        // queued and Ready at 40. It returns false only on a real error.
        const auto flush = [](int to, QByteArray &queue, qsizetype *ready = nullptr) {
            const qsizetype size = ready ? *ready : queue.size();
            const ssize_t sent = write(to, queue.constData(), static_cast<size_t>(size));
            if (sent > 0) {
                queue.remove(0, sent);
                if (ready)
                    *ready -= sent;
            }
            return sent >= 0 || errno == EAGAIN || errno == EINTR;
        };
        std::vector<TState::TLink> kept;
        for (size_t i = 0; i < links.size(); ++i) {
            TState::TLink &link = links[i];
            const pollfd &c = fds[2 + 2 * i];
            const pollfd &v = fds[3 + 2 * i];
            // A silent link counts both sides as open unless a read just reported an end.
            bool clientOpen = link.Client >= 0 || link.Silent, serverOpen = link.Server >= 0 || link.Silent;
            if (c.revents & (POLLIN | POLLHUP | POLLERR)) {
                const qsizetype before = link.ToServer.size();
                clientOpen = pump(link.Client, link.ToServer, link.Silent);
                // exchange returns the old value and clears it, so a request is counted only on
                // the first client bytes after the server last spoke. A request sent in three
                // chunks before any answer counts once.
                if (link.ToServer.size() > before && std::exchange(link.ServerSpokeLast, false))
                    ++m_requests;
            }
            if (v.revents & (POLLIN | POLLHUP | POLLERR)) {
                const qsizetype before = link.ToClient.size();
                serverOpen = pump(link.Server, link.ToClient, link.Silent);
                if (link.ToClient.size() > before) {
                    link.ServerSpokeLast = true;
                    const qsizetype added = link.ToClient.size() - before;
                    // With a delay, the chunk gets a due time of now plus the delay and waits in
                    // Due; otherwise it may be written at once.
                    if (delay.count() > 0)
                        link.Due.emplace_back(std::chrono::steady_clock::now() + delay, added);
                    else
                        link.Ready += added;
                }
            }
            // The holding and Held checks leave answers in ToClient. A Holding hold lets them go
            // out once it ends; a Held link keeps them for as long as it lasts.
            if (clientOpen && serverOpen && !link.Silent && !holding && !link.Held && (c.revents & POLLOUT))
                clientOpen = flush(link.Client, link.ToClient, &link.Ready);
            // Client bytes still reach the server while answers are held or delayed.
            if (clientOpen && serverOpen && !link.Silent && (v.revents & POLLOUT))
                serverOpen = flush(link.Server, link.ToServer);
            if (link.Silent) {
                // Nothing crosses a silent network, not even either end's going: the
                // other end's socket stays open until it goes on its own.
                if (!serverOpen && link.Server >= 0) {
                    close(link.Server);
                    link.Server = -1;
                }
                if (!clientOpen && link.Client >= 0) {
                    close(link.Client);
                    link.Client = -1;
                }
                if (link.Client >= 0 || link.Server >= 0)
                    kept.push_back(std::move(link));
            } else if (clientOpen && serverOpen) {
                kept.push_back(std::move(link));
            } else {
                close(link.Client);
                if (link.Server >= 0)
                    close(link.Server);
            }
        }
        for (TState::TLink &link : accepted)
            kept.push_back(std::move(link));
        // Links that ended are dropped by replacing the list with kept; survivors keep their order
        // and new links come last.
        links = std::move(kept);
    }
}

// After the delay, the rescue's thread calls ResetConnections, which waits until Run has taken the
// command, so this relies on the relay's thread running.
RelayRescue::RelayRescue(TcpRelay &relay, std::chrono::milliseconds delay)
    : Rescue([&relay] { relay.ResetConnections(); }, delay)
{
}
