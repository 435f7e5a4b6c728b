/*
 * Answers whether the network may reach the internet. A test seam answers first when installed;
 * otherwise Qt's network information backend is used, loaded once. When no backend or reachability
 * feature exists, the answer is connected.
 */
#include "ExInternet.h"

#include <QNetworkInformation>

namespace {

TExReachabilityFunc &ReachabilitySeam()
{
    static TExReachabilityFunc seam;
    return seam;
}

bool RealReachability()
{
    // The static makes backend loading happen only on the first call.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    const auto reachability = info->reachability();
    // Unknown counts as connected, the same as having no way to tell.
    return reachability == QNetworkInformation::Reachability::Online ||
           reachability == QNetworkInformation::Reachability::Site ||
           reachability == QNetworkInformation::Reachability::Unknown;
}

} // namespace

TExReachabilityFunc ExSetReachabilitySeam(TExReachabilityFunc func)
{
    return std::exchange(ReachabilitySeam(), std::move(func));
}

bool IsInternetConnected()
{
    const auto &seam = ReachabilitySeam();
    return seam ? seam() : RealReachability();
}
