// Where the route queries answer for the virtual walker instead of the matched point. The
// virtual walk is not part of the engine yet: each says "not in virtual mode".
#include "NavEngineApp.h"
#include "RouteParts.h"

namespace nve {

bool CNavEngineApp::InRouteTracing() const
{
    return false;
}

bool CNavEngineApp::InVirtualMode() const
{
    return false;
}

// The walker's link, position, segment and walking direction for the crossing query.
bool CNavEngineApp::VirtualWalkerRoad(int, WalkerRoad&) const
{
    return false;
}

bool CNavEngineApp::RouteTracingWalker(int&, int&, double&, double&) const
{
    return false;
}

} // namespace nve
