// Input held for windows. While nothing the user does may run (a call waits, a box comes
// up or shows, a control writes what was typed in it or is about to tell its refusal),
// the keys and clicks the window system hands over are held for the window they were
// given in, and go back to the window system's queue, in the order given, once that
// window can take them: shown, not under a modal window that came meanwhile, not under a
// wait window; while a box lives, only what was given to the innermost box (while a box
// over it showed) goes on. What was given to a window that has closed since goes with
// it; a key given to no window, right after a box has gone, is the window's the box came
// up over. A wait window takes no keys: those given to it are the window's it covers.
// The user's close of a window waits in its place among the input held for it.
#include "ExTypeAhead.h"
#include "ExTypeAheadState.h"

#include "ExCallWait.h"
#include "ExSeams.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <functional>
#include <private/qwindow_p.h>
#include <qpa/qwindowsysteminterface.h>

using ExTypeAhead::TGiveAgain;

namespace {

using Interface = QWindowSystemInterface;

// Beyond this many held events, more are dropped.
constexpr std::size_t kMostHeld = 10000;

struct THeld
{
    QPointer<QWindow> Window;
    TGiveAgain Again;  // back to the window system's queue
    QEvent::Type Type = QEvent::None;
    int Key = 0;      // of a key press or release
    ulong Stamp = 0;  // of a key press
};

// A wait window, the window it covers, and whether it covers it now (it shows).
struct TCover
{
    QPointer<QWidget> Cover;
    QPointer<QWindow> Covered;
    bool Covering = true;
};

struct THeldInput
{
    std::deque<THeld> Held;
    QList<QPointer<QWindow>> Busy;       // once per living TExTypeAheadBusy
    QList<QPointer<QWidget>> Answering;  // once per living TExTypeAheadAnswering
    QList<TCover> Covers;
    QPointer<QWindow> UnderGone;  // the window under the last box or wait window that went
    qint64 Went = 0;              // when, on the program's clock
    bool PumpQueued = false;
    bool PumpLater = false;
    bool Watching = false;
    ExTypeAhead::TDroppedFunc Dropped;  // the tests' seam
};

THeldInput &Input()
{
    static THeldInput input;
    return input;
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

bool HasHeld(const QWindow *window)
{
    for (const THeld &h : Input().Held)
        if (h.Window == window)
            return true;
    return false;
}

// What the window system gives to a window that has closed since it was given (keys
// held behind a close, or typed ahead of a key that closed the window): it goes with
// the window.
bool ForClosedWindow(const QWindow *window, const QEvent &event)
{
    const QEvent::Type type = event.type();
    if (window->isVisible() || (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
                                type != QEvent::MouseButtonDblClick && type != QEvent::Wheel))
        return false;
    if (type == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(event);
        ExTypeAhead::NoteDropped(type, key.key(), key.timestamp());
    }
    return true;
}

// A window that answers while a call waits, or one that belongs to it.
bool Answering(const QWindow *window)
{
    for (const QPointer<QWidget> &w : Input().Answering)
        if (w && ExTypeAhead::IsWindowOf(window, w->windowHandle()))
            return true;
    return false;
}

// The wait window that is Window, if any.
const TCover *CoverOf(const QWindow *window)
{
    if (!window)
        return nullptr;
    for (const TCover &c : Input().Covers)
        if (c.Cover && c.Cover->windowHandle() == window && (c.Covering || !c.Cover->isVisible()))
            return &c;
    return nullptr;
}

// Whether a wait window covers the window now.
bool Covered(const QWindow *window)
{
    for (const TCover &c : Input().Covers)
        if (c.Covering && c.Covered == window && c.Cover && c.Cover->isVisible())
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
    if (!modal || ExTypeAhead::IsWindowOf(window, modal))
        return false;
    if (modal->modality() == Qt::WindowModal) {
        for (QWindow *p = modal->transientParent(); p; p = p->transientParent())
            if (p == window)
                return true;
        return false;
    }
    return true;
}

void Pump();

// While a box lives, only the input given to the innermost box (while a box over it
// showed) goes on: the rest waits until the last box has gone.
bool WaitsForBoxes(const QWindow *window)
{
    const QList<TExTypeAheadBox *> &living = ExTypeAhead::LivingBoxes();
    return !living.isEmpty() && !living.last()->Shows(window);
}

void QueuePumpLater(int ms)
{
    THeldInput &s = Input();
    if (s.PumpLater || !QCoreApplication::instance())
        return;
    s.PumpLater = true;
    QTimer::singleShot(ms, QCoreApplication::instance(), [] {
        Input().PumpLater = false;
        ExTypeAhead::QueuePump();
    });
}

void Watch()
{
    THeldInput &s = Input();
    if (s.Watching || !qGuiApp)
        return;
    s.Watching = true;
    // A modal window that closes gives its windows back the input held for them; a
    // window that a key opened takes, once it has the focus, the keys typed for it.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [] {
        if (!Input().Held.empty())
            ExTypeAhead::QueuePump();
    });
}

