#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// Holds SIGTERM and SIGINT back in the calling thread and in every thread it makes
// from now on: a signal sent meanwhile waits for TExTerminationSignals. Called first
// thing in main, so that no thread of a library ever receives them.
void ExHoldTerminationSignals();

// While it lives, SIGTERM (the desktop's logout) and SIGINT (Ctrl+C in a terminal) no
// longer end the process wherever it stands: the signal only writes a byte into a
// pipe, and OnSignal runs on the GUI thread the next time its events are processed,
// with the signal's number. Made after any library that takes the signals for itself
// (its handlers are replaced, not called); it lets the held signals through in the
// calling thread. The handlers in force before come back at destruction. Needs the
// application object; one at a time.
class TExTerminationSignals
{
public:
    explicit TExTerminationSignals(std::function<void(int signal)> onSignal);
    ~TExTerminationSignals();
    TExTerminationSignals(const TExTerminationSignals &) = delete;
    TExTerminationSignals &operator=(const TExTerminationSignals &) = delete;

private:
    struct TPrevious;
    std::function<void(int)> m_onSignal;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<TPrevious> m_previous;
};
