#pragma once

#include <QEventLoop>
#include <functional>

// A wait of the GUI thread for work done elsewhere (a server's answer, a download).
// While one lives, the events the GUI thread answers are only those that are not the
// user's: painting, the window system, timers, other threads' answers. Keys and clicks
// stay queued (or held by the application for their window) and reach the windows from
// the event loop after the wait, so nothing the user does runs in the middle of the work
// that waits. What must not run inside a wait either (the end of the program by a
// signal; a timer's work that opens a window, starts a wait of its own or ends the
// program) is handed to WhenNoCallWaits.
class TExCallWait
{
public:
    TExCallWait();
    ~TExCallWait();
    TExCallWait(const TExCallWait &) = delete;
    TExCallWait &operator=(const TExCallWait &) = delete;

    // Answers the events that came, as above; with WaitForMoreEvents, sleeps until one
    // comes. Does nothing off the GUI thread or while the application closes down.
    void AnswerEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

    // What an action kept for the end of the waits is.
    enum THeld {
        hdEnd,    // the end of the program: a wait that may stop short stops for it
        hdLater,  // work that only must not run inside a wait (a timer's check, which
                  // may open a window or start a wait of its own): it waits its turn
    };

    // True while a wait lives on the GUI thread.
    static bool Waiting();
    // Runs Action at once when no wait lives; otherwise keeps it, and once the
    // outermost wait has ended runs it from the event loop (again kept if a new wait
    // lives by then). Ends run first, then the others, each in the order given.
    static void WhenNoCallWaits(std::function<void()> action, THeld held = hdEnd);
    // True while an end waits for the end of the waits: a wait that may stop short
    // (a download the program can leave behind) stops for it.
    static bool ActionHeld();
    // Set by the GUI's application object, which itself holds the user's keys and
    // clicks for the window they were given in (ExTypeAhead): waits then take them from
    // the window system as they come, in order with the focus changes between them,
    // instead of leaving them queued for whichever window has the focus afterwards.
    // WaitsEnded is called as the outermost wait ends (it only asks for what it holds to
    // go on from the event loop). An empty function leaves the input queued again.
    static void SetInputHolder(std::function<void()> waitsEnded);

private:
    bool m_counted = true;  // made on the GUI thread
};
