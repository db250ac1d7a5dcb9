// What the point queries and the walker-mode switch ask of the virtual walker: while virtual
// mode runs and the walker stands on a link or follows the route, the queries answer for
// the walker's road instead of matching the point.
#include "NavEngineApp.h"

namespace nve {

bool CNavEngineApp::VirtualRoadLink(int& mesh, int& link) const
{
    mesh = link = 0;
    if (!m_vw.PointOnRoad()) return false;
    const VwRoadCodes codes = VwWalkerCodes();
    mesh = codes.Mesh;
    link = codes.Link;
    return true;
}

// The one-way code is told for the walking direction.
bool CNavEngineApp::VirtualRoadKind(int& roadKind, int& attribute, int& oneWay) const
{
    roadKind = attribute = oneWay = -1;
    if (!m_vw.PointOnRoad()) return false;
    const VwRoadCodes codes = VwWalkerCodes();
    roadKind = codes.RoadKind;
    attribute = codes.Attribute;
    oneWay = m_vw.Forward != 1 ? ReversedOneWay(codes.OneWay) : codes.OneWay;
    return true;
}

void VirtualWalkState::ResetLink()
{
    StartTick = GetTickCount();
    Report.ElapsedMs = 0;
    Link.Clear();
    Pending.Link.Clear();
    PendingValid = 0;
}

} // namespace nve
