#pragma once

#include <QDateTime>
#include <functional>

// The clock: local date and time now. Tests install their own to stop it.
using TExClockFunc = std::function<QDateTime()>;
QDateTime ExNow();
// Installs a replacement (an empty function restores the real clock); returns the
// previous one.
TExClockFunc ExSetClockSeam(TExClockFunc func);
