#include "ExCallWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

int g_depth = 0;  // waits living on the GUI thread
struct THeldAction
{
    std::function<void()> Action;
    TExCallWait::THeld Held;
};
std::vector<THeldAction> g_held;  // the ends first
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
    std::vector<THeldAction> actions;
    actions.swap(g_held);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (g_depth > 0) {
            // An action began a wait that ended; those still to run keep their turn.
            g_held.insert(g_held.begin(), actions.begin() + static_cast<std::ptrdiff_t>(i), actions.end());
            QueueHeld();
            return;
        }
        actions[i].Action();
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

void TExCallWait::WhenNoCallWaits(std::function<void()> action, THeld held)
{
    if (g_depth == 0) {
        action();
        return;
    }
    // An end goes before the work that waits its turn, which has no point once the
    // program ends.
    auto at = g_held.end();
    if (held == hdEnd)
        at = std::find_if(g_held.begin(), g_held.end(), [](const THeldAction &a) { return a.Held != hdEnd; });
    g_held.insert(at, {std::move(action), held});
}

bool TExCallWait::ActionHeld()
{
    return std::any_of(g_held.begin(), g_held.end(), [](const THeldAction &a) { return a.Held == hdEnd; });
}

void TExCallWait::SetInputHolder(std::function<void()> waitsEnded)
{
    g_inputHolder = std::move(waitsEnded);
}