// Puts the held input of every window that can take it now back in the window system's
// queue, in the order given, where it comes before anything given since.
void Pump()
{
    THeldInput &s = Input();
    s.PumpQueued = false;
    if (s.Held.empty() || TExCallWait::Waiting())
        return;  // the outermost wait asks again as it ends
    if (std::all_of(s.Held.begin(), s.Held.end(), [](const THeld &h) { return WaitsForBoxes(h.Window); }))
        return;  // the box to end asks again
    // Input still in the queue was given after the held one: it waits its turn.
    if (Interface::windowSystemEventsQueued() > 0) {
        QueuePumpLater(10);
        return;
    }
    std::deque<THeld> kept;
    QList<QPointer<QWindow>> waiting;
    for (THeld &h : s.Held) {
        QWindow *window = h.Window;
        if (!window || !window->isVisible()) {
            ExTypeAhead::NoteDropped(h.Type, h.Key, h.Stamp);
            continue;  // given to a window that has closed since
        }
        if (Contains(waiting, window) || Contains(s.Busy, window) || BlockedByModal(window) ||
            ExTypeAhead::Opening(window) || Covered(window) || WaitsForBoxes(window)) {
            waiting << window;
            kept.push_back(std::move(h));
            continue;
        }
        h.Again(window);
    }
    s.Held = std::move(kept);
    if (!std::all_of(s.Held.begin(), s.Held.end(), [](const THeld &h) { return WaitsForBoxes(h.Window); }))
        QueuePumpLater(100);
}

TGiveAgain KeyAgain(QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scan, quint32 virtualKey,
                    quint32 native, const QString &text, bool repeat, ushort count, ulong stamp)
{
    return [=](QWindow *w) {
        if (type == QEvent::KeyPress)
            ExTypeAhead::NoteGivenAgain(stamp, key);
        Interface::handleExtendedKeyEvent(w, stamp, type, key, mods, scan, virtualKey, native, text, repeat, count);
    };
}

// The window system speaks in the screen's own pixels.
TGiveAgain MouseAgain(const QMouseEvent &e)
{
    return [type = e.type(), local = e.position(), global = e.globalPosition(), buttons = e.buttons(),
            button = e.button(), mods = e.modifiers(), stamp = e.timestamp(),
            paired = e.flags().testFlag(Qt::MouseEventCreatedDoubleClick)](QWindow *w) {
        if (type == QEvent::MouseButtonPress)
            ExTypeAhead::NotePressAgain(stamp, button, paired);
        const qreal ratio = w->devicePixelRatio();
        Interface::handleMouseEvent<Interface::AsynchronousDelivery>(w, stamp, local * ratio, global * ratio, buttons,
                                                                     button, type, mods);
    };
}

TGiveAgain WheelAgain(const QWheelEvent &e)
{
    return [local = e.position(), global = e.globalPosition(), pixels = e.pixelDelta(), angle = e.angleDelta(),
            mods = e.modifiers(), phase = e.phase(), inverted = e.inverted(), stamp = e.timestamp()](QWindow *w) {
        const qreal ratio = w->devicePixelRatio();
        Interface::handleWheelEvent(w, stamp, local * ratio, global * ratio, pixels, angle, mods, phase,
                                    Qt::MouseEventNotSynthesized, inverted);
    };
}

} // namespace

