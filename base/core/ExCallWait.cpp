#include "ExCallWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <vector>

namespace {

int g_depth = 0;  // waits living on the GUI thread
std::vector<std::function<void()>> g_held;
bool g_runQueued = false;
std::function<void()> g_inputHolder;  // set: the application holds the user's input

bool OnGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void RunHeld();

void QueueHeld()
{
    if (g_runQueued || g_held.empty() || !QCoreApplication::instance())
        return;
    g_runQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), RunHeld);
}

void RunHeld()
{
    g_runQueued = false;
    // A wait begun since (in a handler that ran first) ends before these run.
    if (g_depth > 0)
        return;
    std::vector<std::function<void()>> actions;
    actions.swap(g_held);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (g_depth > 0) {
            // An action began a wait that ended; those still to run keep their turn.
            g_held.insert(g_held.begin(), actions.begin() + static_cast<std::ptrdiff_t>(i), actions.end());
            QueueHeld();
            return;
        }
        actions[i]();
    }
}

} // namespace

TExCallWait::TExCallWait()
{
    if (OnGuiThread())
        ++g_depth;
    else
        m_counted = false;
}

TExCallWait::~TExCallWait()
{
    if (!m_counted)
        return;
    if (--g_depth > 0)
        return;
    QueueHeld();
    if (g_inputHolder)
        g_inputHolder();
    // The keys and clicks held meanwhile wait in the window system's queue: the event
    // loop is woken to hand them over now.
    if (QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
}

void TExCallWait::AnswerEvents(QEventLoop::ProcessEventsFlags flags)
{
    if (!m_counted || QCoreApplication::closingDown())
        return;
    if (!g_inputHolder)
        flags |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
}

bool TExCallWait::Waiting()
{
    return g_depth > 0;
}

void TExCallWait::WhenNoCallWaits(std::function<void()> action)
{
    if (g_depth == 0) {
        action();
        return;
    }
    g_held.push_back(std::move(action));
}

bool TExCallWait::ActionHeld()
{
    return !g_held.empty();
}

void TExCallWait::SetInputHolder(std::function<void()> waitsEnded)
{
    g_inputHolder = std::move(waitsEnded);
}
