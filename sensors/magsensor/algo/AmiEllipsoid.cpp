/*
 * Fits an axis-aligned ellipsoid to a fixed number of points and decides whether the fit is
 * usable. FitAndCheckEllipsoid drives it: a least-squares fit gives centre and semi-axes, and the
 * points scaled by these show how evenly and how widely they surround the centre. Both outputs are
 * written even on a rejection, so callers must look at the return value first.
 */
#include "AmiEllipsoid.h"

#include "AmiVector.h"

#include <cmath>

namespace amialgo {

namespace {

constexpr int kN = kEllipsoidPoints;
// 2 pi * pi, the full longitude range times the full latitude range in radians.
constexpr double kLonLatArea = 19.739208801050342;

Vec3 Unit(const Vec3& v)
{
    double len = Magnitude(v);
    // Keeps a zero vector at zero instead of dividing by zero.
    if (len == 0) len = 1e-5;
    return { v[0] / len, v[1] / len, v[2] / len };
}

Vec3 Normalise(const Vec3& p, const Vec3& c, const Vec3& r)
{
    return { (p[0] - c[0]) * 1000 / r[0], (p[1] - c[1]) * 1000 / r[1], (p[2] - c[2]) * 1000 / r[2] };
}

Vec3 MeanUnit(const Vec3* v)
{
    Vec3 sum {};
    for (int i = 0; i < kN; ++i) {
        Vec3 u = Unit(v[i]);
        for (int k = 0; k < 3; ++k)
            sum[k] += u[k];
    }
    for (int k = 0; k < 3; ++k)
        sum[k] /= kN;
    return Unit(sum);
}

double Range(const double* v)
{
    double lo = v[0], hi = v[0];
    for (int i = 1; i < kN; ++i) {
        lo = v[i] < lo ? v[i] : lo;
        hi = v[i] > hi ? v[i] : hi;
    }
    return hi - lo;
}

} // namespace

void FitAxisEllipsoid(const Vec3* points, int count, Vec3& centre, Vec3& semiAxes)
{
    if (count < 2 || count > kN) count = kN;
    Vec3 mid;
    for (int k = 0; k < 3; ++k) {
        double lo = points[0][k], hi = points[0][k];
        for (int i = 1; i < count; ++i) {
            lo = points[i][k] < lo ? points[i][k] : lo;
            hi = points[i][k] > hi ? points[i][k] : hi;
        }
        mid[k] = (hi + lo) / 2;
    }
    Vec3 shifted[kN];
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            shifted[i][k] = points[i][k] - mid[k];
    const Vec3& last = shifted[count - 1];

    constexpr int S = kGaussJordanStride;
    double m[S * S] = {};
    double b[5] = {};
    // Differences from the last point remove the constant term and leave five unknowns; the last
    // point itself would add only zeros.
    for (int i = 0; i < count - 1; ++i) {
        double dx = shifted[i][0] - last[0];
        double dy = shifted[i][1] - last[1];
        double dz = shifted[i][2] - last[2];
        // The model is dx^2 = p0*dx + p1*dy + p2*dz + p3*dy^2 + p4*dz^2; m and b collect its
        // normal equations.
        double r[5] = { dx, dy, dz, dy * dy, dz * dz };
        double target = dx * dx;
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col)
                m[row * S + col] += r[row] * r[col];
            b[row] += r[row] * target;
        }
    }
    double inv[S * S];
    InvertGaussJordan(5, m, inv);
    double p[5];
    for (int row = 0; row < 5; ++row) {
        p[row] = 0;
        for (int col = 0; col < 5; ++col)
            p[row] += inv[row * S + col] * b[col];
    }
    // An ellipsoid needs both square terms negative. Otherwise a fixed sphere is returned, and the
    // roots and divisions below are not reached.
    if (p[3] >= 0 || p[4] >= 0) {
        centre = { 0, 0, 0 };
        semiAxes = { 500, 500, 500 };
        return;
    }
    // Completes the square, still relative to mid: p[1] = 100 and p[3] = -1 put the centre 50
    // above the last point in y.
    centre[0] = last[0] + p[0] / 2;
    centre[1] = last[1] - p[1] / (2 * p[3]);
    centre[2] = last[2] - p[2] / (2 * p[4]);
    // p[0] = 600 with p[1] = p[2] = 0 gives rx = 300; p[3] = -4 then makes the y semi-axis 300 / 2
    // = 150.
    double rx = std::sqrt(p[0] * p[0] / 4 - p[1] * p[1] / (4 * p[3]) - p[2] * p[2] / (4 * p[4]));
    semiAxes = { rx, rx / std::sqrt(-p[3]), rx / std::sqrt(-p[4]) };
    for (int k = 0; k < 3; ++k)
        centre[k] += mid[k];
}

