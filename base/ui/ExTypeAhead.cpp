#include "ExTypeAhead.h"

#include "ExCallWait.h"
#include "ExSeams.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <private/qguiapplication_p.h>
#include <private/qwindow_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace {

using Interface = QWindowSystemInterface;

// The typing counts as paused once no new key came for this long: longer than the
// gap between the keys of a fast typist, shorter than the time a person takes to see a
// box and answer it.
constexpr qint64 kTypingPause = 300;
// A box shows after this long at the latest (a key held down repeats without end)...
constexpr qint64 kLongestWait = 3000;
// ...but not in the middle of a burst of keys, which waits for its end up to this long.
constexpr qint64 kLongestBurst = 30000;
// Keys that come closer together than this are a burst, faster than a person types: a
// barcode scanner, or keys sent by a program. A person's key after a box showed comes
// long after the one before.
constexpr ulong kBurstGap = 40;
// Beyond this many held events, more are dropped.
constexpr std::size_t kMostHeld = 10000;
// Presses given again and not yet taken back from the window system's queue.
constexpr std::size_t kMostPressesAgain = 64;
// The keys typed for a window that a key opened wait at most this long for the window
// manager to give it the focus.
constexpr qint64 kLongestOpening = 3000;

struct THeld
{
    QPointer<QWindow> Window;
    std::function<void(QWindow *)> Queue;  // back to the window system's queue
    QEvent::Type Type = QEvent::None;
    int Key = 0;  // of a key press or release
};

// A window that a key opened (shown while the key was handled), and the window the key
// was typed in: the keys that the window system gives to the latter until the new one
// has the focus were typed for the new one.
struct TOpened
{
    QPointer<QWindow> From;
    QPointer<QWindow> To;
    qint64 Shown = 0;   // on the clock
    QList<int> Pressed;  // keys pressed since, whose releases go with them
};

// A key being handled, and whether it has opened a window yet.
struct TTyping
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

// A key given to a box once shown, which waits a moment to tell a person's key from a
// burst's.
struct TBoxKey
{
    QPointer<QWindow> Box;
    QEvent::Type Type;
    ulong Stamp;
    std::function<void(QWindow *)> ToBox;  // handed to the box at once
    std::function<void(QWindow *)> Later;  // back to the window system's queue
};

struct TState
{
    std::deque<THeld> Held;
    QList<TExTypeAheadBox *> Boxes;  // living, innermost last
    QList<QPointer<QWindow>> Busy;   // once per living TExTypeAheadBusy
    QList<QPointer<QWidget>> Answering;  // once per living TExTypeAheadAnswering
    QList<TTyping> Typing;               // keys being handled, innermost last
    QList<TOpened> Opened;
    std::deque<TPressAgain> PressesAgain;
    QElapsedTimer Clock;
    qint64 LastTyped = -kLongestWait;  // on Clock, when the last new key was pressed
    ulong LastStamp = 0;               // the window system's time of that key
    ulong LastGap = ULONG_MAX;         // and since the key before it
    bool LastRepeat = false;           // whether it was a key held down repeating
    bool Stamped = false;
    std::deque<TBoxKey> BoxKeys;       // given to a shown box, not handed to it yet
    bool BoxBurst = false;             // they are a burst
    int BoxKeysTurn = 0;               // the latest wait for the next of them
    QPointer<QWindow> PassingTo;       // a box key handed to its box now
    ulong PassingStamp = 0;
    bool PumpQueued = false;
    bool PumpLater = false;
    bool Watching = false;
};

TState &State()
{
    static TState state;
    if (!state.Clock.isValid())
        state.Clock.start();
    return state;
}

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Close: return true;
    default: return false;
    }
}

bool Contains(const QList<QPointer<QWindow>> &windows, const QWindow *window)
{
    for (const QPointer<QWindow> &w : windows)
        if (w == window)
            return true;
    return false;
}

// The window, or one that belongs to it.
bool IsWindowOf(const QWindow *window, const QWindow *owner)
{
    for (const QWindow *w = window; w; w = w->transientParent())
        if (w == owner)
            return true;
    return false;
}

