/*
 * Turns SIGTERM and SIGINT into calls on the GUI thread through a pipe. The handler writes the
 * signal number as one byte into a non-blocking pipe. A QSocketNotifier on the read end drains the
 * pipe in the event loop and calls m_onSignal with the last number read. The write end sits in a
 * global because the handler may touch nothing else. The previous handlers are saved in TPrevious
 * and put back by the destructor before the pipe closes.
 */
#include "ExTerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The handled signals; TPrevious::Actions keeps one saved handler per entry, at the same index.
constexpr int kSignals[] = {SIGTERM, SIGINT};

// The pipe's writing end, for the handler (nothing else may be touched there).
volatile sig_atomic_t g_writeEnd = -1;

// Runs inside the signal, so it uses only write() and errno; restoring errno keeps the interrupted
// code's value intact.
void OnSignal(int signal)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request that the GUI thread will read.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

sigset_t TerminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void ExHoldTerminationSignals()
{
    const sigset_t set = TerminationSet();
    // The mask is per thread, and threads made later copy their creator's mask.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

struct TExTerminationSignals::TPrevious
{
    struct sigaction Actions[std::size(kSignals)]{};
};

TExTerminationSignals::TExTerminationSignals(std::function<void(int signal)> onSignal)
    : m_onSignal(std::move(onSignal)), m_previous(std::make_unique<TPrevious>())
{
    // Without its pipe the program keeps the system's handling: the signal ends it.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Set before sigaction, so a signal arriving right after the handler goes in already finds the
    // pipe.
    g_writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    // Reads until the non-blocking pipe is empty; several signals queued together give one call
    // with the last of them, and a 0 byte gives none.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        unsigned char byte = 0;
        int last = 0;
        while (::read(m_pipe[0], &byte, 1) == 1)
            last = byte;
        if (last != 0 && m_onSignal)
            m_onSignal(last);
    });
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &m_previous->Actions[i]);
    const sigset_t set = TerminationSet();
    // Unblocked only after the handler is in place, so a signal held since
    // ExHoldTerminationSignals is delivered now into the pipe instead of ending the process.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TExTerminationSignals::~TExTerminationSignals()
{
    // A read end below 0 means the constructor left early and installed nothing.
    if (m_pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &m_previous->Actions[i], nullptr);
    // Handlers go back first so OnSignal cannot run after g_writeEnd is cleared; the notifier goes
    // before its descriptor is closed.
    g_writeEnd = -1;
    m_notifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}