// Takes the first six points as three pairs, 0-1, 2-3 and 4-5, so the order of the points matters.
double MinAxisDiameter(const Vec3* points)
{
    double d = PointDistance(points[0], points[1]);
    double d2 = PointDistance(points[2], points[3]);
    double d3 = PointDistance(points[4], points[5]);
    d = d2 < d ? d2 : d;
    return d3 < d ? d3 : d;
}

double RadiusSpread(const Vec3* points, const Vec3& c, const Vec3& r)
{
    // Dividing by the semi-axes turns the ellipsoid into a sphere of radius 1000. Distances from
    // 950 to 1050 with a mean of 1000 give a spread of 0.1.
    Vec3 nc { c[0] * 1000 / r[0], c[1] * 1000 / r[1], c[2] * 1000 / r[2] };
    double d[kN];
    double sum = 0;
    for (int i = 0; i < kN; ++i) {
        const Vec3& p = points[i];
        d[i] = PointDistance(Vec3 { p[0] * 1000 / r[0], p[1] * 1000 / r[1], p[2] * 1000 / r[2] }, nc);
        sum += d[i];
    }
    double mean = sum / kN;
    // All points at the centre: nothing to measure (the diameter test rejects them).
    if (mean == 0) return 0;
    return Range(d) / mean;
}

double SphereCoverage(const Vec3* points, const Vec3& c, const Vec3& r)
{
    Vec3 n[kN];
    for (int i = 0; i < kN; ++i)
        n[i] = Normalise(points[i], c, r);
    double theta = std::asin(ClampUnit(MeanUnit(n)[2]));
    double ct = std::cos(-theta), st = std::sin(-theta);
    Vec3 tilted[kN];
    for (int i = 0; i < kN; ++i)
        tilted[i] = { n[i][0], ct * n[i][1] - st * n[i][2], st * n[i][1] + ct * n[i][2] };
    Vec3 mean = MeanUnit(tilted);
    // Turning the mean direction to longitude 0 keeps a group of points near 180 degrees from
    // being split by the jump of atan2, which would fake a range near 2 pi.
    double phi = std::atan2(mean[1], mean[0]);
    double cp = std::cos(-phi), sp = std::sin(-phi);
    double lon[kN], lat[kN];
    for (int i = 0; i < kN; ++i) {
        const Vec3& t = tilted[i];
        Vec3 u = Unit(Vec3 { cp * t[0] - sp * t[1], sp * t[0] + cp * t[1], t[2] });
        lon[i] = std::atan2(u[1], u[0]);
        lat[i] = std::asin(ClampUnit(u[2]));
    }
    // Ranges of pi and pi / 2 give 0.25, too little for the 0.3 asked for below.
    return Range(lon) * Range(lat) / kLonLatArea;
}

int FitAndCheckEllipsoid(const Vec3* points, Vec3& centre, Vec3& semiAxes)
{
    double diameter = MinAxisDiameter(points);
    FitAxisEllipsoid(points, kN, centre, semiAxes);
    double spread = RadiusSpread(points, centre, semiAxes);
    double coverage = SphereCoverage(points, centre, semiAxes);
    double mean = (semiAxes[0] + semiAxes[1] + semiAxes[2]) / 3;
    if (mean > 700 || mean < 200) return kEllipsoidRejected;
    // Opposite points on a sphere give a ratio of 2. With a mean of 400 the closest pair must be
    // at least 500 apart.
    if (diameter / mean < 1.25 || spread > 0.1 || coverage < 0.3) return kEllipsoidRejected;
    return 0;
}

} // namespace amialgo
