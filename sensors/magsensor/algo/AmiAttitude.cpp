/*
 * Turns a magnetic vector and a gravity vector into angles in degrees. ComputeAttitude fills both
 * result triples; the roll has to come first because the pitch is computed from it. The azimuth is
 * found in two separate ways, from cross products and by rotating the magnetic vector level. No
 * state is kept between calls.
 */
#include "AmiAttitude.h"

#include <cmath>

namespace amialgo {

namespace {

double Length(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

// Folds a -90..90 tilt into -180..180 when the z axis points down.
double FullRangeTilt(double t, double gz)
{
    // A tilt of 30 becomes 150, -30 becomes -150 and 0 becomes 180.
    if (gz < 0) t = t >= 0 ? 180 - t : -180 - t;
    return t;
}

} // namespace

double RollAngle(const Vec3& g)
{
    return ToDegrees(std::atan2(g[1], g[2]));
}

double PitchAngle(const Vec3& g, double roll)
{
    double r = ToRadians(roll);
    return ToDegrees(std::atan2(-g[0], g[1] * std::sin(r) + g[2] * std::cos(r)));
}

double AzimuthByCrossProducts(const Vec3& m, const Vec3& g)
{
    double ex = m[1] * g[2] - m[2] * g[1];
    double ey = m[2] * g[0] - m[0] * g[2];
    double ez = m[0] * g[1] - m[1] * g[0];
    double el = Length(ex, ey, ez);
    // Zero when a vector is zero or both are parallel; there is no heading then.
    if (el == 0) return 0;
    ex /= el;
    ey /= el;
    ez /= el;
    double nx = ey * g[2] - ez * g[1];
    double ny = ez * g[0] - ex * g[2];
    double nz = ex * g[1] - ey * g[0];
    double nl = Length(nx, ny, nz);
    if (nl == 0) return 0;
    // m = (1, 0, 0) and g = (0, 0, 1) give ex = 0 and nx = -1, so -90 + 180 = 90.
    double a = ToDegrees(std::atan2(nx / nl, ex)) + 180;
    if (a >= 360) a -= 360;
    return a;
}

double TiltAngleX(const Vec3& g)
{
    return FullRangeTilt(ToDegrees(std::atan2(g[0], std::sqrt(g[1] * g[1] + g[2] * g[2]))), g[2]);
}

double TiltAngleY(const Vec3& g)
{
    return FullRangeTilt(ToDegrees(std::atan2(g[1], std::sqrt(g[2] * g[2] + g[0] * g[0]))), g[2]);
}

double AsinDegrees(double v)
{
    return ToDegrees(std::asin(ClampUnit(v)));
}
double AcosDegrees(double v)
{
    return ToDegrees(std::acos(ClampUnit(v)));
}

double AzimuthByLevelling(const Vec3& m, const Vec3& g)
{
    double len = Magnitude(g);
    if (len == 0) len = 1;
    double ux = g[0] / len, uy = g[1] / len, uz = g[2] / len;
    double h = std::sqrt(ux * ux + uy * uy);
    double c = std::fabs(uz);
    double a = AsinDegrees(h);
    double b = AcosDegrees(c);
    double s = std::sin(ToRadians((c - h) * 90));
    // Both a and b estimate the same angle. Rounding hurts asin least near level and acos least
    // near upright, so level (s = 1) uses a alone and upright (s = -1) uses b alone.
    double tilt = a * (1 + s) / 2 + b * (1 - s) / 2;
    double phi = uz < 0 ? ToDegrees(std::atan2(uy, -ux)) : ToDegrees(std::atan2(uy, ux));
    double psi = ToRadians(phi + 90);
    double C = std::cos(psi), S = std::sin(psi);
    double cT = std::cos(ToRadians(tilt)), sT = std::sin(ToRadians(tilt));
    // Rotation by -tilt about the horizontal axis (C, S, 0); a heading needs no z.
    double x = m[0] * (C * C * (1 - cT) + cT) + m[1] * (C * S * (1 - cT)) + m[2] * (-S * sT);
    double y = m[0] * (C * S * (1 - cT)) + m[1] * (S * S * (1 - cT) + cT) + m[2] * (C * sT);
    double az = ToDegrees(std::atan2(y, x));
    if (az < 0) az += 360;
    az += 90;
    if (az >= 360) az -= 360;
    // Without this, atan2(0, 0) = 0 would come out as a heading of 90.
    if (x == 0 && y == 0) return 0;
    return az;
}

void ComputeAttitude(const Vec3& m, const Vec3& g, double attitude[3], double tilt[3])
{
    attitude[1] = RollAngle(g);
    attitude[0] = PitchAngle(g, attitude[1]);
    attitude[2] = AzimuthByCrossProducts(m, g);
    tilt[0] = TiltAngleX(g);
    tilt[1] = TiltAngleY(g);
    tilt[2] = AzimuthByLevelling(m, g);
}

} // namespace amialgo
