#pragma once

#include "ExSeams.h"

// Replaces one seam of the base library while the object lives.
template <typename Func, Func (*Set)(Func)> class SeamOverride
{
public:
    explicit SeamOverride(Func func) : m_previous(Set(std::move(func))) {}
    ~SeamOverride() { Set(m_previous); }
    SeamOverride(const SeamOverride &) = delete;
    SeamOverride &operator=(const SeamOverride &) = delete;

private:
    Func m_previous;
};

// The clock stands still at Now.
class FixedClock : public SeamOverride<TExClockFunc, ExSetClockSeam>
{
public:
    explicit FixedClock(const QDateTime &now) : SeamOverride([now] { return now; }) {}
};

// The work area is Area (a panel beside it, a second monitor, ...).
class WorkAreaOverride : public SeamOverride<TExWorkAreaFunc, ExSetWorkAreaSeam>
{
public:
    explicit WorkAreaOverride(const QRect &area) : SeamOverride([area] { return area; }) {}
};

// Beeps are counted, without sound.
class BeepCounter : public SeamOverride<TExBeepFunc, ExSetBeepSeam>
{
public:
    BeepCounter() : SeamOverride([this] { ++m_beeps; }) {}
    int Beeps() const { return m_beeps; }

private:
    int m_beeps = 0;
};

// Modal windows are answered without being shown: with a fixed result, or by a
// function that may look at the window or click it and returns its result.
class ModalAnswer : public SeamOverride<TExModalFunc, ExSetModalSeam>
{
public:
    explicit ModalAnswer(int result) : SeamOverride([result](QDialog &) { return result; }) {}
    explicit ModalAnswer(TExModalFunc answer) : SeamOverride(std::move(answer)) {}
};
