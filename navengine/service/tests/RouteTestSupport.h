// What the route tests share: the engine on the sample town, its statuses, and access to
// the states the exports cannot reach.
#pragma once

#include "EngineTestSupport.h"

#include <string>
#include <vector>

namespace nve::test {

// Every status the route callback received, in order.
extern std::vector<int> g_statuses;
void RecordStatus(int status);

// Dispatches this thread's messages that are waiting now, one at a time; how many.
int DispatchWaiting();

// Positions in the sample town: metres east and north of its crossing 駅前.
struct TownPoint {
    double latitude, longitude;
};
TownPoint Town(double east, double north);

struct EngineInternals {
    static CRoadNetwork*& RoadNetwork(CNavEngineApp& e) { return e.m_mapObjects.Roads; }
    static int8_t& WalkerMode(CNavEngineApp& e) { return e.m_maps.WalkerMode; }
    static RouteSearchOptions& Options(CNavEngineApp& e) { return e.m_route.Options; }
    static int Segment(CNavEngineApp& e) { return e.m_route.Segment; }
    static CString& MapsFolder(CNavEngineApp& e) { return e.m_maps.Folder; }
    static const CRoutePointList& RoutePoints(CNavEngineApp& e) { return e.m_route.Points; }
    static int GuideLink(CNavEngineApp& e) { return e.m_queries.Guide.Link.Link; }
};

class RouteTest : public EngineTest {
protected:
    void SetUp() override;
    // The engine with the sample town's maps open.
    CNavEngineApp& StartOnTown();
    // Starts a search (the names "start", "via", "via2", "goal") and runs nothing more.
    int Begin(CNavEngineApp& e, const std::vector<TownPoint>& points, const RouteSearchOptions& options = {});
    // Searches and runs the message loop until the search has ended.
    int Search(
        CNavEngineApp& e, const std::vector<TownPoint>& points, const RouteSearchOptions& options = {});
};

// The host path of a device file.
std::string HostPath(const char16_t* devicePath);
std::string ReadHostFile(const std::string& path);

} // namespace nve::test
