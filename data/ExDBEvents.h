#pragma once

#include <QFlags>
#include <QString>
#include <functional>

// The kinds of connection events that can be logged.
enum TDBEventType {
    detCustom = 0x1,
    detPrepare = 0x2,
    detExecute = 0x4,
    detFetch = 0x8,
    detCommit = 0x10,
    detRollBack = 0x20,
    detParamValue = 0x40,
    detActualSQL = 0x80,
};
Q_DECLARE_FLAGS(TDBEventTypes, TDBEventType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBEventTypes)

// The event's name as logged: the identifier without its first three letters.
QString DBEventName(TDBEventType type);

using TDBLogNotifyEvent = std::function<void(TDBEventType, const QString &)>;
