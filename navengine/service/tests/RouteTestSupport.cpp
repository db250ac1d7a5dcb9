/*
 * Gives route tests a clean start and carries a search through to its end on the test's own
 * thread. SetUp empties the status list and deletes earlier route files, StartOnTown opens the
 * maps, and Search starts the engine's search and then pumps messages until none wait. Statuses
 * reach g_statuses through RecordStatus, the callback given to the engine.
 */
#include "RouteTestSupport.h"

#include "winfile.h"
#include "winuser.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nve::test {

std::vector<int> g_statuses;

void RecordStatus(int status)
{
    g_statuses.push_back(status);
}

int DispatchWaiting()
{
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
        ++count;
    }
    return count;
}

TownPoint Town(double east, double north)
{
    // The sample town's origin and its metres per degree there.
    constexpr double kLatitude = 35.68986564518177, kLongitude = 139.6916793762527;
    constexpr double kMetresPerLatitude = 110959.0, kMetresPerLongitude = 90385.0;
    // Town(200, -2400) adds 200 / 90385 = 0.002213 degrees of longitude and takes 2400 / 110959 =
    // 0.02163 from the latitude.
    return { kLatitude + north / kMetresPerLatitude, kLongitude + east / kMetresPerLongitude };
}

void RouteTest::SetUp()
{
    EngineTest::SetUp();
    g_statuses.clear();
    // Each test starts without the files of the one before.
    std::filesystem::remove_all(HostPath(u"\\flashdisk\\RouteGuidance"));
    std::filesystem::remove_all(HostPath(u"\\SD"));
    std::filesystem::remove(HostPath(u"\\flashdisk\\maps\\RouteResult.txt"));
}

CNavEngineApp& RouteTest::StartOnTown()
{
    CNavEngineApp& e = Start();
    EXPECT_EQ(e.SetMapsFolder("\\flashdisk\\maps"), kOk);
    return e;
}

int RouteTest::Search(
    CNavEngineApp& e, const std::vector<TownPoint>& points, const RouteSearchOptions& options)
{
    std::vector<double> lats, lons;
    std::vector<const char*> names;
    static const char* const kNames[] = { "start", "via", "via2", "goal" };
    for (std::size_t i = 0; i < points.size(); ++i) {
        lats.push_back(points[i].latitude);
        lons.push_back(points[i].longitude);
        // The last point is "goal" whatever the count: two points give start and goal, and with
        // five "via2" is used twice.
        names.push_back(i + 1 == points.size() ? kNames[3] : kNames[std::min<std::size_t>(i, 2)]);
    }
    RouteSearchOptions o = options;
    if (o.RightCost == 0 && o.LeftCost == 0) o.RightCost = o.LeftCost = 20.0;
    const int result = e.RouteSearch(
        &o, lats.data(), lons.data(), names.data(), static_cast<int>(points.size()), &RecordStatus);
    // A dispatched message may post another, so this repeats until a pass finds none.
    while (DispatchWaiting() > 0) { }
    return result;
}

std::string HostPath(const char16_t* devicePath)
{
    return ResolveDevicePath(devicePath);
}

std::string ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace nve::test
