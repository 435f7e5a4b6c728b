#pragma once

#include <functional>

// Whether the computer is connected to a network that may reach the internet.
// Assumed connected when the system offers no way to tell.
bool IsInternetConnected();

using TExReachabilityFunc = std::function<bool()>;
TExReachabilityFunc ExSetReachabilitySeam(TExReachabilityFunc func);