bool HasHeld(const QWindow *window)
{
    for (const THeld &h : State().Held)
        if (h.Window == window)
            return true;
    return false;
}

// What the window system gives to a window that has closed since it was given (keys
// held behind a close, or typed ahead of a key that closed the window): it goes with
// the window.
bool ForClosedWindow(const QWindow *window, QEvent::Type type)
{
    if (window->isVisible())
        return false;
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::Wheel;
}

// A window that answers while a call waits, or one that belongs to it.
bool Answering(const QWindow *window)
{
    for (const QPointer<QWidget> &w : State().Answering)
        if (w && IsWindowOf(window, w->windowHandle()))
            return true;
    return false;
}

// Whether the program itself closes the window now (QWindow::close, which a dialog's
// end goes through), rather than the window system asking on the user's behalf. Qt
// tells it only in the window's private part.
bool ClosedByProgram(QWindow *window)
{
    return QWindowPrivate::get(window)->inClose;
}

// Whether a modal window shown since keeps the window from taking input.
bool BlockedByModal(QWindow *window)
{
    QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || IsWindowOf(window, modal))
        return false;
    if (modal->modality() == Qt::WindowModal) {
        for (QWindow *p = modal->transientParent(); p; p = p->transientParent())
            if (p == window)
                return true;
        return false;
    }
    return true;
}

// A key the window system gives for the first time (a key put back in its queue keeps
// its time) marks the typing as going on. The keys of a burst may come within the same
// millisecond.
void NoteTyping(const QKeyEvent *key)
{
    TState &s = State();
    const ulong stamp = key->timestamp();
    if (s.Stamped && stamp < s.LastStamp && s.LastStamp - stamp < 0x7fffffffUL)
        return;
    s.LastGap = s.Stamped ? stamp - s.LastStamp : ULONG_MAX;
    s.LastRepeat = key->isAutoRepeat();
    s.Stamped = true;
    s.LastStamp = stamp;
    s.LastTyped = s.Clock.elapsed();
}

// Whether the last key came in a burst, faster than a person types (a key held down
// repeats as fast, but is no burst).
bool InBurst()
{
    const TState &s = State();
    return !s.LastRepeat && s.LastGap < kBurstGap;
}

void Pump();

void QueuePump()
{
    TState &s = State();
    if (s.PumpQueued || !QCoreApplication::instance())
        return;
    s.PumpQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), Pump);
}

void QueuePumpLater(int ms)
{
    TState &s = State();
    if (s.PumpLater || !QCoreApplication::instance())
        return;
    s.PumpLater = true;
    QTimer::singleShot(ms, QCoreApplication::instance(), [] {
        State().PumpLater = false;
        QueuePump();
    });
}

// A window a key opened that has not had the focus yet: the keys typed for it wait.
// At most a few seconds, so that a window the window manager never gives the focus
// takes them all the same.
bool Opening(const QWindow *window)
{
    TState &s = State();
    for (const TOpened &o : s.Opened)
        if (o.To == window && o.From && o.To->isVisible() && s.Clock.elapsed() - o.Shown < kLongestOpening)
            return true;
    return false;
}

void Watch()
{
    TState &s = State();
    if (s.Watching || !qGuiApp)
        return;
    s.Watching = true;
    // A modal window that closes gives its windows back the input held for them; a
    // window that a key opened takes, once it has the focus, the keys typed for it.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow *focus) {
        TState &state = State();
        state.Opened.removeIf([focus](const TOpened &o) { return !o.To || !o.From || IsWindowOf(focus, o.To); });
        if (!state.Held.empty())
            QueuePump();
    });
}

