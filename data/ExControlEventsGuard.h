#pragma once

#include "DbCountedGuard.h"
#include "ExDBClient.h"

// DisableControlEvents for the life of a block (see TCountedGuard).
using TExControlEventsGuard = TCountedGuard<TExCustomClientDataSet, &TExCustomClientDataSet::DisableControlEvents,
                                            &TExCustomClientDataSet::EnableControlEvents>;
