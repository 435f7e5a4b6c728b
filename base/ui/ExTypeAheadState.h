#pragma once

#include <QEvent>
#include <QList>
#include <functional>

class QKeyEvent;
class QWindow;
class TExTypeAheadBox;

// What the three parts of the type-ahead tell one another: the input held for windows
// (ExTypeAheadHeld.cpp), the boxes and what answers them (ExTypeAheadBox.cpp), and the
// keys the window system gave, with their times (ExTypeAheadScan.cpp). Internal to them.
namespace ExTypeAhead {

// Input given back to the window system's queue, for Window.
using TGiveAgain = std::function<void(QWindow *)>;

// --- Input held for windows ---

// Holds input of Type (the key Key, when a key's) for Window, to go on once it can take it.
void Append(QWindow *window, TGiveAgain again, QEvent::Type type = QEvent::None, int key = 0);
// Asks for what is held to go on from the event loop.
void QueuePump();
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

// --- The boxes (ExTypeAheadBox.cpp) ---

// The boxes living, innermost last.
QList<TExTypeAheadBox *> &LivingBoxes();
// A key given to the window of the innermost box once shown: true when the box decides
// where it goes (it is the person's answer, typed ahead, or waits to be told from a scan).
bool GivenToShownBox(QWindow *window, const QKeyEvent &key);
// A click on a box that could not have been read yet: true when it is dropped.
bool ClickOnUnreadBox(QWindow *window, const QEvent &event);
// Window has been shown or exposed: a box's window begins to be read from then.
void NoteWindowShown(QWindow *window, const QEvent &event);

// --- Keys and their times (ExTypeAheadScan.cpp) ---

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
// How long no key was typed before Key (ms, by the keys' own times), counted from the
// later of the key before it and the moment Since on the program's clock; -1 when the
// key is not known.
qint64 QuietBefore(const QKeyEvent &key, qint64 since);
// How long after the moment Since on the program's clock an input event with the
// time Stamp was given, by the input's own clock.
qint64 GivenAfter(ulong stamp, qint64 since);

} // namespace ExTypeAhead
