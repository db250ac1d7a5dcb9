// Links, nodes and crossings of the road network on crossings.txt, in both networks: the
// crossing lists with their direction points, a link's shape from either end, and the
// per-link queries, as tables.
#include "MapFolders.h"
#include "RoadTestMaps.h"

#include "tivtest.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using maptest::GeneratedMaps;
using roadtest::Source;

// Runs tables of queries against one generated map, opened as the base map or as the walker
// network. The tables name links by their end nodes, and helpers turn those names into mesh codes
// and link numbers through the open network. Suite setup makes the map and then edits one link in
// its base-map file, which has to be done before a test opens that file. The last two tests go
// without tables: one covers unknown places and missing outputs, the other density and turn
// regulations.
constexpr int kNorth = 533925;

// Rows write the two failure codes as words, so the case files do not depend on their values.
// Other text has to be a number, as stoi throws on anything else.
int ResultCode(const std::string& text)
{
    if (text == "FAIL") return mapresult::kFail;
    if (text == "PTR") return mapresult::kPointer;
    return std::stoi(text);
}

// Cuts the base-map link between two nodes to one shape point.
void CutToOnePoint(const GeneratedMaps& g, const std::string& a, const std::string& b)
{
    const auto [code, na] = maptest::NodePlace(g, a);
    const auto [codeB, nb] = maptest::NodePlace(g, b);
    // Only one mesh file is edited below, so both nodes have to lie in the same mesh. A failed
    // ASSERT leaves this function alone, not its caller.
    ASSERT_EQ(code, codeB);
    const std::filesystem::path file = DevicePathToHost(MrdMeshPath(g.Mrd(), kMrdLayoutNumbered, code));
    std::string bytes = maptest::ReadHost(file);
    int cut = 0;
    // The file is walked in records of 256 bytes; a shorter rest at the end is ignored.
    for (std::size_t at = 0; at + 256 <= bytes.size(); at += 256) {
        if (bytes.compare(at, 2, "32") != 0) continue;
        // The two node numbers stand as decimal text in bytes 2 to 6 and 7 to 11. minmax drops
        // their order, so a link stored from o to x is found as well.
        const int s = std::stoi(bytes.substr(at + 2, 5)), e = std::stoi(bytes.substr(at + 7, 5));
        if (std::minmax(s, e) != std::minmax(na, nb)) continue;
        // Three digits replace three digits, so the record keeps its 256 bytes and the later ones
        // stay aligned. The coordinates behind the count are left as they are.
        bytes.replace(at + 38, 3, "001");
        ++cut;
    }
    // No cut means that the link was not found, and more than one that parallel links were changed
    // too.
    ASSERT_EQ(cut, 1);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class RoadCrossingsTest : public roadtest::RoadMapsTest {
protected:
    // The cut edits a file that Generate has just written, so the order is fixed. Only the folder
    // of Mrd() is touched; the walker network keeps the full shape of the link.
    static void SetUpTestSuite()
    {
        Generate("crossings", "crossings.txt");
        CutToOnePoint(*s_maps, "x", "o");
    }

    // Takes two node names with a blank between, as in "w x", and returns the mesh code of the
    // first node with the number of the link. A source has to be open, since the number is looked
    // up in m_net.
    std::pair<int, int> Link(const std::string& ends)
    {
        std::istringstream in(ends);
        std::string a, b;
        in >> a >> b;
        return { maptest::NodePlace(Maps(), a).first, roadtest::LinkBetween(*m_net, Maps(), a, b) };
    }

    // "far/kind/degrees" of listed link i.
    std::string Describe(
        const std::string& node, int mesh, int link, int at, int kind, double lat, double lon)
    {
        int count = 0, other = 0;
        // With a room of 0 and no arrays this call only reports the number of points, which sizes
        // the arrays for the second call.
        m_net->GetNodeLinks(mesh, link, at, &count, nullptr, nullptr, nullptr);
        std::vector<double> lats(static_cast<std::size_t>(count)), lons(lats.size());
        EXPECT_EQ(m_net->GetNodeLinks(mesh, link, at, &count, lats.data(), lons.data(), &other), 0);
        const mapgen::GeoPoint p = roadtest::At(Maps(), node);
        // A direction point on the node itself has no azimuth, so within half a metre "-" is
        // written in place of degrees.
        const std::string dir = roadtest::Metres(p.lat, p.lon, lat, lon) < 0.5
            ? "-"
            : std::to_string(roadtest::Degrees(p.lat, p.lon, lat, lon));
        return roadtest::IdOf(Maps(), mesh, other) + "/" + std::to_string(kind) + "/" + dir;
    }
};

// Azimuths within 2 degrees: the base map keeps points to about a metre.
bool SameListing(const std::string& want, const std::string& got)
{
    // The last slash cuts off the direction. The far node and the kind in front of it have to
    // agree exactly.
    const std::size_t a = want.rfind('/'), b = got.rfind('/');
    if (want.substr(0, a) != got.substr(0, b)) return false;
    const std::string dw = want.substr(a + 1), dg = got.substr(b + 1);
    // A dash matches only a dash. This has to come before stoi, which would throw on it.
    if (dw == "-" || dg == "-") return dw == dg;
    // Compares around the circle: 359 and 1 differ by 358, the smaller way round is 2, and so they
    // match.
    const int diff = std::abs(std::stoi(dw) - std::stoi(dg)) % 360;
    return std::min(diff, 360 - diff) <= 2;
}

TEST_F(RoadCrossingsTest, CrossingTable)
{
    for (const auto& row : maptest::ReadCases("crossing_cases.tsv")) {
        ASSERT_GE(row.size(), 7u);
        SCOPED_TRACE(row[0] + " " + row[1] + " " + row[2] + " from " + row[3] + " room " + row[4]);
        Open(roadtest::SourceOf(row[1]));
        const auto [code, number] = maptest::NodePlace(Maps(), row[2]);
        // A dash means that no link is arrived on, which the queries take as -1.
        const int arriving = row[3] == "-" ? -1 : roadtest::LinkBetween(*m_net, Maps(), row[2], row[3]);
        std::array<int, 64> links, meshes, nodes, kinds;
        std::array<double, 64> lats, lons;
        // Values that no answer can hold, so that a call which writes nothing can be told from one
        // that does.
        links.fill(-7);
        lats.fill(99.0);
        // count goes in as the room in the arrays and comes out as the number of links, so a row
        // gives both.
        int count = std::stoi(row[4]);
        // Both queries have the same signature, so a member pointer lets one body serve either
        // kind of row.
        const auto query
            = row[0] == "crossing" ? &CRoadNetwork::GetCrossingLinks : &CRoadNetwork::GetAdjacentLinks;
        EXPECT_EQ(((*m_net).*query)(code, arriving, number, links.data(), meshes.data(), nodes.data(),
                      kinds.data(), &count, lats.data(), lons.data()),
            ResultCode(row[5]));
        EXPECT_EQ(count, std::stoi(row[6]));
        std::vector<std::string> want;
        std::istringstream listed(row.size() > 7 ? row[7] : "");
        for (std::string item; listed >> item;)
            want.push_back(item);
        // A row without a list expects untouched arrays whatever its result and count say, so it
        // can describe a failure as well as an answer that gives only the number.
        if (want.empty()) {
            EXPECT_EQ(links[0], -7) << "nothing written";
            EXPECT_EQ(lats[0], 99.0);
            continue;
        }
        std::vector<std::string> got;
        // Capped at the array size: a count that is too large then fails the checks instead of
        // reading past the arrays.
        for (int i = 0; i < std::min(count, 64); ++i)
            got.push_back(
                Describe(row[2], meshes[static_cast<std::size_t>(i)], links[static_cast<std::size_t>(i)],
                    nodes[static_cast<std::size_t>(i)], kinds[static_cast<std::size_t>(i)],
                    lats[static_cast<std::size_t>(i)], lons[static_cast<std::size_t>(i)]));
        // The order of the listed links is left open, so both sides are sorted as text before they
        // are compared in pairs.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(SameListing(want[i], got[i])) << want[i] << " listed as " << got[i];
    }
}

// Asks for a link's shape from one end. The points have to run from that node to the far one
// whichever way the link is stored, so the first and the last point are checked against the places
// of the two nodes.
TEST_F(RoadCrossingsTest, NodeLinkTable)
{
    for (const auto& row : maptest::ReadCases("node_link_cases.tsv")) {
        ASSERT_EQ(row.size(), 7u);
        SCOPED_TRACE(row[0] + " " + row[1] + " from " + row[2] + " room " + row[3]);
        Open(roadtest::SourceOf(row[0]));
        const auto [mesh, link] = Link(row[1]);
        const int node = maptest::NodePlace(Maps(), row[2]).second;
        // A room above 8 in the table would promise more than these arrays hold.
        std::vector<double> lats(8, 99.0), lons(8, 99.0);
        int count = std::stoi(row[3]), other = -7;
        EXPECT_EQ(m_net->GetNodeLinks(mesh, link, node, &count, lats.data(), lons.data(), &other),
            ResultCode(row[4]));
        EXPECT_EQ(count, std::stoi(row[5]));
        // A dash stands for a call that leaves the far node and the points unwritten; count has
        // been checked by then.
        if (row[6] == "-") {
            EXPECT_EQ(other, -7);
            EXPECT_EQ(lats[0], 99.0);
            continue;
        }
        EXPECT_EQ(roadtest::IdOf(Maps(), mesh, other), row[6]);
        const mapgen::GeoPoint from = roadtest::At(Maps(), row[2]), to = roadtest::At(Maps(), row[6]);
        // The slack of 1.5 m covers the rounding of points in the base map.
        EXPECT_LT(roadtest::Metres(lats[0], lons[0], from.lat, from.lon), 1.5);
        EXPECT_LT(roadtest::Metres(lats[static_cast<std::size_t>(count - 1)],
                      lons[static_cast<std::size_t>(count - 1)], to.lat, to.lon),
            1.5);
    }
}

TEST_F(RoadCrossingsTest, LinkQueryTable)
{
    for (const auto& row : maptest::ReadCases("link_cases.tsv")) {
        ASSERT_EQ(row.size(), 6u);
        SCOPED_TRACE(row[0] + " " + row[1] + " " + row[2] + " at " + row[3]);
        Open(roadtest::SourceOf(row[1]));
        const auto [mesh, link] = Link(row[2]);
        const int node = row[3] == "-" ? 0 : maptest::NodePlace(Maps(), row[3]).second;
        int value = -99;
        // Only the main road query writes here. When it fails, 99 is left and copied to value, so
        // such a row expects 99, while an unwritten value of the other queries would show as -99.
        VariantBool main = 99;
        int result = 0;
        if (row[0] == "kind") result = m_net->GetLinkKind(mesh, link, &value);
        if (row[0] == "attribute") result = m_net->GetLinkAttribute(mesh, link, &value);
        if (row[0] == "oneway") result = m_net->GetOneWayDirection(mesh, link, node, &value);
        if (row[0] == "pass") result = m_net->GetPassDirection(mesh, link, node, &value);
        if (row[0] == "flags") result = m_net->GetLinkFlags(mesh, link, &value);
        if (row[0] == "main") {
            result = m_net->IsMainRoad(mesh, link, &main);
            value = main;
        }
        EXPECT_EQ(result, ResultCode(row[4]));
        EXPECT_EQ(value, std::stoi(row[5]));
    }
}

// An unknown place gives kFail and a missing output kPointer. What a failure leaves behind differs
// by query: the crossing count, the flags and the density become 0, the kind becomes -1, and the
// main road answer keeps the caller's value.
TEST_F(RoadCrossingsTest, UnknownMeshLinkOrNodeAndMissingOutputs)
{
    Open(Source::Walker);
    const auto [mesh, link] = Link("w x");
    const int x = maptest::NodePlace(Maps(), "x").second;
    int links[8], meshes[8], nodes[8], kinds[8], value = 5, count = 8;
    double lats[8], lons[8];
    EXPECT_EQ(m_net->GetCrossingLinks(533999, link, x, links, meshes, nodes, kinds, &count, lats, lons),
        mapresult::kFail);
    EXPECT_EQ(count, 0);
    // The failed call set count to 0, so the room has to be given again before the next one.
    count = 8;
    EXPECT_EQ(m_net->GetCrossingLinks(mesh, link, 9999, links, meshes, nodes, kinds, &count, lats, lons),
        mapresult::kFail);
    EXPECT_EQ(count, 0);
    count = 8;
    EXPECT_EQ(m_net->GetCrossingLinks(mesh, link, x, links, meshes, nullptr, kinds, &count, lats, lons),
        mapresult::kPointer);
    EXPECT_EQ(count, 8) << "nothing touched";
    EXPECT_EQ(m_net->GetAdjacentLinks(mesh, link, x, links, meshes, nodes, kinds, nullptr, lats, lons),
        mapresult::kPointer);
    count = 0;
    EXPECT_EQ(
        m_net->GetAdjacentLinks(mesh, link, x, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr),
        0)
        << "a size query needs no arrays";
    EXPECT_EQ(count, 4);
    EXPECT_EQ(m_net->GetLinkKind(mesh, 99999, &value), mapresult::kFail);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(m_net->GetLinkFlags(533999, link, &value), mapresult::kFail);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(m_net->GetOneWayDirection(mesh, -3, x, &value), mapresult::kFail);
    EXPECT_EQ(m_net->GetLinkAttribute(mesh, link, nullptr), mapresult::kPointer);
    EXPECT_EQ(m_net->GetPassDirection(mesh, link, x, nullptr), mapresult::kPointer);
    VariantBool main = 7;
    EXPECT_EQ(m_net->IsMainRoad(mesh, 99999, &main), mapresult::kFail);
    EXPECT_EQ(main, 7) << "nothing written on failure";
    EXPECT_EQ(m_net->GetMeshDensity(533999, &value), mapresult::kFail);
    EXPECT_EQ(value, 0);
}

TEST_F(RoadCrossingsTest, DensityAndTurnRegulations)
{
    Open(Source::Base);
    int density = 0;
    EXPECT_EQ(m_net->GetMeshDensity(kNorth, &density), 0);
    EXPECT_GE(density, 3) << "x, n and b are named";
    const auto [code, w] = maptest::NodePlace(Maps(), "w");
    const int x = maptest::NodePlace(Maps(), "x").second, n = maptest::NodePlace(Maps(), "n").second;
    const int meshes[] = { code, code, code };
    // The same three nodes in both orders: w to x to n is regulated and n to x to w is not, so a
    // regulation holds for one way of travel.
    const int forward[] = { w, x, n }, backward[] = { n, x, w };
    int regulated = 7;
    EXPECT_EQ(m_net->IsTurnRegulated(meshes, forward, 3, &regulated), 0);
    EXPECT_NE(regulated, 0);
    EXPECT_EQ(m_net->IsTurnRegulated(meshes, backward, 3, &regulated), 0);
    EXPECT_EQ(regulated, 0);
    EXPECT_EQ(m_net->IsTurnRegulated(nullptr, forward, 3, &regulated), mapresult::kPointer);
    EXPECT_EQ(m_net->IsTurnRegulated(meshes, forward, 3, nullptr), mapresult::kPointer);
    // Switches the same object to the walker network. The turn regulated a moment ago and the
    // density now answer 0 with success, not with a failure.
    m_net->UseBaseNetwork(kVariantFalse);
    EXPECT_EQ(m_net->IsTurnRegulated(meshes, forward, 3, &regulated), 0);
    EXPECT_EQ(regulated, 0) << "the walker network has no regulations";
    EXPECT_EQ(m_net->GetMeshDensity(kNorth, &density), 0);
    EXPECT_EQ(density, 0);
}

} // namespace
