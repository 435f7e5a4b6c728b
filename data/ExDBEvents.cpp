/*
 * Maps each kind of logged event to its name in the log; a value that is not one of the eight
 * single flags, such as a combination, gives an empty string.
 */
#include "ExDBEvents.h"

QString DBEventName(TDBEventType type)
{
    switch (type) {
    case detCustom: return QStringLiteral("Custom");
    case detPrepare: return QStringLiteral("Prepare");
    case detExecute: return QStringLiteral("Execute");
    case detFetch: return QStringLiteral("Fetch");
    case detCommit: return QStringLiteral("Commit");
    case detRollBack: return QStringLiteral("RollBack");
    case detParamValue: return QStringLiteral("ParamValue");
    case detActualSQL: return QStringLiteral("ActualSQL");
    }
    return QString();
}
