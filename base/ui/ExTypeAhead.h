#pragma once

#include <QEvent>
#include <QList>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QObject;
class QWidget;
class QWindow;

// Keys and clicks that the user gives ahead of what the program shows: a fast typist,
// or a barcode scanner that types a whole code and its Enter in a few milliseconds.
// - While a call waits (TExCallWait), while a box comes up or shows, and while a
//   control writes what was typed in it (TExTypeAheadBusy), the keys and clicks the
//   window system hands over are held for the window they were given in, in the order
//   given: nothing the user does runs in the middle of that work.
// - A box shows once the typing in progress has paused (a burst of keys, as a scanner
//   sends them, is never cut), and takes only what is given to it once shown; what was
//   typed before goes to the window it was typed in, unless the box refuses (an
//   error): keys typed before a refusal was read are no correction of it, and are
//   dropped with one beep.
// - A burst given to a shown box (a scan) never answers it: a beep, and the burst goes
//   on to the box's window after the box (or is dropped after an error).
// - Held input goes back to the window system's queue for its window once that window
//   can take it again (shown, not under a modal window that came meanwhile), ahead of
//   whatever is given later; what was given to a window that has closed since is
//   dropped. A click goes back as the click it was (a double-click only if it was one).
// - The user's close of a window (Alt+F4, its title bar's button) waits in its place
//   among what is held for the window: what was given before it goes on first, what
//   was given after it goes with the window.
// - A key that opens a modal window (Ctrl+Ins, a new record's window): the keys the
//   window system gives to the window it was typed in, from then until the new window
//   has the focus (a few seconds at most), were typed for the new window and go to it.
namespace ExTypeAhead {

// The application object asks first for every event it delivers: true when the event
// is held for later (or, being one that is made again from another, dropped).
bool Hold(QObject *receiver, QEvent *event);
// A key that reached a control which cannot take it now: held for the control's
// window, to be typed there again once it can.
void HoldKey(QWidget *control, const QKeyEvent &key);
// How many keys and clicks wait for their window.
int HeldCount();
// Told by the outermost call wait as it ends: what was held meanwhile goes on from the
// event loop.
void WaitsEnded();

} // namespace ExTypeAhead

// While one lives, a box comes up or shows (ExShowMessageBox holds one for every
// message): the keys and clicks given meanwhile are held for their windows, but for
// those given to the box itself once shown.
class TExTypeAheadBox
{
public:
    TExTypeAheadBox();
    ~TExTypeAheadBox();
    TExTypeAheadBox(const TExTypeAheadBox &) = delete;
    TExTypeAheadBox &operator=(const TExTypeAheadBox &) = delete;

    // Lets the events come (the keys held) until no key has been typed for a moment,
    // so that the box shows after the keys typed ahead of it; at most a few seconds.
    void WaitForTypingPause();
    // The box's own window, shown now, takes what is given to it.
    static void Shown(QWidget *box);
    // Whether input given to Window goes on while this box comes up or shows: given to
    // the box itself, or to a modal window opened since (which must be answered first).
    bool TakesInput(const QWindow *window) const;
    // Whether the box's own window, shown, is Window.
    bool Shows(const QWindow *window) const;

    // The box refuses what was done (an error): the keys and clicks typed ahead of it
    // in its window, before it was read, were meant for what comes after the refused
    // step and are no correction of it. They are dropped, with one beep, and so is what
    // comes for that window until the box has gone.
    void Refuse();
    // Whether input of Type given to Window is dropped by a refusal (beeps once).
    bool DropsInput(const QWindow *window, QEvent::Type type);
    // Input held for the box's window, to go on there once the box has gone.
    void KeepForAfter(std::function<void(QWindow *)> queue, QEvent::Type type);

private:
    QList<QPointer<QWidget>> m_boxes;
    QPointer<QWindow> m_modal;   // the modal window when it began
    QPointer<QWindow> m_window;  // the window it came up over, where the keys went
    bool m_refuses = false;
    bool m_beeped = false;
};

// While one lives, the control writes what was typed in it (a grid cell's text going to
// its field): keys and clicks for its window wait until it has ended.
class TExTypeAheadBusy
{
public:
    explicit TExTypeAheadBusy(QWidget *control);
    ~TExTypeAheadBusy();
    TExTypeAheadBusy(const TExTypeAheadBusy &) = delete;
    TExTypeAheadBusy &operator=(const TExTypeAheadBusy &) = delete;

private:
    QPointer<QWindow> m_window;
};

// While one lives, the window's own keys and clicks go on even while a call waits: a
// modal window whose Cancel stops the work that waits (a download's window).
class TExTypeAheadAnswering
{
public:
    explicit TExTypeAheadAnswering(QWidget *window);
    ~TExTypeAheadAnswering();
    TExTypeAheadAnswering(const TExTypeAheadAnswering &) = delete;
    TExTypeAheadAnswering &operator=(const TExTypeAheadAnswering &) = delete;

private:
    QPointer<QWidget> m_window;
};