// Puts the held input of every window that can take it now back in the window system's
// queue, in the order given, where it comes before anything given since.
void Pump()
{
    TState &s = State();
    s.PumpQueued = false;
    if (s.Held.empty() || !s.Boxes.isEmpty())
        return;  // the last box to end asks again
    if (TExCallWait::Waiting())
        return;  // the outermost wait asks again as it ends
    // Input still in the queue was given after the held one: it waits its turn.
    if (Interface::windowSystemEventsQueued() > 0) {
        QueuePumpLater(10);
        return;
    }
    std::deque<THeld> kept;
    QList<QPointer<QWindow>> waiting;
    for (THeld &h : s.Held) {
        QWindow *window = h.Window;
        if (!window || !window->isVisible())
            continue;  // given to a window that has closed since
        if (Contains(waiting, window) || Contains(s.Busy, window) || BlockedByModal(window) || Opening(window)) {
            waiting << window;
            kept.push_back(std::move(h));
            continue;
        }
        h.Queue(window);
    }
    s.Held = std::move(kept);
    if (!s.Held.empty())
        QueuePumpLater(100);
}

void Append(QWindow *window, std::function<void(QWindow *)> queue, QEvent::Type type = QEvent::None, int key = 0)
{
    TState &s = State();
    if (s.Held.size() >= kMostHeld)
        return;
    if (!s.Boxes.isEmpty() && s.Boxes.last()->DropsInput(window, type))
        return;
    s.Held.push_back(THeld{window, std::move(queue), type, key});
    Watch();
    QueuePump();
}

std::function<void(QWindow *)> KeyAgain(QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scan,
                                        quint32 virtualKey, quint32 native, const QString &text, bool repeat,
                                        ushort count, ulong stamp)
{
    return [=](QWindow *w) {
        Interface::handleExtendedKeyEvent(w, stamp, type, key, mods, scan, virtualKey, native, text, repeat, count);
    };
}

std::function<void(QWindow *)> KeyAgain(const QKeyEvent &e)
{
    return KeyAgain(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(),
                    e.text(), e.isAutoRepeat(), ushort(e.count()), e.timestamp());
}

// The key handed to a shown box at once, ahead of what is queued.
std::function<void(QWindow *)> KeyToBox(const QKeyEvent &e)
{
    return [type = e.type(), key = e.key(), mods = e.modifiers(), text = e.text(), repeat = e.isAutoRepeat(),
            count = ushort(e.count()), stamp = e.timestamp()](QWindow *w) {
        Interface::handleKeyEvent<Interface::SynchronousDelivery>(w, stamp, type, key, mods, text, repeat, count);
    };
}

// The window system speaks in the screen's own pixels.
std::function<void(QWindow *)> MouseAgain(const QMouseEvent &e)
{
    return [type = e.type(), local = e.position(), global = e.globalPosition(), buttons = e.buttons(),
            button = e.button(), mods = e.modifiers(), stamp = e.timestamp(),
            paired = e.flags().testFlag(Qt::MouseEventCreatedDoubleClick)](QWindow *w) {
        if (type == QEvent::MouseButtonPress) {
            std::deque<TPressAgain> &again = State().PressesAgain;
            if (again.size() >= kMostPressesAgain)
                again.pop_front();
            again.push_back(TPressAgain{stamp, button, paired});
        }
        const qreal ratio = w->devicePixelRatio();
        Interface::handleMouseEvent<Interface::AsynchronousDelivery>(w, stamp, local * ratio, global * ratio, buttons,
                                                                     button, type, mods);
    };
}