// Taken from the window system's queue: a modal window that the wait window covers
// blocks the wait window, and Qt would drop the keys given to it.
bool ExTypeAhead::KeyForCover(QWindow *window, const QKeyEvent &key)
{
    const TCover *cover = CoverOf(window);
    if (!cover)
        return false;
    Append(cover->Covered, KeyAgain(key), key.type(), key.key(), key.timestamp());
    return true;
}

void ExTypeAhead::Append(QWindow *window, TGiveAgain again, QEvent::Type type, int key, ulong stamp)
{
    THeldInput &s = Input();
    if (!LivingBoxes().isEmpty() && LivingBoxes().last()->DropsInput(window, type)) {
        NoteDropped(type, key, stamp);  // the box beeps once for all
        return;
    }
    if (!window || s.Held.size() >= kMostHeld) {
        if (type == QEvent::KeyPress)
            ExBeep();
        NoteDropped(type, key, stamp);
        return;
    }
    s.Held.push_back(THeld{window, std::move(again), type, key, stamp});
    Watch();
    QueuePump();
}

void ExTypeAhead::QueuePump()
{
    THeldInput &s = Input();
    if (s.PumpQueued || !QCoreApplication::instance())
        return;
    s.PumpQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), Pump);
}

void ExTypeAhead::DropHeldIf(const std::function<bool(const QWindow *, QEvent::Type)> &drops)
{
    std::erase_if(Input().Held, [&drops](const THeld &h) {
        if (!drops(h.Window, h.Type))
            return false;
        NoteDropped(h.Type, h.Key, h.Stamp);
        return true;
    });
}

void ExTypeAhead::NoteDropped(QEvent::Type type, int key, ulong stamp)
{
    if (type == QEvent::KeyPress && Input().Dropped)
        Input().Dropped(stamp, key);
}

ExTypeAhead::TDroppedFunc ExTypeAhead::SetDroppedSeam(TDroppedFunc seam)
{
    return std::exchange(Input().Dropped, std::move(seam));
}

TGiveAgain ExTypeAhead::KeyAgain(const QKeyEvent &e)
{
    return ::KeyAgain(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(),
                      e.text(), e.isAutoRepeat(), ushort(e.count()), e.timestamp());
}

TGiveAgain ExTypeAhead::KeyNow(const QKeyEvent &e)
{
    return [type = e.type(), key = e.key(), mods = e.modifiers(), text = e.text(), repeat = e.isAutoRepeat(),
            count = ushort(e.count()), stamp = e.timestamp()](QWindow *w) {
        if (type == QEvent::KeyPress)
            NoteGivenAgain(stamp, key);
        Interface::handleKeyEvent<Interface::SynchronousDelivery>(w, stamp, type, key, mods, text, repeat, count);
    };
}

void ExTypeAhead::NoteGone(QWindow *window)
{
    Input().UnderGone = window;
    Input().Went = Now();
}

QWindow *ExTypeAhead::WindowUnderGone()
{
    const THeldInput &s = Input();
    if (!s.UnderGone || !s.UnderGone->isVisible() || Now() - s.Went > kFocusBack)
        return nullptr;
    return s.UnderGone;
}

QWindow *ExTypeAhead::WindowTypedIn()
{
    // The window of the key being handled, unless a modal window it opened covers it:
    // where the focus is may lag behind the keys (the window manager gives it back to a
    // window some time after a box has gone).
    QWindow *handled = WindowOfKeyHandled();
    QWindow *focus = handled && !BlockedByModal(handled) ? handled : QGuiApplication::focusWindow();
    if (const TCover *cover = CoverOf(focus))
        return cover->Covered;
    if (focus)
        return focus;
    // The focus went with a box or a wait window a moment ago, and the window manager has
    // not given it back yet: the keys are still the window's under it.
    if (QWindow *under = WindowUnderGone())
        return under;
    Input().Covers.removeIf([](const TCover &c) { return !c.Cover; });
    return Input().Covers.isEmpty() ? nullptr : Input().Covers.last().Covered.data();
}

