// The boxes, and how they follow the rule of ExTypeAheadRule.cpp: what is known of a key
// given to a box, or to the window it came up over, is read from its own time against the
// box's drawing and the keys before it. The reader's key waits a moment for the next one,
// to be told from a scan's first key; a key that comes meanwhile lets it act first, and
// is then judged itself (the answer may have closed the box), unless it goes on a quick
// run of characters: the run waits with it, a scan once it ends in Enter, a typist's
// roll-over once it pauses (its first key acts, the rest follow). A click on a box in its
// first half second was not meant for it either. A box shows once the typing has paused
// (a scan is waited for whole), and then waits for its reader for as long as the keys
// keep coming. The keys go to the innermost box; once it has gone, what was given
// meanwhile to the box under it goes on to that one.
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
#include <algorithm>
#include <qpa/qwindowsysteminterface.h>

namespace {

using Interface = QWindowSystemInterface;
using ExTypeAhead::TFate;
using ExTypeAhead::THeldKey;
using ExTypeAhead::TTold;
using ExTypeAhead::TWhose;

// A box has been read once it has been on screen this long with no key typed: longer
// than the gaps of a typist who goes on without looking up, about the least a person
// takes to see a box and answer it.
constexpr qint64 kRead = 500;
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
    int PassingKey = 0;
    QList<std::function<void()>> WhenNone;  // what waits until no box is up
    bool WhenNoneQueued = false;
    QList<THeldKey> HeldThrough;  // keys held down that went with a box that has gone
};

TBoxes &Boxes()
{
    static TBoxes boxes;
    return boxes;
}

// What waited for the boxes to go runs from the event loop.
void RunWhenNoBox()
{
    TBoxes &b = Boxes();
    if (b.WhenNone.isEmpty() || b.WhenNoneQueued || !QCoreApplication::instance())
        return;
    b.WhenNoneQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        TBoxes &boxes = Boxes();
        boxes.WhenNoneQueued = false;
        for (std::function<void()> &action : std::exchange(boxes.WhenNone, {}))
            ExTypeAhead::WhenNoBox(std::move(action));
    });
}

} // namespace

QList<TExTypeAheadBox *> &ExTypeAhead::LivingBoxes()
{
    return Boxes().Living;
}

bool ExTypeAhead::BoxUp()
{
    return !Boxes().Living.isEmpty();
}

void ExTypeAhead::WhenNoBox(std::function<void()> action)
{
    if (!BoxUp())
        action();
    else
        Boxes().WhenNone.append(std::move(action));
}

bool ExTypeAhead::RepeatGoneWithBox(const QKeyEvent &key)
{
    QList<THeldKey> &held = Boxes().HeldThrough;
    const auto it = std::find_if(held.begin(), held.end(), [&key](const THeldKey &h) { return h.Key == key.key(); });
    // A key typed before it, given again to its window, goes on.
    if (it == held.end() || StampsApart(key.timestamp(), it->Stamp) <= 0)
        return false;
    if (key.type() == QEvent::KeyRelease)
        return true;  // its press went with the box
    if (!IsRepeat(key)) {
        held.erase(it);  // pressed anew: a key of its own
        return false;
    }
    if (!std::exchange(it->Beeped, true))
        ExBeep();
    NoteDropped(key.type(), key.key(), key.timestamp());
    return true;
}

bool ExTypeAhead::HandedToBox(const QWindow *window, const QKeyEvent &key)
{
    const TBoxes &b = Boxes();
    return b.PassingTo && window == b.PassingTo && key.timestamp() == b.PassingStamp && key.key() == b.PassingKey;
}