// Qt pairs a press with the press before it into a double-click when they come close
// in time, and it has seen a held press once already: given again, the press pairs as
// it did then, neither with itself nor with a press it did not pair with.
void PairAsBefore(const QWindowSystemInterfacePrivate::MouseEvent &e)
{
    if (e.buttonType != QEvent::MouseButtonPress)
        return;
    std::deque<TPressAgain> &again = State().PressesAgain;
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
bool ForOpenedWindow(const QWindowSystemInterfacePrivate::KeyEvent &e, QWindow *window)
{
    TState &s = State();
    for (TOpened &o : s.Opened) {
        if (!window || o.From != window || !Opening(o.To))
            continue;
        // The release of a key pressed before the window opened goes where it was pressed.
        if (e.keyType == QEvent::KeyRelease && !o.Pressed.removeOne(e.key))
            return false;
        if (e.keyType == QEvent::KeyPress)
            o.Pressed << e.key;
        Append(o.To,
               KeyAgain(e.keyType, e.key, e.modifiers, e.nativeScanCode, e.nativeVirtualKey, e.nativeModifiers,
                        e.unicode, e.repeat, e.repeatCount, e.timestamp),
               e.keyType, e.key);
        return true;
    }
    return false;
}

// A modal window shown while a key is handled is the window the key opened (the first
// one, and not a box, which takes only what is given to it once shown): the keys held
// meanwhile for the window the key was typed in are the new one's. One that is not
// modal (a wait window's, while a postal code is looked up) leaves them where they were
// typed.
void NoteShown(QWindow *window)
{
    TState &s = State();
    if (s.Typing.isEmpty() || !s.Boxes.isEmpty())
        return;
    TTyping &typing = s.Typing.last();
    if (typing.Opened || !typing.Window || typing.Window == window || window->modality() == Qt::NonModal ||
        (window->type() != Qt::Window && window->type() != Qt::Dialog))
        return;
    typing.Opened = true;
    TOpened opened{typing.Window, window, s.Clock.elapsed(), {}};
    for (THeld &h : s.Held) {
        if (h.Window != typing.Window)
            continue;
        if (h.Type == QEvent::KeyPress)
            opened.Pressed << h.Key;
        else if (h.Type != QEvent::KeyRelease || !opened.Pressed.removeOne(h.Key))
            continue;
        h.Window = window;
    }
    s.Opened.removeIf([](const TOpened &o) { return !o.To || !o.From; });
    s.Opened.append(opened);
    Watch();
}

// Sees each event of the window system's queue before Qt hands it over: what a key
// opens while it is handled, the keys for a window that a key opened, and the presses
// given again.
class TWindowSystemEvents : public QWindowSystemEventHandler
{
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event) override
    {
        using Private = QWindowSystemInterfacePrivate;
        if (event->type == Private::Mouse)
            PairAsBefore(*static_cast<Private::MouseEvent *>(event));
        if (event->type != Private::Key)
            return QWindowSystemEventHandler::sendEvent(event);
        const auto &key = *static_cast<Private::KeyEvent *>(event);
        QWindow *window = key.nullWindow() ? QGuiApplication::focusWindow() : key.window.data();
        if (ForOpenedWindow(key, window))
            return true;
        if (key.keyType != QEvent::KeyPress || !window)
            return QWindowSystemEventHandler::sendEvent(event);
        TState &s = State();
        const qsizetype depth = s.Typing.size();
        s.Typing.append(TTyping{window});
        const auto handled = qScopeGuard([depth] { State().Typing.resize(depth); });
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

void WatchWindowSystem()
{
    static TWindowSystemEvents handler;
    static bool installed = false;
    if (installed || !qGuiApp)
        return;
    installed = true;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler);
    QObject::connect(qGuiApp, &QObject::destroyed, [] {
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&handler);
        installed = false;
    });
}

std::function<void(QWindow *)> WheelAgain(const QWheelEvent &e)
{
    return [local = e.position(), global = e.globalPosition(), pixels = e.pixelDelta(), angle = e.angleDelta(),
            mods = e.modifiers(), phase = e.phase(), inverted = e.inverted(), stamp = e.timestamp()](QWindow *w) {
        const qreal ratio = w->devicePixelRatio();
        Interface::handleWheelEvent(w, stamp, local * ratio, global * ratio, pixels, angle, mods, phase,
                                    Qt::MouseEventNotSynthesized, inverted);
    };
}

// The box, among those living, that shows in Window.
TExTypeAheadBox *BoxShownIn(const QWindow *window)
{
    for (TExTypeAheadBox *box : State().Boxes)
        if (box->Shows(window))
            return box;
    return nullptr;
}

