#pragma once

// A process-wide count raised while any wait window shows. Timer handlers skip
// their tick while it is raised, so no network call or modal offer starts in the
// middle of an import or an update.
bool ExIsBusy();

class TExBusyGuard
{
public:
    TExBusyGuard();
    ~TExBusyGuard();
    TExBusyGuard(const TExBusyGuard &) = delete;
    TExBusyGuard &operator=(const TExBusyGuard &) = delete;
};
