/*
 * Returns the installed clock function's time, or the real local time when none is installed.
 */
#include "ExClock.h"

#include <utility>

namespace {

TExClockFunc &Seam()
{
    static TExClockFunc seam;
    return seam;
}

} // namespace

QDateTime ExNow()
{
    const auto &seam = Seam();
    return seam ? seam() : QDateTime::currentDateTime();
}

TExClockFunc ExSetClockSeam(TExClockFunc func)
{
    return std::exchange(Seam(), std::move(func));
}
