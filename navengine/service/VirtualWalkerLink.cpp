// What the point queries and the walker-mode switch ask of the virtual walker: while virtual
// mode runs and the walker stands on a link or follows the route, the queries answer for
// the walker's road instead of matching the point.
#include "NavEngineApp.h"

namespace nve {

bool CNavEngineApp::VirtualPointOnRoad() const
{
    return m_vw.Active && (m_vw.RouteTracing || (m_vw.Link.Mesh != 0 && m_vw.Link.Link != 0));
}

bool CNavEngineApp::VirtualRoadLink(int& mesh, int& link) const
{
    mesh = link = 0;
    if (!VirtualPointOnRoad()) return false;
    const VwRoadCodes codes = VwWalkerCodes();
    mesh = codes.Mesh;
    link = codes.Link;
    return true;
}

// The one-way code is told for the walking direction.
bool CNavEngineApp::VirtualRoadKind(int& roadKind, int& attribute, int& oneWay) const
{
    roadKind = attribute = oneWay = -1;
    if (!VirtualPointOnRoad()) return false;
    const VwRoadCodes codes = VwWalkerCodes();
    roadKind = codes.RoadKind;
    attribute = codes.Attribute;
    oneWay = m_vw.Forward != 1 ? ReversedOneWay(codes.OneWay) : codes.OneWay;
    return true;
}

// Another network answers: the walker's link (or its copy of the route) is of the old one.
void CNavEngineApp::ResetVirtualWalkerLink()
{
    m_vw.StartTick = GetTickCount();
    m_vw.Report.ElapsedMs = 0;
    m_vw.Link.Clear();
    m_vw.Pending.Link.Clear();
    m_vw.PendingValid = 0;
}

} // namespace nve
