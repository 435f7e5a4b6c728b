// The boxes and what answers them. A box is answered only by what the user did after
// seeing it: a key given to it once it has been on screen for half a second with no key
// typed meanwhile (by the keys' own times), which is not the first key of a scan. Keys
// that continue the typing under way when it appeared, or come in its first moment,
// were typed ahead of it, and so is a scan that comes while it shows: after an error
// they are dropped, after a warning, an information box or a question they go on to
// their window once the box is answered; one beep tells that they did not reach it. Once
// the reader's key has come, the box takes the keys that follow it, but a scan's. A
// click on a box in its first half second was not meant for it either. A box shows once
// the typing has paused (a scan is waited for whole), and then waits for its reader for
// as long as the keys keep coming.
#include "ExTypeAhead.h"
#include "ExTypeAheadState.h"

#include "ExSeams.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

using Interface = QWindowSystemInterface;

// A box has been read once it has been on screen this long with no key typed: longer
// than the gaps of a typist who goes on without looking up, about the least a person
// takes to see a box and answer it.
constexpr qint64 kRead = 500;
// The typing counts as paused, for a box to show, once no new key came for this long.
constexpr qint64 kTypingPause = 300;
// A box shows after this long at the latest (a key held down repeats without end)...
constexpr qint64 kLongestWait = 3000;
// ...but not in the middle of a burst of keys, which waits for its end up to this long.
constexpr qint64 kLongestBurst = 30000;
// The reader's key waits this long for the next one, to be told from a scan's first key.
constexpr int kScanCheck = 100;

struct TBoxes
{
    QList<TExTypeAheadBox *> Living;  // innermost last
    int Turns = 0;                    // of the keys that wait to be told from a scan
    int RefusalsBeeped = 0;           // living TExTypeAheadRefusal
    QPointer<QWindow> PassingTo;      // a key handed to its box now
    ulong PassingStamp = 0;
};

TBoxes &Boxes()
{
    static TBoxes boxes;
    return boxes;
}

bool IsPress(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::Wheel;
}

} // namespace

QList<TExTypeAheadBox *> &ExTypeAhead::LivingBoxes()
{
    return Boxes().Living;
}

bool ExTypeAhead::GivenToShownBox(QWindow *window, const QKeyEvent &key)
{
    TBoxes &b = Boxes();
    if (window == b.PassingTo && key.timestamp() == b.PassingStamp)
        return false;
    if (b.Living.isEmpty() || !b.Living.last()->Shows(window))
        return false;
    return b.Living.last()->Given(key);
}

bool ExTypeAhead::ClickOnUnreadBox(QWindow *window, const QEvent &event)
{
    const QList<TExTypeAheadBox *> &living = Boxes().Living;
    if ((event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonDblClick) ||
        living.isEmpty() || !living.last()->Shows(window))
        return false;
    return living.last()->DropsUnreadClick(static_cast<const QMouseEvent &>(event).timestamp());
}

void ExTypeAhead::NoteWindowShown(QWindow *window, const QEvent &event)
{
    const bool exposed = event.type() == QEvent::Expose && window->isExposed();
    for (TExTypeAheadBox *box : Boxes().Living)
        if (box->Shows(window))
            box->NoteShown(exposed);
}

TExTypeAheadBox::TExTypeAheadBox() : m_modal(QGuiApplication::modalWindow()), m_window(ExTypeAhead::WindowTypedIn())
{
    Boxes().Living.append(this);
}

TExTypeAheadBox::~TExTypeAheadBox()
{
    m_pending.clear();  // the box went before its reader's key reached it
    TBoxes &b = Boxes();
    b.Living.removeOne(this);
    if (b.Living.isEmpty())
        ExTypeAhead::QueuePump();
}

