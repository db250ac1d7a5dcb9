// The generated walk of the sample town replayed through the GPS library's NMEA parser
// and the engine's GPS library source, with the simulated compass chip turned along the way and map matching
// on: one NavData row per step written to a CSV file, and the snapped GPS positions on the walked roads.
#include "EngineTestSupport.h"

#include "NmeaParser.h"

#include "amidev.h"
#include "nmeaplay.h"
#include "winfile.h"

#include "Geodesy.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace nve::test {

namespace {

// The walk: 駅前 east along 中央通り to 公園前, then north along 公園通り (WGS 84); the
// park street's meridian is where the walk ends.
constexpr double kAvenueLat = 35.68986564518177;

// Metres from the walked roads: the avenue's parallel and the park street's meridian.
double OffTheWalk(double lat, double lon, double parkStreetLon)
{
    const double toAvenue = GeoDistance(lat, lon, kAvenueLat, lon);
    const double toParkStreet = GeoDistance(lat, lon, lat, parkStreetLon);
    return std::min(toAvenue, toParkStreet);
}

void WriteRow(std::ofstream& csv, const NavData& d)
{
    char row[512];
    std::snprintf(row, sizeof row, "%d,%d,%d,%d,%.7f,%.7f,%.7f,%.7f,%.7f,%.7f,%d,%d,%d\n", d.ElapsedMs,
        d.StepCount, d.TrueHeading, d.GpsUpdated, d.Gps.Latitude, d.Gps.Longitude, d.MmGps.Latitude,
        d.MmGps.Longitude, d.MmTrack[3].Latitude, d.MmTrack[3].Longitude, d.MmGpsState,
        d.MmTrackState[3].Status, d.MmTrackState[3].Reason);
    csv << row;
}

// The record the GPS library's parser made of the fixes so far.
GpsData g_parsed {};

int ParsedStart()
{
    return 0;
}

int ParsedGetData(GpsData* out)
{
    *out = g_parsed;
    return 0;
}

class Replay : public EngineTest { };

TEST_F(Replay, SampleWalkSnapsOntoTheWalkedRoads)
{
    std::string error;
    tiv::NmeaLog log;
    ASSERT_TRUE(tiv::ReadNmeaLog(ResolveDevicePath(u"\\flashdisk\\maps\\sample_walk.nmea"), log, error))
        << error;
    ASSERT_GT(log.fixes.size(), 200u);

    WriteSettings("[COMPASS_SETTINGS]\nSENSOR_TYPE=2\nGPS_TYPE=2\n");
    CNavEngineApp& e = Start();
    ASSERT_EQ(e.SetMapsFolder("\\flashdisk\\maps"), kOk);
    ASSERT_EQ(e.SetMapMatching(1), kOk);
    e.m_gpp = {};
    e.m_gpp.StartGPS = e.m_gpp.EndGPS = &ParsedStart;
    e.m_gpp.GetData = &ParsedGetData;
    g_parsed = {};
    CNmeaParser parser(g_parsed);
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.heading = 90; });
    ASSERT_EQ(e.StartSensor(&RecordNavData), kOk);

    std::ofstream csv(ResolveDevicePath(u"\\flashdisk\\replay.csv"));
    csv << "elapsed,steps,heading,updated,gps_lat,gps_lon,mm_lat,mm_lon,hybrid_lat,hybrid_lon,gps_state,"
           "status,"
           "reason\n";
    std::size_t written = 0;
    for (std::size_t i = 0; i < log.fixes.size(); ++i) {
        // Around the corner at 公園前 the walker turns north.
        if (i == 143) tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.heading = 0; });
        parser.ParseChunk(log.fixes[i].data(), log.fixes[i].size());
        RunFor(1000);
        for (; written < g_records.size(); ++written)
            WriteRow(csv, g_records[written]);
    }
    ASSERT_GE(written + 1, log.fixes.size() * 50) << "a row per step of the compass chip but the first";
    const double parkStreetLon = g_records.back().Gps.Longitude;
    int snapped = 0;
    for (std::size_t i = 0; i < g_records.size(); ++i) {
        const NavData& d = g_records[i];
        ASSERT_TRUE(std::isfinite(d.MmGps.Latitude) && std::isfinite(d.MmTrack[3].Longitude)) << "row " << i;
        if (d.MmGpsState == 0) continue;
        ++snapped;
        EXPECT_LT(OffTheWalk(d.MmGps.Latitude, d.MmGps.Longitude, parkStreetLon), 1.0)
            << "row " << i << " at " << d.MmGps.Latitude << "," << d.MmGps.Longitude;
    }
    EXPECT_GT(snapped, 100) << "the GPS position snapped all along the walk";
    const NavData& last = g_records.back();
    EXPECT_LT(OffTheWalk(last.MmTrack[3].Latitude, last.MmTrack[3].Longitude, parkStreetLon), 1.0)
        << "the step hybrid too";
}

} // namespace

} // namespace nve::test
