// The window system's queue, seen before Qt hands its events over. The keys a window
// system gives to a window that cannot take them now: to a window a modal box blocks (the
// box's to judge, or held for that window), to no window right after a box or a wait
// window has gone (the window's under it). A key that opens a modal window (Ctrl+Ins, a
// new record's window): the keys the window system gives to the window it was typed in,
// from then until the new window has the focus (a few seconds at most), were typed for
// the new window and go to it. A press given again pairs into a double-click as it did
// the first time.
#include "ExTypeAhead.h"
#include "ExTypeAheadState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QWindow>
#include <deque>
#include <private/qguiapplication_p.h>
#include <private/qwindow_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace {

using Private = QWindowSystemInterfacePrivate;

// Presses given again and not yet taken back from the window system's queue.
constexpr std::size_t kMostPressesAgain = 64;
// The keys typed for a window that a key opened wait at most this long for the window
// manager to give it the focus.
constexpr qint64 kLongestOpening = 3000;

// A window that a key opened (shown while the key was handled), and the window the key
// was typed in: the keys that the window system gives to the latter until the new one
// has the focus were typed for the new one.
struct TOpened
{
    QPointer<QWindow> From;
    QPointer<QWindow> To;
    qint64 Shown = 0;    // on the program's clock
    QList<int> Pressed;  // keys pressed since, whose releases go with them
};

// A key being handled, and whether it has opened a window yet.
struct THandling
{
    QPointer<QWindow> Window;
    bool Opened = false;
};

// A held press given back to the window system, and whether Qt had paired it with the
// press before it into a double-click.
struct TPressAgain
{
    ulong Stamp = 0;
    Qt::MouseButton Button = Qt::NoButton;
    bool Double = false;
};

struct TQueue
{
    QList<THandling> Handling;  // keys being handled, innermost last
    QList<TOpened> Opened;
    std::deque<TPressAgain> PressesAgain;
};

TQueue &Queue()
{
    static TQueue queue;
    return queue;
}

// A key of the window system's queue as the application sees it.
class TWindowSystemKey : public QKeyEvent
{
public:
    explicit TWindowSystemKey(const Private::KeyEvent &e)
        : QKeyEvent(e.keyType, e.key, e.modifiers, e.nativeScanCode, e.nativeVirtualKey, e.nativeModifiers, e.unicode,
                    e.repeat, ushort(e.repeatCount))
    {
        setTimestamp(e.timestamp);
    }
};

// Qt pairs a press with the press before it into a double-click when they come close
// in time, and it has seen a held press once already: given again, the press pairs as
// it did then, neither with itself nor with a press it did not pair with.
void PairAsBefore(const Private::MouseEvent &e)
{
    if (e.buttonType != QEvent::MouseButtonPress)
        return;
    std::deque<TPressAgain> &again = Queue().PressesAgain;
    for (auto it = again.begin(); it != again.end(); ++it) {
        if (it->Stamp == e.timestamp && it->Button == e.button) {
            QGuiApplicationPrivate::mousePressButton = it->Double ? e.button : Qt::NoButton;
            again.erase(it);
            return;
        }
    }
}

// A key the window system gives to the window a key opened a window from, before the
// new one has the focus: held for the new window.
bool ForOpenedWindow(const Private::KeyEvent &e, QWindow *window)
{
    for (TOpened &o : Queue().Opened) {
        if (!window || o.From != window || !ExTypeAhead::Opening(o.To))
            continue;
        // The release of a key pressed before the window opened goes where it was pressed.
        if (e.keyType == QEvent::KeyRelease && !o.Pressed.removeOne(e.key))
            return false;
        if (e.keyType == QEvent::KeyPress)
            o.Pressed << e.key;
        const TWindowSystemKey key(e);
        ExTypeAhead::Append(o.To, ExTypeAhead::KeyAgain(key), key.type(), key.key(), key.timestamp());
        return true;
    }
    return false;
}

// A key of the window system's queue that Qt would not hand over, taken for Window: the
// innermost box's to judge when Window is the box's or the one it came up over, else held
// for Window.
void TakeKeyFor(const Private::KeyEvent &e, QWindow *window)
{
    const TWindowSystemKey key(e);
    if (e.keyType == QEvent::KeyPress)
        ExTypeAhead::NoteTyping(key);
    if (!ExTypeAhead::RepeatGoneWithBox(key) && !ExTypeAhead::KeyForBox(window, key))
        ExTypeAhead::Append(window, ExTypeAhead::KeyAgain(key), key.type(), key.key(), key.timestamp());
}

// Qt drops a key for a window that a modal window blocks before the application sees
// it: a key for the window a box came up over (the focus not yet given to the box) is
// the box's to judge, as a key given to it (typed ahead of it, or its reader's); one for
// another window is held for that window.
bool ForWindowUnderBox(const Private::KeyEvent &e, QWindow *window)
{
    if (ExTypeAhead::LivingBoxes().isEmpty() || !window || !QWindowPrivate::get(window)->blockedByModalWindow ||
        (e.keyType != QEvent::KeyPress && e.keyType != QEvent::KeyRelease))
        return false;
    TakeKeyFor(e, window);
    return true;
}

