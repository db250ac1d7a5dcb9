/*
 * Simulates a walk as NMEA text. WalkLogText looks up the nodes, converts them from the Tokyo
 * datum to WGS 84 and steps along each leg one second at a time; Fix turns each position into
 * three sentences, using Angle for the coordinates.
 */
#include "WalkLog.h"

#include "Geodesy.h"
#include "tivnmea.h"

#include <cmath>
#include <cstdio>

namespace mapgen {

namespace {

constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
constexpr int kStartSecond = 1 * 3600 + 20 * 60; // 01:20:00 UTC

// "ddmm.mmmmm,N" or "dddmm.mmmmm,E".
std::string Angle(double degrees, int width, char positive, char negative)
{
    const double a = std::fabs(degrees);
    const int whole = static_cast<int>(a);
    char text[32];
    // The minutes are zero-padded to two digits before the point: 35.5 with width 2 gives
    // 3530.00000,N.
    std::snprintf(text, sizeof text, "%0*d%08.5f,%c", width, whole, (a - whole) * 60.0,
        degrees < 0 ? negative : positive);
    return text;
}

std::string Fix(int second, double lat, double lon, double speed, int course)
{
    // Second 65 becomes 012105.00; the hour wraps at midnight.
    const int t = kStartSecond + second;
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d.00", t / 3600 % 24, t / 60 % 60, t % 60);
    const std::string where = Angle(lat, 2, 'N', 'S') + "," + Angle(lon, 3, 'E', 'W');
    char rest[64];
    // course is in hundredths of a degree, so 9000 prints as 90.0. A speed of 1.4 m/s prints as
    // 2.7 knots.
    std::snprintf(rest, sizeof rest, ",%.1f,%.1f,010426,,", speed * kKnotsPerMetreSecond, course / 100.0);
    return tiv::test::NmeaSentence("GPRMC," + std::string(time) + ",A," + where + rest)
        + tiv::test::NmeaSentence("GPGGA," + std::string(time) + "," + where + ",1,07,1.0,40.0,M,39.0,M,,")
        + tiv::test::NmeaSentence("GPGSA,A,3,04,05,09,12,17,24,29,,,,,,1.8,1.0,1.5");
}

} // namespace

bool WalkLogText(const MapDescription& description, const std::vector<std::string>& nodes, double speed,
    std::string& text, std::string& error)
{
    std::vector<GeoPoint> points;
    for (const std::string& id : nodes) {
        const NodeItem* found = nullptr;
        // The search runs to the end, so the last node with a matching id is used.
        for (const NodeItem& node : description.nodes)
            if (node.id == id) found = &node;
        if (!found) return error = "walk: no node \"" + id + "\"", false;
        GeoPoint wgs {};
        double z = 0;
        ConvertTokyoToWgs(found->at.lat, found->at.lon, 0.0, &wgs.lat, &wgs.lon, &z);
        points.push_back(wgs);
    }
    // Written as a negation so that a NaN speed is refused too.
    if (points.size() < 2 || !(speed > 0)) return error = "walk: two nodes and a speed are needed", false;
    text.clear();
    int second = 0;
    double carried = 0; // metres of the current leg already behind the next fix
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const GeoPoint a = points[i], b = points[i + 1];
        const double length = GeoDistance(a.lat, a.lon, b.lat, b.lon);
        const int course = GeoDirection(a.lat, a.lon, b.lat, b.lon);
        double along = carried;
        // A leg of zero length never enters the loop, which also avoids dividing by it.
        for (; along < length; along += speed) {
            const double f = along / length;
            text += Fix(second++, a.lat + (b.lat - a.lat) * f, a.lon + (b.lon - a.lon) * f, speed, course);
        }
        // Keeps the spacing even across corners: at 4 m/s a 10 m leg has fixes at 0, 4 and 8, and
        // the next falls 2 m into the following leg. A leg shorter than the carried distance gets
        // no fix and only reduces it.
        carried = along - length;
    }
    const GeoPoint end = points.back();
    // The walk ends with a standing fix exactly on the last node, even when that is less than a
    // full step away.
    text += Fix(second, end.lat, end.lon, 0, 0);
    return true;
}

} // namespace mapgen
