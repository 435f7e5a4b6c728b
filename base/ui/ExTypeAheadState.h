#pragma once

#include <QEvent>
#include <QList>
#include <functional>

class QKeyEvent;
class QWindow;
class TExTypeAheadBox;

// What the parts of the type-ahead tell one another: the input held for windows
// (ExTypeAheadHeld.cpp), the window system's queue seen before Qt hands it over
// (ExTypeAheadQueue.cpp), the boxes and what answers them (ExTypeAheadBox.cpp), whose a
// key given while a box lives is and what becomes of it (ExTypeAheadRule.cpp), and the
// keys the window system gave, with their times (ExTypeAheadScan.cpp). Internal to them.
namespace ExTypeAhead {

// The typing counts as paused once no new key came for this long: a box shows after such
// a pause, and a key that comes sooner after the one before continues the same typing.
constexpr qint64 kTypingPause = 300;
// The window manager gives the window under a box or a wait window that went the focus
// again within this.
constexpr qint64 kFocusBack = 3000;

// Input given back to the window system's queue, for Window.
using TGiveAgain = std::function<void(QWindow *)>;

// --- Input held for windows ---

// Holds input of Type (the key Key, when a key's) for Window, to go on once it can take it.
void Append(QWindow *window, TGiveAgain again, QEvent::Type type = QEvent::None, int key = 0, ulong stamp = 0);
// Asks for what is held to go on from the event loop.
void QueuePump();
// Whether input waits for Window.
bool HasHeldFor(const QWindow *window);
// A box or a wait window went, over Window: the window manager gives it the focus again
// a moment later.
void NoteGone(QWindow *window);
// The window under the box or the wait window that went last, for the moment the window
// manager takes to give it the focus again: a key given meanwhile to no window is its.
QWindow *WindowUnderGone();
// A key the window system gives to a wait window, which takes none: true when it is held
// for the window the wait window covers.
bool KeyForCover(QWindow *window, const QKeyEvent &key);
// Drops the held input for which Drops says so.
void DropHeldIf(const std::function<bool(const QWindow *, QEvent::Type)> &drops);
// The key given again to its window's queue, behind what waits there.
TGiveAgain KeyAgain(const QKeyEvent &key);
// The key handed to Window at once, ahead of what is queued.
TGiveAgain KeyNow(const QKeyEvent &key);
// The window that the keys typed now are meant for: the one that has the focus, or the
// one a wait window covers (the keys the window system gives to a wait window are that
// window's).
QWindow *WindowTypedIn();

// Input dropped: a key press is told to the tests that follow each key.
void NoteDropped(QEvent::Type type, int key, ulong stamp);
// The window, or one that belongs to it.
bool IsWindowOf(const QWindow *window, const QWindow *owner);
// The keys held for From go to To instead (a release whose press was held before goes
// with it); the keys pressed among them.
QList<int> MoveHeldKeys(const QWindow *from, QWindow *to);

// --- The window system's queue (ExTypeAheadQueue.cpp) ---

// Sees the window system's events before Qt hands them over, from the first one on.
void WatchWindowSystem();
// Window is shown now: the window a key being handled opened, when it is one.
void NoteOpened(QWindow *window);
// Whether a key opened Window, which has not had the focus yet: the keys typed for it wait.
bool Opening(const QWindow *window);
// The window of the key being handled, if any.
QWindow *WindowOfKeyHandled();
// A held press given back to the window system, and whether Qt had paired it with the
// press before it into a double-click.
void NotePressAgain(ulong stamp, Qt::MouseButton button, bool paired);

// --- The boxes (ExTypeAheadBox.cpp) ---

// The boxes living, innermost last.
QList<TExTypeAheadBox *> &LivingBoxes();
// Whether the key is a repeat or the release of a key held down that went with a box: it
// was pressed on the box, or its repeats reached the box. They are dropped, even once
// the box has gone, until the key is pressed anew.
bool RepeatGoneWithBox(const QKeyEvent &key);
// Whether the key is being handed to its box now, by the box itself.
bool HandedToBox(const QWindow *window, const QKeyEvent &key);
// A key given to the innermost box's window, or to the window it came up over: true when
// the box decides where it goes (by the rule of ExTypeAheadRule.cpp).
bool KeyForBox(QWindow *window, const QKeyEvent &key);
// A click on a box that could not have been read yet: true when it is dropped.
bool ClickOnUnreadBox(QWindow *window, const QEvent &event);
// Window has been shown or exposed: a box's window begins to be read from then.
void NoteWindowShown(QWindow *window, const QEvent &event);

// --- Whose a key is while a box lives, and what becomes of it (ExTypeAheadRule.cpp) ---

// Whose a key press given on a box, or on the window it came up over, is.
enum class TWhose {
    TypedAhead,   // pressed before the box was drawn, or continuing the typing under way then
    Scan,         // a key of a scan
    Repeat,       // a held key's auto-repeat
    ReaderEarly,  // the reader's, before the box could have been read
    Reader,       // the reader's, once the box has been read
    AfterAnswer,  // typed once the answer has closed the box
};

// What becomes of it.
enum class TFate {
    Answers,      // goes to the box
    Dropped,      // dropped
    ToItsWindow,  // goes to the window it was typed in once the box has gone, in order
};

// How the person learns that a key did not reach the box.
enum class TTold {
    Silent,      // it did what it was typed for
    OnceShown,   // the box's one beep, once it is on screen (or as it drops the key)
    EachKey,     // a beep for each key: a person's own key, pressed too soon
};

struct TRule
{
    TWhose Whose;
    TFate AfterError;  // the box refuses what was done
    TFate AfterOther;  // a warning, an information box, a question
    TTold Told;
};

// What is known of a key press when it is given.
struct TKeyOnBox
{
    bool Gone = false;       // the box has been answered
    bool Scan = false;       // it came in a burst faster than anyone types
    bool Repeat = false;     // a key held down repeats
    bool HeldOnBox = false;  // a repeat of a key whose press the box took or dropped
    bool Drawn = false;      // pressed after the box was drawn, by its own time
    bool UnderWay = false;   // it continues, without a pause, typing begun before the box was drawn
    bool Answering = false;  // the reader's key has reached the box, which is still up
    bool Read = false;       // the box had been on screen a while, with no key typed meanwhile
};

TWhose WhoseKey(const TKeyOnBox &key);
const TRule &RuleFor(TWhose whose);

// --- Keys and their times (ExTypeAheadScan.cpp) ---

// Every key press and release the window system gives, as it comes: a press at the
// moment of the key's release is a repeat of the key held down.
void NoteKeyGiven(QEvent::Type type, int key, ulong stamp);
// Whether a key press repeats a key held down, whether or not Qt marked it so.
bool IsRepeat(const QKeyEvent &key);
// How long after the input stamped Earlier the one stamped Later came (ms; below 0: before
// it), over the wrap of the window system's 32-bit clock.
qint64 StampsApart(ulong later, ulong earlier);
// A key press the window system gives, once: given again (held, handed to a box) it is
// told apart by NoteGivenAgain, called just before.
void NoteTyping(const QKeyEvent &key);
void NoteGivenAgain(ulong stamp, int key);
// An input event (a key press, a click) the window system gives, with its time.
void NoteInputStamp(ulong stamp);
// The program's clock (ms), and how long on it since the last key press came.
qint64 Now();
qint64 SinceLastTyped();
// Whether the last key press came in a burst: under a person's gap after the one before.
bool LastInBurst();
// Whether a key press came in a burst.
bool InBurst(const QKeyEvent &key);
// Whether a key press came in a burst after a character typed, going on a run of them as
// a scan does. A key that quickly follows an Enter (a person who answered a box and types
// on) begins no scan with it.
bool GoesOnCharacters(const QKeyEvent &key);
// How long no key was typed before Key (ms, by the keys' own times), counted from the
// later of the key before it and the moment Since on the program's clock; -1 when the
// key is not known.
qint64 QuietBefore(const QKeyEvent &key, qint64 since);
// How long after the moment Since on the program's clock an input event with the
// time Stamp was given, by the input's own clock.
qint64 GivenAfter(ulong stamp, qint64 since);
// Whether Key continues, with no pause between keys, typing begun before the moment
// Since on the program's clock.
bool ContinuesTypingFrom(const QKeyEvent &key, qint64 since);

} // namespace ExTypeAhead