void TExTypeAheadBox::WaitForTypingPause()
{
    const qint64 begun = ExTypeAhead::Now();
    for (;;) {
        const qint64 longest = ExTypeAhead::LastInBurst() ? kLongestBurst : kLongestWait;
        const qint64 rest =
            std::min(kTypingPause - ExTypeAhead::SinceLastTyped(), longest - (ExTypeAhead::Now() - begun));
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
    TBoxes &b = Boxes();
    if (!b.Living.isEmpty())
        b.Living.last()->m_boxes.append(box);
}

void TExTypeAheadBox::NoteShown(bool exposed)
{
    // From its first showing, and better from the moment it is drawn on the screen.
    if (m_shownAt < 0 || (exposed && !m_exposed))
        m_shownAt = ExTypeAhead::Now();
    m_exposed = m_exposed || exposed;
}

bool TExTypeAheadBox::DropsUnreadClick(ulong stamp)
{
    if (m_shownAt >= 0 && ExTypeAhead::GivenAfter(stamp, m_shownAt) >= kRead)
        return false;
    Beep();
    return true;
}

bool TExTypeAheadBox::Given(const QKeyEvent &key)
{
    if (Gone()) {
        // Answered: what comes after the answer is the window's.
        ExTypeAhead::Append(m_window, ExTypeAhead::KeyAgain(key), key.type(), key.key());
        return true;
    }
    if (key.type() == QEvent::KeyRelease) {
        if (m_pressedOnBox.removeOne(key.key()))
            return false;  // the release of a key the box took
        for (const TPending &p : std::as_const(m_pending))
            if (p.Type == QEvent::KeyPress && p.Key == key.key()) {
                m_pending.append(TPending{key.type(), key.key(), key.timestamp(), ExTypeAhead::KeyNow(key),
                                          ExTypeAhead::KeyAgain(key)});
                return true;
            }
        TypedAhead(ExTypeAhead::KeyAgain(key), key.type());
        return true;
    }
    const bool burst = ExTypeAhead::InBurst(key);
    if (!m_pending.isEmpty()) {
        if (burst) {
            // The key that waited began a scan: neither answers the box.
            for (TPending &p : std::exchange(m_pending, {}))
                TypedAhead(std::move(p.Again), p.Type);
            TypedAhead(ExTypeAhead::KeyAgain(key), key.type());
            return true;
        }
        HandPending();
    }
    if (m_answering) {
        if (burst) {
            TypedAhead(ExTypeAhead::KeyAgain(key), key.type());  // a scan while the reader answers
            return true;
        }
        m_pressedOnBox << key.key();
        return false;
    }
    if (m_shownAt < 0 || key.isAutoRepeat() || ExTypeAhead::QuietBefore(key, m_shownAt) < kRead) {
        TypedAhead(ExTypeAhead::KeyAgain(key), key.type());
        return true;
    }
    m_pending.append(
        TPending{key.type(), key.key(), key.timestamp(), ExTypeAhead::KeyNow(key), ExTypeAhead::KeyAgain(key)});
    Decide(++Boxes().Turns);
    return true;
}

void TExTypeAheadBox::Decide(int turn)
{
    m_turn = turn;
    QTimer::singleShot(kScanCheck, QCoreApplication::instance(), [this, turn] {
        if (!Boxes().Living.contains(this) || m_turn != turn || m_pending.isEmpty())
            return;
        // The next key may be in the queue yet: it tells whether this one began a scan.
        if (Interface::windowSystemEventsQueued() > 0)
            Decide(turn);
        else
            HandPending();
    });
}

void TExTypeAheadBox::HandPending()
{
    QWindow *box = nullptr;
    for (const QPointer<QWidget> &w : std::as_const(m_boxes))
        if (w && w->isVisible())
            box = w->windowHandle();
    const QList<TPending> pending = std::exchange(m_pending, {});
    if (!box)
        return;
    m_answering = true;
    TBoxes &b = Boxes();
    for (const TPending &p : pending) {
        if (p.Type == QEvent::KeyPress)
            m_pressedOnBox << p.Key;
        else
            m_pressedOnBox.removeOne(p.Key);
        b.PassingTo = box;
        b.PassingStamp = p.Stamp;
        p.Now(box);
        b.PassingTo = nullptr;
    }
}

void TExTypeAheadBox::TypedAhead(std::function<void(QWindow *)> again, QEvent::Type type)
{
    if (IsPress(type))
        Beep();
    if (!m_refuses && m_window)
        ExTypeAhead::Append(m_window, std::move(again), type);
}

void TExTypeAheadBox::Beep()
{
    if (!std::exchange(m_beeped, true))
        ExBeep();
}

void TExTypeAheadBox::Refuse()
{
    m_refuses = true;
    if (Boxes().RefusalsBeeped > 0)
        m_beeped = true;
    ExTypeAhead::DropHeldIf([this](const QWindow *window, QEvent::Type type) { return DropsInput(window, type); });
}

bool TExTypeAheadBox::DropsInput(const QWindow *window, QEvent::Type type)
{
    if (!m_refuses || !window || window != m_window || Gone())
        return false;
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        Beep();
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;  // a release ends a press already given; a close is the user's
    }
}

bool TExTypeAheadBox::Gone() const
{
    if (m_shownAt < 0)
        return false;
    for (const QPointer<QWidget> &box : m_boxes)
        if (box && box->isVisible())
            return false;
    return true;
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
    if (!modal || modal == m_modal)
        return false;
    for (const QWindow *w = window; w; w = w->transientParent())
        if (w == modal)
            return true;
    return false;
}

TExTypeAheadRefusal::TExTypeAheadRefusal()
{
    ExBeep();
    ++Boxes().RefusalsBeeped;
}

TExTypeAheadRefusal::~TExTypeAheadRefusal()
{
    --Boxes().RefusalsBeeped;
}
