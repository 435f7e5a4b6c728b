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
// - While a call waits (TExCallWait), while a box comes up or shows, while a control
//   writes what was typed in it or tells its refusal (TExTypeAheadBusy), the keys and
//   clicks the window system hands over are held for the window they were given in, in
//   the order given: nothing the user does runs in the middle of that work.
// - A box is answered only by what its reader did after seeing it. Whose each key given
//   while a box lives is (the typing under way as it appeared, a scan, a held key's
//   repeat, its reader's, or typed after the answer) and what becomes of it (it answers
//   the box, is dropped with a beep, or goes on to its window once the box has gone) is
//   written once, as a table, in ExTypeAheadRule.cpp. A box shows once the typing has
//   paused (a scan is never cut), and waits for its reader however long the keys keep
//   coming; a box over another is answered first, and the one under it then takes its
//   reader's keys and clicks again. A key held down on a box repeats for nothing, even
//   once the box has gone (X11's repeats are told whether or not Qt marked them).
// - Held input goes back to the window system's queue for its window once that window
//   can take it again (shown, not under a modal window that came meanwhile, not under a
//   wait window, no box up but the window's own), ahead of whatever is given later; what
//   was given to a window that has closed since is dropped. A click goes back as the
//   click it was.
// - The keys given to a wait window, which takes none, are the window's it covers; so
//   are those given to no window once it has gone, until that window has the focus again.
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

// Whether the key is the Enter of a scan: it and the characters before it came faster
// than anyone types.
bool EndsScan(const QKeyEvent &key);
// Whether the key is a character of a scan, among the fourth or later of them.
bool InScan(const QKeyEvent &key);

// Whether a box comes up or shows.
bool BoxUp();
// Runs Action at once when no box is up; otherwise from the event loop once the last box
// has gone (kept again if another one is up by then). A timer's question waits so, and
// never comes over a box.
void WhenNoBox(std::function<void()> action);

// For the tests that follow where each key goes: told of every key press dropped (the
// person heard a beep for it), with its time and key.
using TDroppedFunc = std::function<void(ulong stamp, int key)>;
TDroppedFunc SetDroppedSeam(TDroppedFunc seam);

// Whose a key given while a box lives is (ExTypeAheadState.h).
enum class TWhose;
struct TKeyOnBox;

// A key held down whose press a box took or dropped: its repeats and its release reach no
// window, even once the box has gone, until it is pressed anew; one beep tells the person.
struct THeldKey
{
    int Key = 0;
    ulong Stamp = 0;  // of the press
    bool Beeped = false;
};

} // namespace ExTypeAhead

// While one lives, a box comes up or shows (ExShowMessageBox holds one for every
// message): the keys and clicks given meanwhile are held for their windows, and only
// the reader's answer reaches the box once it shows.
class TExTypeAheadBox
{
public:
    TExTypeAheadBox();
    ~TExTypeAheadBox();
    TExTypeAheadBox(const TExTypeAheadBox &) = delete;
    TExTypeAheadBox &operator=(const TExTypeAheadBox &) = delete;

    // Lets the events come (the keys held) until no key has been typed for a moment,
    // so that the box shows after the keys typed ahead of it; at most a few seconds,
    // but never in the middle of a scan.
    void WaitForTypingPause();
    // The box's own window, about to show.
    static void Shown(QWidget *box);
    // Whether input given to Window goes on while this box comes up or shows: given to
    // the box itself, or to a modal window opened since (which must be answered first).
    bool TakesInput(const QWindow *window) const;
    // Whether the box's own window is Window.
    bool Shows(const QWindow *window) const;

    // The box refuses what was done (an error): the keys and clicks typed ahead of it
    // in its window, before it was read, were meant for what comes after the refused
    // step and are no correction of it. They are dropped, with one beep, and so is what
    // comes for that window until the box has gone.
    void Refuse();
    // Whether input of Type given to Window is dropped by a refusal (beeps once).
    bool DropsInput(const QWindow *window, QEvent::Type type);

