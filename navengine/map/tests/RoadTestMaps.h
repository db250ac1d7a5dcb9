// Helpers of the road network tests: a generated map opened as the engine opens it, and the
// description's node ids for the mesh codes, node and link numbers the network speaks.
#pragma once

#include "GeneratedMaps.h"
#include "Geodesy.h"
#include "RoadNetwork.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace roadtest {

enum class Source { Base, Walker };

inline const char* Name(Source s)
{
    return s == Source::Base ? "base" : "walker";
}

inline Source SourceOf(const std::string& text)
{
    EXPECT_TRUE(text == "base" || text == "walk") << text;
    return text == "walk" ? Source::Walker : Source::Base;
}

// Opens both networks of the maps folder as the engine's maps folder does, then makes the
// base or the walker network answer.
inline void OpenAsEngine(CRoadNetwork& net, const maptest::GeneratedMaps& g, Source source)
{
    ASSERT_EQ(net.OpenMrdData(CString(g.Mrd()), 33), 0);
    ASSERT_EQ(net.OpenMrxData(CString(g.Mrx()), 18), 0);
    ASSERT_EQ(net.SetRouteResultFile(CString(g.folder + u"\\RouteResult.txt")), 0);
    net.UseBaseNetwork(source == Source::Base ? kVariantTrue : kVariantFalse);
    ASSERT_EQ(net.IsBaseNetworkActive(), source == Source::Base);
}

inline mapgen::GeoPoint At(const maptest::GeneratedMaps& g, const std::string& id)
{
    for (const mapgen::NodeItem& node : g.description.nodes)
        if (node.id == id) return node.at;
    ADD_FAILURE() << "no node " << id;
    return { 0, 0 };
}

// The description node of a mesh's node number; "twin" for a node made at a border.
inline std::string IdOf(const maptest::GeneratedMaps& g, int meshCode, int number)
{
    for (const mapgen::MeshPlan& mesh : g.plan.meshes) {
        if (mesh.code != meshCode || number < 1 || number > static_cast<int>(mesh.nodes.size())) continue;
        const int desc = mesh.nodes[static_cast<std::size_t>(number - 1)].desc;
        return desc >= 0 ? g.description.nodes[static_cast<std::size_t>(desc)].id : "twin";
    }
    return "?";
}

// Index of the loaded mesh of a code in the answering source, loading it; -1 when it does
// not load.
inline int LoadedMesh(CRoadNetwork& net, int code)
{
    int density = 0;
    if (net.GetMeshDensity(code, &density) != 0) return -1;
    for (int i = 0; i < net.Database().GetMeshCount(); ++i)
        if (net.Database().GetMeshCode(i) == code) return i;
    return -1;
}

// The number of the link between two description nodes of one mesh in the answering
// source, -1 when there is none.
inline int LinkBetween(
    CRoadNetwork& net, const maptest::GeneratedMaps& g, const std::string& a, const std::string& b)
{
    const auto [code, na] = maptest::NodePlace(g, a);
    const auto [codeB, nb] = maptest::NodePlace(g, b);
    const int mesh = LoadedMesh(net, code);
    const CMeshDatabase& db = net.Database();
    for (int link = 0; mesh >= 0 && codeB == code && link < db.GetLinkCount(mesh); ++link) {
        const int s = db.GetLinkStartNode(mesh, link), e = db.GetLinkEndNode(mesh, link);
        if ((s == na && e == nb) || (s == nb && e == na)) return db.GetLinkId(mesh, link);
    }
    ADD_FAILURE() << "no link " << a << "-" << b << " in "
                  << Name(net.IsBaseNetworkActive() ? Source::Base : Source::Walker);
    return -1;
}

// A point east and north of an origin, in units of scale metres, as the descriptions place
// their "@" positions; "E,N" as text.
inline mapgen::GeoPoint Offset(mapgen::GeoPoint origin, double scale, double east, double north)
{
    const double mLat = GeoDistance(origin.lat - 0.1, origin.lon, origin.lat + 0.1, origin.lon) / 0.2;
    const double mLon = GeoDistance(origin.lat, origin.lon - 0.1, origin.lat, origin.lon + 0.1) / 0.2;
    return { origin.lat + north * scale / mLat, origin.lon + east * scale / mLon };
}

inline mapgen::GeoPoint Offset(mapgen::GeoPoint origin, double scale, const std::string& eastNorth)
{
    const std::size_t comma = eastNorth.find(',');
    return Offset(
        origin, scale, std::stod(eastNorth.substr(0, comma)), std::stod(eastNorth.substr(comma + 1)));
}

// Azimuth in whole degrees from one point to another (rounded).
inline int Degrees(double latA, double lonA, double latB, double lonB)
{
    return static_cast<int>(std::lround(GeoDirection(latA, lonA, latB, lonB) / 100.0)) % 360;
}

inline double Metres(double latA, double lonA, double latB, double lonB)
{
    return GeoDistance(latA, lonA, latB, lonB);
}

// A suite on one generated map, made once for the suite; a fresh network for each Open.
class RoadMapsTest : public ::testing::Test {
protected:
    static void Generate(const std::string& name, const std::string& file)
    {
        s_maps = std::make_unique<maptest::GeneratedMaps>(maptest::GenerateFile(name, file));
    }
    static void TearDownTestSuite() { s_maps.reset(); }

    const maptest::GeneratedMaps& Maps() const { return *s_maps; }

    CRoadNetwork& Open(Source source)
    {
        m_net = std::make_unique<CRoadNetwork>();
        OpenAsEngine(*m_net, Maps(), source);
        return *m_net;
    }

    inline static std::unique_ptr<maptest::GeneratedMaps> s_maps;
    std::unique_ptr<CRoadNetwork> m_net;
};

// A point of roads.txt, "east,north" in its squares of 10 m.
inline mapgen::GeoPoint RoadsAt(const std::string& eastNorth)
{
    return Offset({ 35.5, 139.75 }, 10, eastNorth);
}

} // namespace roadtest
