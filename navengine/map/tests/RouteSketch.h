// Routes for the guidance tests, drawn in metres east and north of a point in the town
// centre, written as the route search writes them: S; per route link an L point and its
// shape points; the N point of each crossing with an X point and shape points per side
// link; a T between segments and E at the end.
#pragma once

#include "Geodesy.h"
#include "MapTestUtil.h"
#include "RouteGuidance.h"
#include "RoutePointList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace guidetest {

constexpr int kMesh = 533945;

struct Xy {
    double east = 0;
    double north = 0;
};

// A road as the route file holds it.
struct Road {
    int kind = 5;
    int number = 0;
    std::u16string name = u"一般道"; // road kind name with its number
    std::u16string text; // link name
    int oneWay = 0;
};

struct LatLon {
    double lat = 0;
    double lon = 0;
};

// Metres to degrees of the map datum around the origin, rounded as the route file rounds.
inline LatLon At(Xy p)
{
    constexpr double lat0 = 35.6931, lon0 = 139.6950;
    static const double perLat = GeoDistance(lat0 - 0.005, lon0, lat0 + 0.005, lon0) / 0.01;
    static const double perLon = GeoDistance(lat0, lon0 - 0.005, lat0, lon0 + 0.005) / 0.01;
    const auto round6
        = [](double v) { return static_cast<double>(static_cast<long long>(v * 1e6 + 0.5)) / 1e6; };
    return { round6(lat0 + p.north / perLat), round6(lon0 + p.east / perLon) };
}

class RouteSketch {
public:
    RouteSketch& Start(Xy p) { return Mark(&CRoutePointList::AddStart, p); }
    RouteSketch& Via(Xy p) { return Mark(&CRoutePointList::AddVia, p); }
    RouteSketch& End(Xy p) { return Mark(&CRoutePointList::AddEnd, p); }

    // A route link (L) or side link (X) with its shape points from the crossing it leaves.
    RouteSketch& Link(int link, const Road& road, const std::vector<Xy>& shape)
    {
        return Add(false, link, road, shape);
    }
    RouteSketch& Side(int link, const Road& road, const std::vector<Xy>& shape)
    {
        return Add(true, link, road, shape);
    }

    RouteSketch& Node(int node, Xy p, int roads, std::u16string_view text = u"")
    {
        const LatLon at = At(p);
        m_list.AddNode(at.lat, at.lon, kMesh, node, roads, u"", text);
        return *this;
    }

    const CRoutePointList& List() const { return m_list; }
    // The route links' shape points in travel order, with their links.
    const std::vector<std::pair<int, Xy>>& Path() const { return m_path; }
    std::string File() const { return m_list.SaveText(); }

private:
    RouteSketch& Mark(int (CRoutePointList::*add)(double, double), Xy p)
    {
        const LatLon at = At(p);
        (m_list.*add)(at.lat, at.lon);
        return *this;
    }

    RouteSketch& Add(bool side, int link, const Road& road, const std::vector<Xy>& shape)
    {
        const int count = static_cast<int>(shape.size());
        const LatLon first = At(shape.front());
        if (side)
            m_list.AddSideLink(first.lat, first.lon, kMesh, link, count, road.oneWay, road.kind, road.number,
                road.name, road.text);
        else
            m_list.AddLink(first.lat, first.lon, kMesh, link, count, road.oneWay, road.kind, road.number,
                road.name, road.text);
        for (int i = 0; i < count; ++i) {
            if (!side) m_path.emplace_back(link, shape[static_cast<std::size_t>(i)]);
            const LatLon at = At(shape[static_cast<std::size_t>(i)]);
            m_list.AddShapePoint(at.lat, at.lon, kMesh, link, count, i, road.oneWay, road.kind, road.number,
                road.name, road.text);
        }
        return *this;
    }

    CRoutePointList m_list;
    std::vector<std::pair<int, Xy>> m_path;
};

// Writes the route file where the engine keeps it and prepares the guidance from it.
inline int PrepareGuidance(CRouteGuidance& guidance, const std::string& file)
{
    const std::u16string path = u"\\flashdisk\\maps\\RouteResult.txt";
    maptest::WriteDeviceFile(path, file);
    guidance.SetRouteResultFile(path.c_str());
    std::u16string text = u"x";
    const int result = guidance.GetGuidanceList(text);
    EXPECT_EQ(text, u"") << "the list's text is always empty";
    return result;
}

} // namespace guidetest
