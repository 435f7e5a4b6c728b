#pragma once

#include "DbCountedGuard.h"
#include "DbDataSet.h"

// DisableControls for the life of a block (see TCountedGuard).
using TDisableControlsGuard = TCountedGuard<TDataSet, &TDataSet::DisableControls, &TDataSet::EnableControls>;
