#include "Geodesy.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kSemiMajor = 6378140.0;
constexpr double kAxisRatio = 0.9966471416431749;
constexpr double kFlatteningEighth = 0.00041910729460312884;

// Beyond this gap the designed one-turn-at-a-time loops would take too long (or
// never end once 360 is below the value's precision), so we jump close first.
constexpr double kFarGap = 720.0;

void Store(double* out, double value)
{
    if (out) *out = value;
}

// Brings a longitude next to a reference one, as the segment functions expect.
double Unwrap(double value, double ref)
{
    double gap = ref - value;
    if (!std::isfinite(gap)) return value;
    if (std::fabs(gap) > kFarGap) {
        // Halves round towards zero, so that a gap of an odd number of half turns
        // ends at +180 or -180 with its own sign, as the one-turn steps do.
        value += 360.0 * std::copysign(std::ceil(std::fabs(gap / 360.0) - 0.5), gap);
        if (!(std::fabs(ref - value) <= kFarGap)) return value;
    }
    while (ref - value < -180.0)
        value -= 360.0;
    while (ref - value > 180.0)
        value += 360.0;
    return value;
}

// Longitudes of two segments after unwrapping B against A, D against C and the
// second segment's midpoint against the first's.
struct SegmentPair {
    double lonA, lonB, lonC, lonD;
};

SegmentPair UnwrapPair(double lonA, double lonB, double lonC, double lonD)
{
    SegmentPair p { lonA, Unwrap(lonB, lonA), lonC, Unwrap(lonD, lonC) };
    double m1 = (p.lonA + p.lonB) / 2;
    double m2 = (p.lonC + p.lonD) / 2;
    double shift = Unwrap(m2, m1) - m2;
    p.lonC += shift;
    p.lonD += shift;
    return p;
}

} // namespace

void ConvertWgsToTokyo(double lat, double lon, double z, double* outLat, double* outLon, double* outZ)
{
    Store(outLat, (lat * 1.00010696 - lon * 1.7467e-05) - 0.004602);
    Store(outLon, (lon * 1.000083049 + lat * 4.6047e-05) - 0.010041);
    Store(outZ, z);
}

void ConvertTokyoToWgs(double lat, double lon, double z, double* outLat, double* outLon, double* outZ)
{
    Store(outLat, ((lat - lat * 0.00010695) + lon * 1.7464e-05) + 0.0046017);
    Store(outLon, ((lon - lat * 4.6038e-05) - lon * 8.3043e-05) + 0.01004);
    Store(outZ, z);
}

double GeoDistance(double lat1, double lon1, double lat2, double lon2)
{
    if (lat1 == lat2 && lon1 == lon2) return 0.0;
    return GeoDistance(GeoReduce(lat1), lon1, GeoReduce(lat2), lon2);
}

GeoLatitude GeoReduce(double lat)
{
    const double b = std::atan(kAxisRatio * std::tan(lat * kDegToRad));
    return { lat, b, std::sin(b), std::cos(b) };
}

double GeoDistance(const GeoLatitude& p1, double lon1, const GeoLatitude& p2, double lon2)
{
    if (p1.lat == p2.lat && lon1 == lon2) return 0.0;
    // The central angle acos(cos dLon cos b1 cos b2 + sin b1 sin b2), taken in its
    // haversine form: acos cancels below a few metres (points 1 cm apart gave 0).
    double dLon = std::remainder(lon1 - lon2, 360.0) * kDegToRad;
    double sinHalfLat = std::sin((p2.b - p1.b) / 2);
    double sinHalfLon = std::sin(dLon / 2);
    double h = sinHalfLat * sinHalfLat + p1.cosB * p2.cosB * sinHalfLon * sinHalfLon;
    if (h > 1.0) h = 1.0;
    if (h < 0.0) h = 0.0;
    double sigma = 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
    double sinSigma = std::sin(sigma);
    if (sinSigma == 0.0) return 0.0;
    double sumSin = p1.sinB + p2.sinB;
    double diffSin = p1.sinB - p2.sinB;
    double cosHalf = std::cos(sigma / 2);
    double sinHalf = std::sin(sigma / 2);
    double x = (sinSigma - sigma) * (sumSin * sumSin) / (cosHalf * cosHalf);
    double y = (sinSigma + sigma) * (diffSin * diffSin) / (sinHalf * sinHalf);
    return kSemiMajor * (sigma + kFlatteningEighth * (x - y));
}