    // What the box does with a key given to its window, or to the window it came up
    // over: false when the key goes on to the box now (ExTypeAheadRule.cpp).
    bool Given(QWindow *window, const QKeyEvent &key);
    // Whether Window is the one it came up over, where the keys went when it began.
    bool Over(const QWindow *window) const;
    // Whether a click given to its window at Stamp came before the box could be read:
    // it is dropped, with the box's one beep.
    bool DropsUnreadClick(ulong stamp);
    // Its window has been shown or exposed now.
    void NoteShown(bool exposed);

private:
    // A key press or release given, as it can be given again to the box or to its window.
    struct TKey
    {
        QEvent::Type Type;
        int Key;
        ulong Stamp;
        std::function<void(QWindow *)> Now;    // handed to the box
        std::function<void(QWindow *)> Again;  // back to the queue, for a window
        bool Reader = false;                   // the reader's, once the box was read
    };
    static TKey KeyOf(const QKeyEvent &key);

    // What is known of a key press now.
    ExTypeAhead::TKeyOnBox Facts(const QKeyEvent &key) const;
    // Does with a press what the rule says for Whose; false when it goes on to the box now
    // (given to its window).
    bool Act(ExTypeAhead::TWhose whose, const TKey &key, bool givenToBox);
    // A release goes where its press went.
    bool Released(const TKey &key, bool givenToBox);
    void HandToBox(const TKey &key);
    QWindow *BoxWindow() const;
    // It showed, and has been answered.
    bool Gone() const;
    void Beep();
    // The box took or dropped a press of Key (told with a beep or not): its repeats are the box's.
    void NoteHeld(const TKey &key, bool beeped);
    bool Holds(int key) const;
    // The key that may be the reader's waits a moment, to be told from a scan's first key.
    void Decide(int turn);
    void HandPending();
    void DropPending();

    QList<QPointer<QWidget>> m_boxes;
    QPointer<QWindow> m_modal;   // the modal window when it began
    QPointer<QWindow> m_window;  // the window it came up over, where the keys went
    bool m_refuses = false;
    bool m_beeped = false;
    qint64 m_shownAt = -1;       // on the program's clock; -1: not shown yet
    bool m_exposed = false;
    bool m_answering = false;    // the reader's key has come: the person's keys go to it
    QList<int> m_pressedOnBox;   // keys pressed on it, whose releases go with them
    QList<int> m_dropped;        // keys whose presses were dropped, and their releases with them
    QList<ExTypeAhead::THeldKey> m_held;  // keys whose last press it took or dropped
    QList<TKey> m_pending;       // keys that may be the reader's, and their releases
    int m_turn = 0;
};

// While one lives, the control writes what was typed in it (a grid cell's text going to
// its field) or is about to tell its refusal: keys and clicks for its window wait until
// it has ended.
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

// While one lives, Cover (a wait window, which takes no keys) covers the window the
// keys were typed in when it came: the keys the window system gives to Cover, as long as
// Cover exists, are that window's, and wait until it can take them again.
class TExTypeAheadCover
{
public:
    explicit TExTypeAheadCover(QWidget *cover);
    ~TExTypeAheadCover();
    TExTypeAheadCover(const TExTypeAheadCover &) = delete;
    TExTypeAheadCover &operator=(const TExTypeAheadCover &) = delete;

private:
    QPointer<QWidget> m_cover;
};

// While one lives, the program tells a refusal of what was just typed, for which it has
// beeped once already: the error box that tells it beeps no more.
class TExTypeAheadRefusal
{
public:
    TExTypeAheadRefusal();
    ~TExTypeAheadRefusal();
    TExTypeAheadRefusal(const TExTypeAheadRefusal &) = delete;
    TExTypeAheadRefusal &operator=(const TExTypeAheadRefusal &) = delete;
};
