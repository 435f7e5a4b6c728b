// Telling a scan from a person, by the keys' own times. The window system stamps every
// key with the moment it was typed, which stays the same however late the program takes
// it. A barcode scanner types a code and its Enter faster than anyone types: a run of at
// least three characters and what ends them, each under 40 ms after the one before, is
// a scan. A key held down repeats as fast, but is no scan: its repeats come after a
// pause. X11 gives each repeat as a release and a press of the same moment, which Qt
// marks as a repeat only when it finds the press already queued as it takes the
// release: the pair is seen here whatever Qt made of it. Keys less than a typing pause
// apart are one run of typing. The program's own clock is put on the keys' clock by the
// shortest delay seen between an input's stamp and its coming, so that a moment the
// program saw (a box showing) is compared with the keys' stamps.
#include "ExTypeAhead.h"
#include "ExTypeAheadState.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <deque>

namespace {

// Keys that come closer together than this are a burst, faster than a person types. A
// typist's key roll-over gives one such gap now and then, never a run of them.
constexpr qint64 kBurstGap = 40;
// A scan: this many keys at least, the last one ending it.
constexpr int kScanKeys = 4;
// Keys remembered (a key held and given again is looked up by its stamp).
constexpr std::size_t kTypedKeysKept = 512;
// The delay between a key's stamp and its coming is measured over this many keys.
constexpr std::size_t kDelayMeasuredOver = 64;

struct TTypedKey
{
    ulong Stamp = 0;
    int Key = 0;
    bool Char = false;   // a character typed (without Ctrl or Alt)
    bool Repeat = false;
    qint64 Gap = -1;     // ms after the key before (-1: none)
    bool Burst = false;  // under a person's gap after the key before
    int Run = 0;         // characters in a burst ending with it, itself included
    ulong Began = 0;     // the stamp of the first key of the typing it goes on, without a pause
};

// The last event the window system gave for a key, pressed or released.
struct TKeyState
{
    int Key = 0;
    QEvent::Type Type = QEvent::None;
    ulong Stamp = 0;
};

struct TKeysTyped
{
    QElapsedTimer Clock;
    std::deque<TTypedKey> Keys;               // newest last
    std::deque<TKeyState> States;             // keys given lately, each once
    std::deque<std::pair<ulong, int>> Repeats;  // presses that repeat a key held down
    std::deque<std::pair<ulong, int>> Again;  // presses about to be given again
    std::deque<qint64> Delays;                // from an input's stamp to its coming, newest last
    qint64 LastCame = -1000000;               // on Clock
};

TKeysTyped &KeysTyped()
{
    static TKeysTyped typing;
    if (!typing.Clock.isValid())
        typing.Clock.start();
    return typing;
}

bool TypesChar(const QKeyEvent &key)
{
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

const TTypedKey *TypedKeyOf(const QKeyEvent &key)
{
    const auto &keys = KeysTyped().Keys;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (it->Stamp == key.timestamp() && it->Key == key.key())
            return &*it;
    return nullptr;
}

// The program's clock put on the input's clock.
qint64 ClockDelay()
{
    const auto &delays = KeysTyped().Delays;
    return delays.empty() ? 0 : *std::min_element(delays.begin(), delays.end());
}

} // namespace

qint64 ExTypeAhead::StampsApart(ulong later, ulong earlier)
{
    return qint32(quint32(later) - quint32(earlier));
}

void ExTypeAhead::NoteKeyGiven(QEvent::Type type, int key, ulong stamp)
{
    TKeysTyped &t = KeysTyped();
    auto state = std::find_if(t.States.begin(), t.States.end(), [key](const TKeyState &k) { return k.Key == key; });
    if (state == t.States.end()) {
        if (t.States.size() >= kTypedKeysKept)
            t.States.pop_front();
        t.States.push_back(TKeyState{key, type, stamp});
        return;
    }
    // One given again by the program is older than what came since, or the same.
    if (StampsApart(stamp, state->Stamp) < 0 || (StampsApart(stamp, state->Stamp) == 0 && type == state->Type))
        return;
    if (type == QEvent::KeyPress && state->Type == QEvent::KeyRelease && stamp == state->Stamp) {
        if (t.Repeats.size() >= kTypedKeysKept)
            t.Repeats.pop_front();
        t.Repeats.emplace_back(stamp, key);
    }
    state->Type = type;
    state->Stamp = stamp;
}

bool ExTypeAhead::IsRepeat(const QKeyEvent &key)
{
    if (key.isAutoRepeat())
        return true;
    const auto &repeats = KeysTyped().Repeats;
    return key.type() == QEvent::KeyPress &&
           std::find(repeats.rbegin(), repeats.rend(), std::pair(ulong(key.timestamp()), key.key())) != repeats.rend();
}

void ExTypeAhead::NoteGivenAgain(ulong stamp, int key)
{
    auto &again = KeysTyped().Again;
    if (again.size() >= kTypedKeysKept)
        again.pop_front();
    again.emplace_back(stamp, key);
}

void ExTypeAhead::NoteTyping(const QKeyEvent &key)
{
    TKeysTyped &t = KeysTyped();
    for (auto it = t.Again.begin(); it != t.Again.end(); ++it)
        if (it->first == key.timestamp() && it->second == key.key()) {
            t.Again.erase(it);
            return;  // seen when it was first given
        }
    TTypedKey typed;
    typed.Stamp = key.timestamp();
    typed.Key = key.key();
    typed.Char = TypesChar(key);
    typed.Repeat = IsRepeat(key);
    typed.Began = typed.Stamp;
    if (!t.Keys.empty()) {
        const TTypedKey &before = t.Keys.back();
        if (StampsApart(typed.Stamp, before.Stamp) < 0)
            return;  // older than the last one: one given again
        typed.Gap = StampsApart(typed.Stamp, before.Stamp);
        // X11 takes a key pressed again within the millisecond it was released for a key
        // held down: a scanner's repeated digit. One that goes on a run of characters, or
        // comes right after a key that is no repeat, is the scan's; a key held down first
        // repeats after a pause, and never within a run.
        typed.Burst = typed.Gap < kBurstGap && (!typed.Repeat || !before.Repeat || (before.Char && before.Run >= 2));
        if (typed.Burst && before.Char && (typed.Char || IsEnterKey(typed.Key)))
            typed.Run = before.Run + 1;
        if (typed.Gap < kTypingPause)
            typed.Began = before.Began;
    }
    if (typed.Run == 0)
        typed.Run = typed.Char ? 1 : 0;
    NoteInputStamp(typed.Stamp);
    if (t.Keys.size() >= kTypedKeysKept)
        t.Keys.pop_front();
    t.Keys.push_back(typed);
    t.LastCame = t.Clock.elapsed();
}

void ExTypeAhead::NoteInputStamp(ulong stamp)
{
    TKeysTyped &t = KeysTyped();
    if (t.Delays.size() >= kDelayMeasuredOver)
        t.Delays.pop_front();
    t.Delays.push_back(t.Clock.elapsed() - qint64(quint32(stamp)));
}

qint64 ExTypeAhead::Now()
{
    return KeysTyped().Clock.elapsed();
}

qint64 ExTypeAhead::SinceLastTyped()
{
    return Now() - KeysTyped().LastCame;
}

bool ExTypeAhead::LastInBurst()
{
    const auto &keys = KeysTyped().Keys;
    return !keys.empty() && keys.back().Burst;
}

bool ExTypeAhead::InBurst(const QKeyEvent &key)
{
    const TTypedKey *typed = TypedKeyOf(key);
    return typed && typed->Burst;
}

bool ExTypeAhead::GoesOnCharacters(const QKeyEvent &key)
{
    const TTypedKey *typed = TypedKeyOf(key);
    return typed && typed->Burst && typed->Run >= 2;
}

qint64 ExTypeAhead::QuietBefore(const QKeyEvent &key, qint64 since)
{
    const TTypedKey *typed = TypedKeyOf(key);
    if (!typed)
        return -1;
    const qint64 sinceShown = GivenAfter(typed->Stamp, since);
    return typed->Gap < 0 ? sinceShown : std::min(typed->Gap, sinceShown);
}

qint64 ExTypeAhead::GivenAfter(ulong stamp, qint64 since)
{
    return qint32(quint32(stamp) - quint32(since - ClockDelay()));
}

bool ExTypeAhead::ContinuesTypingFrom(const QKeyEvent &key, qint64 since)
{
    const TTypedKey *typed = TypedKeyOf(key);
    return typed && typed->Began != typed->Stamp && GivenAfter(typed->Began, since) < 0;
}

bool ExTypeAhead::EndsScan(const QKeyEvent &key)
{
    const TTypedKey *typed = TypedKeyOf(key);
    return typed && IsEnterKey(typed->Key) && typed->Run >= kScanKeys;
}

bool ExTypeAhead::InScan(const QKeyEvent &key)
{
    const TTypedKey *typed = TypedKeyOf(key);
    return typed && typed->Char && typed->Run >= kScanKeys;
}