// The keys given to a shown box since its last pause: a person's go to it; a burst (a
// scan that came while it showed) never answers it: a beep, and it goes on to the
// box's window after the box, or is dropped after an error.
void HandBoxKeys(bool boxEnds)
{
    TState &s = State();
    std::deque<TBoxKey> keys = std::exchange(s.BoxKeys, {});
    const bool burst = std::exchange(s.BoxBurst, false);
    if (keys.empty())
        return;
    if (burst)
        ExBeep();
    for (TBoxKey &k : keys) {
        TExTypeAheadBox *box = BoxShownIn(k.Box);
        if (burst) {
            if (box)
                box->KeepForAfter(std::move(k.Later), k.Type);
        } else if (box && !boxEnds) {
            s.PassingTo = k.Box;
            s.PassingStamp = k.Stamp;
            k.ToBox(k.Box);
            s.PassingTo = nullptr;
        }
    }
}

void WaitForBoxKeys(int turn)
{
    QTimer::singleShot(int(kBurstGap), QCoreApplication::instance(), [turn] {
        if (turn != State().BoxKeysTurn)
            return;  // another key came since
        if (Interface::windowSystemEventsQueued() > 0)
            WaitForBoxKeys(turn);  // the burst may go on in them
        else
            HandBoxKeys(false);
    });
}

// A key given to a shown box waits a moment, to be told from the keys of a burst.
bool GivenToShownBox(QWindow *window, const QKeyEvent &key)
{
    TState &s = State();
    if (window == s.PassingTo && key.timestamp() == s.PassingStamp)
        return false;
    if (s.Boxes.isEmpty() || !s.Boxes.last()->Shows(window))
        return false;
    if (key.type() == QEvent::KeyPress && InBurst())
        s.BoxBurst = true;
    s.BoxKeys.push_back(TBoxKey{window, key.type(), key.timestamp(), KeyToBox(key), KeyAgain(key)});
    if (key.type() == QEvent::KeyPress || s.BoxKeys.size() == 1)
        WaitForBoxKeys(++s.BoxKeysTurn);
    return true;
}

} // namespace

bool ExTypeAhead::Hold(QObject *receiver, QEvent *event)
{
    WatchWindowSystem();
    if (event->type() == QEvent::Show && receiver->isWindowType()) {
        NoteShown(static_cast<QWindow *>(receiver));
        return false;
    }
    if (!receiver->isWindowType() || !event->spontaneous() || !IsInput(event->type()))
        return false;
    auto *window = static_cast<QWindow *>(receiver);
    TState &s = State();
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress)
        NoteTyping(static_cast<QKeyEvent *>(event));
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease)
        && GivenToShownBox(window, *static_cast<QKeyEvent *>(event)))
        return true;
    // The pointer moving over a window does nothing the user meant: it goes on.
    if (type == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
        return false;
    const bool nothingRuns = !s.Boxes.isEmpty() ? !s.Boxes.last()->TakesInput(window)
                                                : TExCallWait::Waiting() && !Answering(window);
    // The user's close of a window (its title bar's button, Alt+F4) waits like a key, in
    // its place among the input held for the window: the window stays open for now and
    // is asked again once what was given before it has gone on. A window the program
    // closes (a dialog that ends) goes at once.
    if (type == QEvent::Close) {
        if (ClosedByProgram(window))
            return false;
        if (!nothingRuns && !Contains(s.Busy, window) && !HasHeld(window))
            return false;
        event->ignore();
        Append(window, [](QWindow *w) { Interface::handleCloseEvent<Interface::AsynchronousDelivery>(w); }, type);
        return true;
    }
    if (ForClosedWindow(window, type))
        return true;
    if (!nothingRuns && !Contains(s.Busy, window) && !HasHeld(window))
        return false;
    switch (type) {
    case QEvent::ShortcutOverride:
        // No shortcut acts on a key that waits: the key press that follows is held.
        event->accept();
        return true;
    case QEvent::MouseButtonDblClick:
        return true;  // made again from its press once the press goes on
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        Append(window, KeyAgain(*static_cast<QKeyEvent *>(event)), type, static_cast<QKeyEvent *>(event)->key());
        return true;
    case QEvent::Wheel:
        Append(window, WheelAgain(*static_cast<QWheelEvent *>(event)), type);
        return true;
    default:
        Append(window, MouseAgain(*static_cast<QMouseEvent *>(event)), type);
        return true;
    }
}

