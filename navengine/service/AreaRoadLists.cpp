// The roads of a rectangle for the navigator's braille map, and the points around which
// the map meshes stay loaded while the positioning step releases the others.
#include "CallerText.h"
#include "Geodesy.h"
#include "NavEngineApp.h"
#include "RoadItems.h"
#include "RoadNetwork.h"
#include "RouteParts.h"

namespace nve {

namespace {

// Room for the points the projection writes; SetMeshKeepPoint reads none of them back.
constexpr int kProjectionRoom = 64;

} // namespace

// Keeps the caller's corners beside their Tokyo counterparts, so that ConvertLine can later give
// the caller's own numbers back. Latitude A is converted together with longitude A, and B with B,
// because a datum shift depends on both coordinates.
AreaCorners ConvertCorners(double latitudeA, double latitudeB, double longitudeA, double longitudeB)
{
    AreaCorners c { latitudeA, latitudeB, longitudeA, longitudeB, 0, 0, 0, 0 };
    double height = 0;
    ConvertWgsToTokyo(latitudeA, longitudeA, 0.0, &c.tokyoLatitudeA, &c.tokyoLongitudeA, &height);
    ConvertWgsToTokyo(latitudeB, longitudeB, 0.0, &c.tokyoLatitudeB, &c.tokyoLongitudeB, &height);
    return c;
}

void ConvertLine(const std::vector<double>& lats, const std::vector<double>& lons, const AreaCorners* corners,
    double* outLats, double* outLons)
{
    // The shorter of the two vectors sets the number of points; both output arrays need room for
    // that many.
    for (std::size_t i = 0; i < lats.size() && i < lons.size(); ++i) {
        double height = 0;
        ConvertTokyoToWgs(lats[i], lons[i], 0.0, &outLats[i], &outLons[i], &height);
        if (!corners) continue;
        // The exact comparison is meant: a point on a converted edge gets the caller's number
        // again, where the way to Tokyo and back could differ in the last digits. Latitude and
        // longitude are tested apart, so a point on one edge keeps its converted other coordinate.
        if (lats[i] == corners->tokyoLatitudeA)
            outLats[i] = corners->latitudeA;
        else if (lats[i] == corners->tokyoLatitudeB)
            outLats[i] = corners->latitudeB;
        if (lons[i] == corners->tokyoLongitudeA)
            outLons[i] = corners->longitudeA;
        else if (lons[i] == corners->tokyoLongitudeB)
            outLons[i] = corners->longitudeB;
    }
}

int CNavEngineApp::LoadMeshFilesFromArea(
    int flag, double latitudeA, double latitudeB, double longitudeA, double longitudeB)
{
    if (!m_mapObjects.Roads) return kPartMissing;
    const AreaCorners c = ConvertCorners(latitudeA, latitudeB, longitudeA, longitudeB);
    return m_mapObjects.Roads->LoadMeshesInArea(
        flag, c.tokyoLatitudeA, c.tokyoLatitudeB, c.tokyoLongitudeA, c.tokyoLongitudeB);
}

int CNavEngineApp::GetRoadFromArea(
    int level, double latitudeA, double latitudeB, double longitudeA, double longitudeB, RoadList** out)
{
    if (!out) return kBadArgument;
    *out = nullptr;
    // The caller's pointer is already null here, so each failure from this point on leaves it
    // without a list. A list that is handed out goes back through ReleaseRoads.
    if (!m_mapObjects.Roads) return kPartMissing;
    const AreaCorners c = ConvertCorners(latitudeA, latitudeB, longitudeA, longitudeB);
    CString message;
    std::vector<CRoadItem> roads;
    if (const int result = m_mapObjects.Roads->GetRoadsInArea(level, c.tokyoLatitudeA, c.tokyoLatitudeB,
            c.tokyoLongitudeA, c.tokyoLongitudeB, &message, &roads))
        return result;
    *out = MakeLineList<RoadList>(roads, [&c](RoadEntry& entry, const CRoadItem& road) {
        entry.RoadKind = road.roadClass;
        entry.RouteNumber = road.routeNumber;
        CopyToCaller(entry.Name, sizeof entry.Name, road.name.str());
        ConvertLine(road.lats, road.lons, &c, entry.Latitudes, entry.Longitudes);
    });
    return kOk;
}

int CNavEngineApp::ReleaseRoads(RoadList* list)
{
    FreeLineList(list);
    return kOk;
}

int CNavEngineApp::SetAutoRelease(int flag)
{
    m_meshKeeping.AutoRelease = flag;
    return kOk;
}

// Handles grow from the last point's; projecting the point loads the meshes around it.
int CNavEngineApp::SetMeshKeepPoint(double latitude, double longitude, int* handle)
{
    if (!handle) return kBadArgument;
    // New points go to the end and removal keeps the order, so the last handle is the highest and
    // no two kept points share one. With 1, 2, 3 and 2 removed, the next is 4; an emptied list
    // starts at 1 again.
    const int32_t next = m_meshKeeping.Points.empty() ? 1 : m_meshKeeping.Points.back().Handle + 1;
    m_meshKeeping.Points.push_back({ latitude, longitude, next });
    // Without a road network the point is still kept and its handle returned; just the loading is
    // left out.
    if (m_mapObjects.Roads) {
        double tokyoLatitude = 0, tokyoLongitude = 0, height = 0;
        ConvertWgsToTokyo(latitude, longitude, 0.0, &tokyoLatitude, &tokyoLongitude, &height);
        double lats[kProjectionRoom], lons[kProjectionRoom];
        int count = kProjectionRoom, segment = 0, mesh = 0, link = 0, kind = 0, first = 0, last = 0;
        // The result is ignored, since a point that matches no link is kept all the same.
        m_mapObjects.Roads->ProjectOnLink(
            tokyoLatitude, tokyoLongitude, lats, lons, &count, &segment, &mesh, &link, &kind, &first, &last);
    }
    *handle = next;
    return kOk;
}

int CNavEngineApp::RemoveMeshKeepPoint(int handle)
{
    for (auto it = m_meshKeeping.Points.begin(); it != m_meshKeeping.Points.end(); ++it)
        if (it->Handle == handle) {
            // Erasing invalidates the iterator, so the loop has to be left at once.
            m_meshKeeping.Points.erase(it);
            return kOk;
        }
    return kBadArgument;
}

int CNavEngineApp::RemoveAllMeshKeepPoints()
{
    m_meshKeeping.Points.clear();
    return kOk;
}

} // namespace nve
