// The engine's map, route and virtual-walk operations. The map side (road network, route
// guidance, route search) is not part of the library yet: each answers as it does without
// a road network, a route or a running virtual walk, after its own argument checks.
#include "NavEngineApp.h"

#include "CallerText.h"

namespace nve {

int CNavEngineApp::GetCrossPos(double, double, int, int, double* startLatitude, double* startLongitude,
    double* crossLatitude, double* crossLongitude, double* distance, int*, char* name, int*, int*, int*, int*,
    int*, char**)
{
    for (double* out : { startLatitude, startLongitude, crossLatitude, crossLongitude, distance })
        if (out) *out = 0;
    if (name) name[0] = 0;
    return kPartMissing;
}

int CNavEngineApp::LoadMeshFilesFromArea(int, double, double, double, double)
{
    return kPartMissing;
}

int CNavEngineApp::GetRoadFromArea(int, double, double, double, double, RoadList** out)
{
    if (!out) return kBadArgument;
    *out = nullptr;
    return kPartMissing;
}

// No list is ever handed out yet: there is nothing to free.
int CNavEngineApp::ReleaseRoads(RoadList*)
{
    return kOk;
}

int CNavEngineApp::SetAutoRelease(int flag)
{
    m_autoRelease = flag;
    return kOk;
}

// Handles grow from the last point's; the road network loads the meshes there once it
// is part of the library.
int CNavEngineApp::SetMeshKeepPoint(double latitude, double longitude, int* handle)
{
    if (!handle) return kBadArgument;
    int32_t next = m_keepPoints.empty() ? 1 : m_keepPoints.back().Handle + 1;
    m_keepPoints.push_back({ latitude, longitude, next });
    *handle = next;
    return kOk;
}

int CNavEngineApp::RemoveMeshKeepPoint(int handle)
{
    for (auto it = m_keepPoints.begin(); it != m_keepPoints.end(); ++it)
        if (it->Handle == handle) {
            m_keepPoints.erase(it);
            return kOk;
        }
    return kBadArgument;
}

int CNavEngineApp::RemoveAllMeshKeepPoints()
{
    m_keepPoints.clear();
    return kOk;
}

int CNavEngineApp::RouteSearch(const RouteSearchOptions* options, const double* latitudes,
    const double* longitudes, const char* const* names, int count, RouteStatusCallback)
{
    if (!options || !latitudes || !longitudes || !names || count < 2) return kBadArgument;
    return kPartMissing;
}

int CNavEngineApp::SetUseHighway(int)
{
    return kPartMissing;
}

int CNavEngineApp::GetUseHighway(int* on) const
{
    if (!on) return kBadArgument;
    return kPartMissing;
}

int CNavEngineApp::GetRouteGuidance(double, double, int, char* current, char* next, char* destination)
{
    for (char* out : { current, next, destination })
        if (out) out[0] = 0;
    return kPartMissing;
}

int CNavEngineApp::GetRouteGuidanceListSize() const
{
    return static_cast<int>(m_routeGuidanceList.size());
}

int CNavEngineApp::GetRouteGuidanceList(int index, char* line) const
{
    if (!line || index < 0 || index >= GetRouteGuidanceListSize()) return kBadArgument;
    CopyToCaller(line, kTextBytes, m_routeGuidanceList[static_cast<std::size_t>(index)].str());
    return kOk;
}

int CNavEngineApp::GetRouteDist(double, double, int, int, double* startLatitude, double* startLongitude,
    double* endLatitude, double* endLongitude, double* distance)
{
    for (double* out : { startLatitude, startLongitude, endLatitude, endLongitude, distance })
        if (out) *out = 0;
    return kPartMissing;
}

int CNavEngineApp::GetRoutePath(double* latitudes, double* longitudes, int* count) const
{
    if (!count) return kBadArgument;
    if (latitudes && longitudes)
        for (std::size_t i = 0; i < m_routePathLatitudes.size(); ++i) {
            latitudes[i] = m_routePathLatitudes[i];
            longitudes[i] = m_routePathLongitudes[i];
        }
    *count = static_cast<int>(m_routePathLatitudes.size());
    return kOk;
}

int CNavEngineApp::EndRouteGuidance()
{
    return kPartMissing;
}

int CNavEngineApp::GetRoutePoints(RoutePointList** out)
{
    if (!out) return kBadArgument;
    *out = nullptr;
    return kWrongState;
}

int CNavEngineApp::ReleaseRoutePoints(RoutePointList*)
{
    return kOk;
}

int CNavEngineApp::GetRouteRoad(double, double, double, double, RouteRoadList** out)
{
    if (!out) return kBadArgument;
    *out = nullptr;
    return kPartMissing;
}

int CNavEngineApp::ReleaseRouteRoad(RouteRoadList*)
{
    return kOk;
}

int CNavEngineApp::StartVirtualMode(VirtualWalkCallback)
{
    return kPartMissing;
}

int CNavEngineApp::EndVirtualMode()
{
    m_vwActive = 0;
    return kOk;
}

int CNavEngineApp::GetVwData(VwData* report) const
{
    if (!report) return kBadArgument;
    *report = m_vwReport;
    return kOk;
}

int CNavEngineApp::VwWalkStart()
{
    return kPartMissing;
}

int CNavEngineApp::VwWalkStop()
{
    return kPartMissing;
}

int CNavEngineApp::VwGetRoadKind(int* roadKind, int* attribute, int* oneWay) const
{
    for (int* out : { roadKind, attribute, oneWay })
        if (out) *out = -1;
    return kWrongState;
}

int CNavEngineApp::VwInitLocation(double, double)
{
    return kPartMissing;
}

int CNavEngineApp::VwMapMatchingSearch(VwCandidate* out, int* count)
{
    if (!out || !count) return kBadArgument;
    *count = 0;
    return kWrongState;
}

int CNavEngineApp::VwMapMatchingRun(int, int)
{
    return kWrongState;
}

int CNavEngineApp::VwGetCLinks(
    int* count, int* azimuths, int* roadKinds, int* attributes, int* oneWays, char**)
{
    if (!count || !azimuths || !roadKinds || !attributes || !oneWays) return kBadArgument;
    return kPartMissing;
}

int CNavEngineApp::VwSelectCLinks(int)
{
    return kBadArgument;
}

int CNavEngineApp::VwSkipToNextCross(int* roadKind, int* attribute, int* oneWay, char* name)
{
    if (!roadKind || !attribute || !oneWay || !name) return kBadArgument;
    return kWrongState;
}

int CNavEngineApp::VwUTurn()
{
    return kPartMissing;
}

int CNavEngineApp::VwRouteTracingStart()
{
    return kWrongState;
}

int CNavEngineApp::VwRouteTracingEnd()
{
    return kOk;
}

} // namespace nve
