// The engine's crossing links and link names on the crossings map of the map tests.
#include "CrossingLinks.h"

#include "RoadTestMaps.h"

#include <gtest/gtest.h>

namespace {

using roadtest::Source;

class CrossingLinksTest : public roadtest::RoadMapsTest {
protected:
    static void SetUpTestSuite() { Generate("engine_crossings", "crossings.txt"); }

    struct Listed {
        int result;
        int count;
        std::string text; // "far-degrees ..." of the listed links
    };

    // The links at node other than the one from arriving; each as its direction in degrees.
    Listed List(const std::string& node, const std::string& arriving, int room)
    {
        CRoadNetwork& net = *m_net;
        const auto [mesh, number] = maptest::NodePlace(Maps(), node);
        const int link = roadtest::LinkBetween(net, Maps(), arriving, node);
        nve::CrossLinkTable table {};
        int count = room;
        const int result = nve::CrossingLinks(net, mesh, link, number, table, count);
        const mapgen::GeoPoint p = roadtest::At(Maps(), node);
        std::string text;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(table.StartNodes[i], number);
            const double lat = table.Latitudes[i], lon = table.Longitudes[i];
            const bool here = roadtest::Metres(p.lat, p.lon, lat, lon) < 0.5;
            text += (i ? " " : "")
                + (here ? std::string("-") : std::to_string(roadtest::Degrees(p.lat, p.lon, lat, lon)));
        }
        return { result, count, text };
    }
};

TEST_F(CrossingLinksTest, ListsTheLeavingLinksWithTheirDirections)
{
    Open(Source::Walker);
    struct Case {
        const char* node;
        const char* arriving;
        int room;
        int count;
        const char* text;
    } cases[] = {
        { "x", "w", 64, 4, "0 45 63 180" },
        // Room for two keeps the first two.
        { "x", "w", 2, 2, "0 45" },
        { "x", "w", 0, 0, "" },
        { "x", "w", 500, 4, "0 45 63 180" },
        // A link of no length shows the direction of the one link that continues it.
        { "z", "zw", 64, 1, "0" },
        // Two links continue: the crossing's own point stays.
        { "y", "yw", 64, 1, "-" },
        // A closed chain of links of no length ends.
        { "r0", "r2", 64, 1, "-" },
    };
    for (const Case& c : cases) {
        const Listed got = List(c.node, c.arriving, c.room);
        EXPECT_EQ(got.result, 0) << c.node;
        EXPECT_EQ(got.count, c.count) << c.node << " room " << c.room;
        EXPECT_EQ(got.text, c.text) << c.node << " room " << c.room;
    }
}

TEST_F(CrossingLinksTest, UnknownLinkListsNothing)
{
    CRoadNetwork& net = Open(Source::Base);
    nve::CrossLinkTable table {};
    int count = 64;
    EXPECT_NE(nve::CrossingLinks(net, 999999, 1, 1, table, count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(CrossingLinksTest, LinkNames)
{
    CRoadNetwork& net = Open(Source::Base);
    const int mesh = maptest::NodePlace(Maps(), "x").first;
    EXPECT_EQ(nve::LinkName(net, mesh, roadtest::LinkBetween(net, Maps(), "w", "x")), CString(u"境界通り"));
    EXPECT_TRUE(nve::LinkName(net, mesh, roadtest::LinkBetween(net, Maps(), "x", "n")).IsEmpty());
    EXPECT_TRUE(nve::LinkName(net, mesh, 99999).IsEmpty());
}

} // namespace
