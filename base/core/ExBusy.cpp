/*
 * Guards nest: the count stays raised until the last one is destroyed.
 */
#include "ExBusy.h"

namespace {
int g_busyCount = 0;
}

bool ExIsBusy()
{
    return g_busyCount > 0;
}

TExBusyGuard::TExBusyGuard()
{
    ++g_busyCount;
}

TExBusyGuard::~TExBusyGuard()
{
    --g_busyCount;
}