bool ExTypeAhead::Hold(QObject *receiver, QEvent *event)
{
    WatchWindowSystem();
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Expose) && receiver->isWindowType()) {
        auto *window = static_cast<QWindow *>(receiver);
        if (type == QEvent::Show)
            NoteOpened(window);
        NoteWindowShown(window, *event);
        return false;
    }
    if (!receiver->isWindowType() || !event->spontaneous() || !IsInput(type))
        return false;
    auto *window = static_cast<QWindow *>(receiver);
    THeldInput &s = Input();
    const bool isKey = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (type == QEvent::KeyPress)
        NoteTyping(*static_cast<QKeyEvent *>(event));
    else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        NoteInputStamp(static_cast<QMouseEvent *>(event)->timestamp());
    if (isKey) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (HandedToBox(window, key))
            return false;
        if (RepeatGoneWithBox(key) || KeyForBox(window, key))
            return true;
    }
    if (ClickOnUnreadBox(window, *event))
        return true;
    // The pointer moving over a window does nothing the user meant: it goes on.
    if (type == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
        return false;
    const bool nothingRuns = (!LivingBoxes().isEmpty() ? !LivingBoxes().last()->TakesInput(window)
                                                       : TExCallWait::Waiting() && !Answering(window)) ||
                             ((isKey || type == QEvent::ShortcutOverride) && Covered(window));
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
    if (ForClosedWindow(window, *event))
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
    case QEvent::KeyRelease: {
        const auto &key = *static_cast<QKeyEvent *>(event);
        Append(window, KeyAgain(key), type, key.key(), key.timestamp());
        return true;
    }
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
        Append(window, KeyAgain(key), key.type(), key.key(), key.timestamp());
}

bool ExTypeAhead::HasHeldFor(const QWindow *window)
{
    return HasHeld(window);
}

bool ExTypeAhead::IsWindowOf(const QWindow *window, const QWindow *owner)
{
    for (const QWindow *w = window; w; w = w->transientParent())
        if (w == owner)
            return true;
    return false;
}

QList<int> ExTypeAhead::MoveHeldKeys(const QWindow *from, QWindow *to)
{
    QList<int> pressed;
    for (THeld &h : Input().Held) {
        if (h.Window != from)
            continue;
        if (h.Type == QEvent::KeyPress)
            pressed << h.Key;
        else if (h.Type != QEvent::KeyRelease || !pressed.removeOne(h.Key))
            continue;  // the release of a key pressed before stays with it
        h.Window = to;
    }
    return pressed;
}

int ExTypeAhead::HeldCount()
{
    return static_cast<int>(Input().Held.size());
}

void ExTypeAhead::WaitsEnded()
{
    if (!Input().Held.empty())
        QueuePump();
}

TExTypeAheadBusy::TExTypeAheadBusy(QWidget *control)
    : m_window(control ? control->window()->windowHandle() : nullptr)
{
    Input().Busy.append(m_window);
}

TExTypeAheadBusy::~TExTypeAheadBusy()
{
    THeldInput &s = Input();
    s.Busy.removeOne(m_window);
    s.Busy.removeAll(nullptr);
    if (!s.Held.empty())
        ExTypeAhead::QueuePump();
}

TExTypeAheadAnswering::TExTypeAheadAnswering(QWidget *window) : m_window(window)
{
    Input().Answering.append(m_window);
}

TExTypeAheadAnswering::~TExTypeAheadAnswering()
{
    THeldInput &s = Input();
    s.Answering.removeOne(m_window);
    s.Answering.removeAll(nullptr);
}

TExTypeAheadCover::TExTypeAheadCover(QWidget *cover) : m_cover(cover)
{
    THeldInput &s = Input();
    s.Covers.removeIf([cover](const TCover &c) { return !c.Cover || c.Cover == cover; });
    QWindow *covered = ExTypeAhead::WindowTypedIn();
    if (cover && cover->windowHandle() && covered == cover->windowHandle())
        covered = nullptr;
    s.Covers.append(TCover{cover, covered, true});
}

TExTypeAheadCover::~TExTypeAheadCover()
{
    // Its window still takes the keys the window system gave it before it went, for the
    // window it covered; it covers that window no more.
    for (TCover &c : Input().Covers) {
        if (c.Cover != m_cover)
            continue;
        c.Covering = false;
        ExTypeAhead::NoteGone(c.Covered);
        // The window the keys were typed in has the focus again, as before it came.
        QWindow *focus = QGuiApplication::focusWindow();
        if (c.Covered && c.Covered->isVisible() && (!focus || (m_cover && focus == m_cover->windowHandle())))
            c.Covered->requestActivate();
    }
    ExTypeAhead::QueuePump();
}
