#pragma once

#include "ExTypeAhead.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <functional>
#include <qpa/qwindowsysteminterface.h>

// Lets the program take every key queued on the window system and all that follows from
// them (boxes shown and answered, rows written), until State (what the test looks at)
// has not changed for a while, nothing waits in the queue and nothing is held.
inline void UntilTheKeysAreTaken(const std::function<QStringList()> &state)
{
    QElapsedTimer total, parado;
    total.start();
    parado.start();
    QStringList antes = state();
    while (total.elapsed() < 30000 && parado.elapsed() < 1500) {
        QTest::qWait(20);
        const QStringList agora = state();
        if (agora != antes || QWindowSystemInterface::windowSystemEventsQueued() > 0 || ExTypeAhead::HeldCount() > 0) {
            antes = agora;
            parado.restart();
        }
    }
}