void ExTypeAhead::HoldKey(QWidget *control, const QKeyEvent &key)
{
    if (QWindow *window = control ? control->window()->windowHandle() : nullptr)
        Append(window, KeyAgain(key), key.type(), key.key());
}

int ExTypeAhead::HeldCount()
{
    return static_cast<int>(State().Held.size());
}

void ExTypeAhead::WaitsEnded()
{
    if (!State().Held.empty())
        QueuePump();
}

TExTypeAheadBox::TExTypeAheadBox()
    : m_modal(QGuiApplication::modalWindow()), m_window(QGuiApplication::focusWindow())
{
    State().Boxes.append(this);
}

TExTypeAheadBox::~TExTypeAheadBox()
{
    TState &s = State();
    for (const TBoxKey &k : s.BoxKeys)
        if (Shows(k.Box)) {
            HandBoxKeys(true);
            break;
        }
    s.Boxes.removeOne(this);
    if (s.Boxes.isEmpty() && !s.Held.empty())
        QueuePump();
}

void TExTypeAheadBox::WaitForTypingPause()
{
    TState &s = State();
    const qint64 begun = s.Clock.elapsed();
    for (;;) {
        const qint64 now = s.Clock.elapsed();
        const qint64 longest = InBurst() ? kLongestBurst : kLongestWait;
        const qint64 rest = std::min(kTypingPause - (now - s.LastTyped), longest - (now - begun));
        if (rest <= 0 || QCoreApplication::closingDown())
            return;
        QEventLoop loop;
        QTimer::singleShot(rest, &loop, &QEventLoop::quit);
        loop.exec();
        // An event loop nested in the delivery of the window system's events (a box that
        // a key's refusal brings up) does not take them from its queue: taken here, the
        // keys typed meanwhile are held (and the typing seen) before the box shows.
        if (Interface::windowSystemEventsQueued() > 0)
            Interface::sendWindowSystemEvents(QEventLoop::AllEvents);
    }
}

void TExTypeAheadBox::Shown(QWidget *box)
{
    TState &s = State();
    if (!s.Boxes.isEmpty())
        s.Boxes.last()->m_boxes.append(box);
}

void TExTypeAheadBox::Refuse()
{
    m_refuses = true;
    std::erase_if(State().Held, [this](const THeld &h) { return DropsInput(h.Window, h.Type); });
}

bool TExTypeAheadBox::DropsInput(const QWindow *window, QEvent::Type type)
{
    if (!m_refuses || !window || window != m_window)
        return false;
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (!std::exchange(m_beeped, true))
            ExBeep();
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;  // a release ends a press already given; a close is the user's
    }
}

void TExTypeAheadBox::KeepForAfter(std::function<void(QWindow *)> queue, QEvent::Type type)
{
    if (m_window && !m_refuses)
        Append(m_window, std::move(queue), type);
}

bool TExTypeAheadBox::Shows(const QWindow *window) const
{
    for (const QPointer<QWidget> &box : m_boxes)
        if (box && box->windowHandle() == window)
            return true;
    return false;
}

bool TExTypeAheadBox::TakesInput(const QWindow *window) const
{
    if (Shows(window))
        return true;
    QWindow *modal = QGuiApplication::modalWindow();
    return modal && modal != m_modal && IsWindowOf(window, modal);
}

TExTypeAheadBusy::TExTypeAheadBusy(QWidget *control)
    : m_window(control ? control->window()->windowHandle() : nullptr)
{
    State().Busy.append(m_window);
}

TExTypeAheadBusy::~TExTypeAheadBusy()
{
    TState &s = State();
    s.Busy.removeOne(m_window);
    s.Busy.removeAll(nullptr);
    if (!s.Held.empty())
        QueuePump();
}

TExTypeAheadAnswering::TExTypeAheadAnswering(QWidget *window) : m_window(window)
{
    State().Answering.append(m_window);
}

TExTypeAheadAnswering::~TExTypeAheadAnswering()
{
    TState &s = State();
    s.Answering.removeOne(m_window);
    s.Answering.removeAll(nullptr);
}
