// What the point queries and the walker-mode switch ask of the virtual walker. Until the
// virtual walk stands the walker on links and traces routes, no query answers for it.
#include "NavEngineApp.h"

namespace nve {

bool CNavEngineApp::VirtualPointOnRoad() const
{
    return false;
}

bool CNavEngineApp::VirtualRoadLink(int& mesh, int& link) const
{
    mesh = link = 0;
    return false;
}

bool CNavEngineApp::VirtualRoadKind(int& roadKind, int& attribute, int& oneWay) const
{
    roadKind = attribute = oneWay = -1;
    return false;
}

void CNavEngineApp::ResetVirtualWalkerLink()
{
    m_vwStartTick = GetTickCount();
}

} // namespace nve