bool ExTypeAhead::KeyForBox(QWindow *window, const QKeyEvent &key)
{
    const QList<TExTypeAheadBox *> &living = Boxes().Living;
    if (living.isEmpty() || !window)
        return false;
    TExTypeAheadBox *box = living.last();
    if (box->Shows(window) && HasHeldFor(window)) {
        // Given to it while a box over it showed, what came before goes on to it first.
        Append(window, KeyAgain(key), key.type(), key.key(), key.timestamp());
        return true;
    }
    return (box->Shows(window) || box->Over(window)) && box->Given(window, key);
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
    DropPending();  // the box went before its reader's key reached it
    TBoxes &b = Boxes();
    b.Living.removeOne(this);
    // A key that went with it may still be down (its answer, held): it repeats for nothing.
    for (const THeldKey &held : std::as_const(m_held)) {
        b.HeldThrough.removeIf([&held](const THeldKey &h) { return h.Key == held.Key; });
        b.HeldThrough << held;
    }
    ExTypeAhead::NoteGone(m_window);
    // What was held for the box now innermost goes on to it, or, the last gone, everything.
    if (ExTypeAhead::HeldCount() > 0)
        ExTypeAhead::QueuePump();
    if (b.Living.isEmpty())
        RunWhenNoBox();
}