// Qt drops a key the window system gives to no window (none has the focus: the box or
// the wait window that had it has just gone, and the window manager has not given it back
// yet): it is the window's the last of them that went came up over, or covered, after
// what was given to it before.
bool ForNoWindow(const Private::KeyEvent &e)
{
    QWindow *window = ExTypeAhead::WindowUnderGone();
    if (!window || (e.keyType != QEvent::KeyPress && e.keyType != QEvent::KeyRelease))
        return false;
    TakeKeyFor(e, window);
    return true;
}

// A key the window system gives to a wait window (the window manager gave it the focus
// as it showed) is the window's it covers.
bool ForCover(const Private::KeyEvent &e, QWindow *window)
{
    if (e.keyType != QEvent::KeyPress && e.keyType != QEvent::KeyRelease)
        return false;
    const TWindowSystemKey key(e);
    if (!ExTypeAhead::KeyForCover(window, key))
        return false;
    if (e.keyType == QEvent::KeyPress)
        ExTypeAhead::NoteTyping(key);
    return true;
}

// Sees each event of the window system's queue before Qt hands it over: what a key
// opens while it is handled, the keys for a window that a key opened or that Qt would
// drop, and the presses given again.
class TWindowSystemEvents : public QWindowSystemEventHandler
{
public:
    bool sendEvent(Private::WindowSystemEvent *event) override
    {
        if (event->type == Private::Mouse)
            PairAsBefore(*static_cast<Private::MouseEvent *>(event));
        if (event->type != Private::Key)
            return QWindowSystemEventHandler::sendEvent(event);
        const auto &key = *static_cast<Private::KeyEvent *>(event);
        if (key.keyType == QEvent::KeyPress || key.keyType == QEvent::KeyRelease)
            ExTypeAhead::NoteKeyGiven(key.keyType, key.key, key.timestamp);
        QWindow *window = key.nullWindow() ? QGuiApplication::focusWindow() : key.window.data();
        if (ForOpenedWindow(key, window) || ForCover(key, window) || ForWindowUnderBox(key, window) ||
            (!window && ForNoWindow(key)))
            return true;
        if (key.keyType != QEvent::KeyPress || !window)
            return QWindowSystemEventHandler::sendEvent(event);
        TQueue &q = Queue();
        const qsizetype depth = q.Handling.size();
        q.Handling.append(THandling{window});
        const auto handled = qScopeGuard([depth] { Queue().Handling.resize(depth); });
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

} // namespace

void ExTypeAhead::WatchWindowSystem()
{
    static TWindowSystemEvents handler;
    static bool installed = false;
    if (installed || !qGuiApp)
        return;
    installed = true;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler);
    // A window that a key opened takes, once it has the focus, the keys typed for it.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow *focus) {
        Queue().Opened.removeIf([focus](const TOpened &o) { return !o.To || !o.From || IsWindowOf(focus, o.To); });
    });
    QObject::connect(qGuiApp, &QObject::destroyed, [] {
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&handler);
        installed = false;
    });
}

// A modal window shown while a key is handled is the window the key opened (the first
// one, and not a box, which takes only what is given to it once shown): the keys held
// meanwhile for the window the key was typed in are the new one's. One that is not
// modal (a wait window's, while a postal code is looked up) leaves them where they were
// typed.
void ExTypeAhead::NoteOpened(QWindow *window)
{
    TQueue &q = Queue();
    if (q.Handling.isEmpty() || !LivingBoxes().isEmpty())
        return;
    THandling &handling = q.Handling.last();
    if (handling.Opened || !handling.Window || handling.Window == window || window->modality() == Qt::NonModal ||
        (window->type() != Qt::Window && window->type() != Qt::Dialog))
        return;
    handling.Opened = true;
    TOpened opened{handling.Window, window, Now(), MoveHeldKeys(handling.Window, window)};
    q.Opened.removeIf([](const TOpened &o) { return !o.To || !o.From; });
    q.Opened.append(opened);
}

// At most a few seconds, so that a window the window manager never gives the focus
// takes them all the same.
bool ExTypeAhead::Opening(const QWindow *window)
{
    for (const TOpened &o : Queue().Opened)
        if (o.To == window && o.From && o.To->isVisible() && Now() - o.Shown < kLongestOpening)
            return true;
    return false;
}

QWindow *ExTypeAhead::WindowOfKeyHandled()
{
    const TQueue &q = Queue();
    return q.Handling.isEmpty() ? nullptr : q.Handling.last().Window.data();
}

void ExTypeAhead::NotePressAgain(ulong stamp, Qt::MouseButton button, bool paired)
{
    std::deque<TPressAgain> &again = Queue().PressesAgain;
    if (again.size() >= kMostPressesAgain)
        again.pop_front();
    again.push_back(TPressAgain{stamp, button, paired});
}