int GeoDirection(double lat1, double lon1, double lat2, double lon2)
{
    double phi1 = lat1 * kDegToRad;
    double phi2 = lat2 * kDegToRad;
    double dLambda = (lon2 - lon1) * kDegToRad;
    double theta = std::atan2(std::sin(dLambda) * std::cos(phi2),
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    double v = theta * kRadToDeg * 100 + 36000;
    // atan2 keeps v within 18000 .. 54000; only NaN can get here out of range.
    if (!(v >= 0.0 && v < 72000.0)) return 0;
    return static_cast<int>(v) % 36000;
}

double NormalizeLongitude(double lon)
{
    if (!std::isfinite(lon)) return std::nan("");
    // fmod is exact, so this equals stepping by 360 until the value is in range.
    double r = std::fmod(lon, 360.0);
    if (r >= 180.0) r -= 360.0;
    if (r < -180.0) r += 360.0;
    return r;
}

int SegmentsCross(
    double latA, double lonA, double latB, double lonB, double latC, double lonC, double latD, double lonD)
{
    SegmentPair p = UnwrapPair(lonA, lonB, lonC, lonD);
    double xA = latA, yA = p.lonA, xB = latB, yB = p.lonB;
    double xC = latC, yC = p.lonC, xD = latD, yD = p.lonD;
    double d1 = (yA - yC) * (xA - xB) + (xC - xA) * (yA - yB);
    double d2 = (yA - yD) * (xA - xB) + (xD - xA) * (yA - yB);
    if (!(d1 * d2 < 0)) return 0;
    double e1 = (yC - yA) * (xC - xD) + (xA - xC) * (yC - yD);
    double e2 = (yC - yB) * (xC - xD) + (xB - xC) * (yC - yD);
    return e1 * e2 < 0 ? -1 : 0;
}

namespace {

double Clamp(double v, double bound)
{
    double lo = bound < 0 ? bound : 0.0;
    double hi = bound > 0 ? bound : 0.0;
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

void ProjectOnSegment(double latA, double lonA, double latB, double lonB, double latP, double lonP,
    double* outLat, double* outLon)
{
    lonB = Unwrap(lonB, lonA);
    double midLat = (latA + latB) * 0.5;
    double midLon = (lonA + lonB) * 0.5;
    double kLat = GeoDistance(midLat - 0.1, midLon, midLat + 0.1, midLon);
    double kLon = GeoDistance(midLat, midLon - 0.1, midLat, midLon + 0.1);
    lonP = Unwrap(lonP, midLon);
    double bx = (lonB - lonA) * kLon;
    double by = (latB - latA) * kLat;
    double px = (lonP - lonA) * kLon;
    double py = (latP - latA) * kLat;
    double qx = 0.0, qy = 0.0;
    if (bx == 0 && by == 0) {
    } else if (bx == 0) {
        qy = py;
    } else if (by == 0) {
        qx = px;
    } else {
        double dot = py * by + px * bx;
        qx = dot / (by * by / bx + bx);
        qy = dot * by / (bx * bx + by * by);
    }
    qx = Clamp(qx, bx);
    qy = Clamp(qy, by);
    Store(outLat, latA + qy / kLat);
    Store(outLon, NormalizeLongitude(lonA + qx / kLon));
}

int IntersectSegments(double latA, double lonA, double latB, double lonB, double latC, double lonC,
    double latD, double lonD, double* outLat, double* outLon)
{
    SegmentPair p = UnwrapPair(lonA, lonB, lonC, lonD);
    double den = (p.lonB - p.lonA) * (latD - latC) - (p.lonD - p.lonC) * (latB - latA);
    if (den == 0) {
        Store(outLat, 0.0);
        Store(outLon, 0.0);
        return 0;
    }
    double r = 1 / den;
    double s = ((p.lonC - p.lonA) * (latD - latC) - (p.lonD - p.lonC) * (latC - latA)) * r;
    double t = ((p.lonC - p.lonA) * (latB - latA) - (latC - latA) * (p.lonB - p.lonA)) * r;
    Store(outLat, latA + (latB - latA) * s);
    Store(outLon, NormalizeLongitude(p.lonA + (p.lonB - p.lonA) * s));
    return (s >= 0 && s <= 1 && t >= 0 && t <= 1) ? 1 : 0;
}