void TExTypeAheadBox::WaitForTypingPause()
{
    const qint64 begun = ExTypeAhead::Now();
    for (;;) {
        const qint64 longest = ExTypeAhead::LastInBurst() ? kLongestBurst : kLongestWait;
        const qint64 rest = std::min(ExTypeAhead::kTypingPause - ExTypeAhead::SinceLastTyped(),
                                     longest - (ExTypeAhead::Now() - begun));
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

TExTypeAheadBox::TKey TExTypeAheadBox::KeyOf(const QKeyEvent &key)
{
    return TKey{key.type(), key.key(), key.timestamp(), ExTypeAhead::KeyNow(key), ExTypeAhead::KeyAgain(key)};
}

ExTypeAhead::TKeyOnBox TExTypeAheadBox::Facts(const QKeyEvent &key) const
{
    const bool shown = m_shownAt >= 0;
    ExTypeAhead::TKeyOnBox facts;
    facts.Gone = Gone();
    facts.Scan = ExTypeAhead::InBurst(key);
    facts.Repeat = ExTypeAhead::IsRepeat(key);
    facts.HeldOnBox = facts.Repeat && Holds(key.key());
    facts.Drawn = shown && ExTypeAhead::GivenAfter(key.timestamp(), m_shownAt) >= 0;
    facts.UnderWay = shown && ExTypeAhead::ContinuesTypingFrom(key, m_shownAt);
    facts.Answering = m_answering;
    facts.Read = shown && ExTypeAhead::QuietBefore(key, m_shownAt) >= kRead;
    return facts;
}

bool TExTypeAheadBox::Given(QWindow *window, const QKeyEvent &key)
{
    const bool givenToBox = Shows(window);
    if (key.type() == QEvent::KeyRelease && key.isAutoRepeat() && !ExTypeAhead::InBurst(key))
        return true;  // the release half of a held key's repeat goes with the repeat
    if (key.type() == QEvent::KeyRelease) {
        for (const TKey &p : std::as_const(m_pending))
            if (p.Type == QEvent::KeyPress && p.Key == key.key()) {
                m_pending.append(KeyOf(key));
                return true;
            }
        return Released(KeyOf(key), givenToBox);
    }
    ExTypeAhead::TKeyOnBox facts = Facts(key);
    if (!m_pending.isEmpty()) {
        if (ExTypeAhead::GoesOnCharacters(key)) {
            // Quick on the key that waited: a typist's roll-over or a scan's next key. A
            // scan goes on to its Enter; a roll-over's run ends with a pause.
            const bool endsRun = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
            if (!ExTypeAhead::InScan(key) && !endsRun) {
                m_pending.append(KeyOf(key));
                Decide(++Boxes().Turns);
                return true;
            }
            // The keys that waited began a scan: none answers the box.
            for (const TKey &p : std::exchange(m_pending, {}))
                p.Type == QEvent::KeyPress ? Act(TWhose::Scan, p, false) : Released(p, false);
        } else {
            HandPending();
            facts = Facts(key);  // the answer may have closed the box
        }
    }
    const TWhose whose = ExTypeAhead::WhoseKey(facts);
    if ((whose == TWhose::Reader || whose == TWhose::ReaderEarly) && !facts.Answering) {
        TKey reader = KeyOf(key);
        reader.Reader = whose == TWhose::Reader;
        m_pending.append(reader);
        Decide(++Boxes().Turns);
        return true;
    }
    return Act(whose, KeyOf(key), givenToBox);
}

bool TExTypeAheadBox::Act(TWhose whose, const TKey &key, bool givenToBox)
{
    const ExTypeAhead::TRule &rule = ExTypeAhead::RuleFor(whose);
    const TFate fate = m_refuses ? rule.AfterError : rule.AfterOther;
    switch (rule.Told) {
    case TTold::Silent: break;
    case TTold::OnceShown:
        if (fate == TFate::Dropped || m_shownAt >= 0)
            Beep();
        break;
    case TTold::EachKey:
        m_beeped = true;
        ExBeep();
        break;
    }
    switch (fate) {
    case TFate::Answers:
        m_answering = true;
        m_pressedOnBox << key.Key;
        NoteHeld(key, false);
        if (givenToBox)
            return false;
        HandToBox(key);
        return true;
    case TFate::Dropped:
        NoteHeld(key, m_beeped);
        m_dropped << key.Key;
        ExTypeAhead::NoteDropped(QEvent::KeyPress, key.Key, key.Stamp);
        return true;
    case TFate::ToItsWindow:
        m_held.removeIf([&key](const THeldKey &h) { return h.Key == key.Key; });
        ExTypeAhead::Append(m_window, key.Again, QEvent::KeyPress, key.Key, key.Stamp);
        return true;
    }
    return true;
}

bool TExTypeAheadBox::Released(const TKey &key, bool givenToBox)
{
    if (m_pressedOnBox.removeOne(key.Key)) {
        if (givenToBox)
            return false;
        HandToBox(key);
        return true;
    }
    if (m_dropped.removeAll(key.Key) > 0)
        return true;
    if (!m_refuses || Gone())
        ExTypeAhead::Append(m_window, key.Again, QEvent::KeyRelease, key.Key);
    return true;
}

void TExTypeAheadBox::HandToBox(const TKey &key)
{
    QWindow *box = BoxWindow();
    if (!box)
        return;
    TBoxes &b = Boxes();
    const QPointer<QWindow> passingTo = std::exchange(b.PassingTo, box);
    const ulong passingStamp = std::exchange(b.PassingStamp, key.Stamp);
    const int passingKey = std::exchange(b.PassingKey, key.Key);
    key.Now(box);
    b.PassingTo = passingTo;
    b.PassingStamp = passingStamp;
    b.PassingKey = passingKey;
}

QWindow *TExTypeAheadBox::BoxWindow() const
{
    QWindow *box = nullptr;
    for (const QPointer<QWidget> &w : m_boxes)
        if (w && w->isVisible())
            box = w->windowHandle();
    return box;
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
    if (!BoxWindow()) {
        DropPending();
        return;
    }
    for (const TKey &k : std::exchange(m_pending, {})) {
        // Keys that waited behind the answer go on to the window once it has closed the box.
        if (k.Type != QEvent::KeyPress)
            Released(k, false);
        else if (Gone())
            Act(TWhose::AfterAnswer, k, false);
        else
            Act(k.Reader || m_answering ? TWhose::Reader : TWhose::ReaderEarly, k, false);
    }
}

void TExTypeAheadBox::DropPending()
{
    for (const TKey &k : std::exchange(m_pending, {})) {
        if (k.Type != QEvent::KeyPress)
            continue;
        Beep();
        ExTypeAhead::NoteDropped(k.Type, k.Key, k.Stamp);
    }
}

void TExTypeAheadBox::NoteHeld(const TKey &key, bool beeped)
{
    m_held.removeIf([&key](const THeldKey &h) { return h.Key == key.Key; });
    m_held << THeldKey{key.Key, key.Stamp, beeped};
}

bool TExTypeAheadBox::Holds(int key) const
{
    return std::any_of(m_held.begin(), m_held.end(), [key](const THeldKey &h) { return h.Key == key; });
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

bool TExTypeAheadBox::Over(const QWindow *window) const
{
    return window && window == m_window;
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
