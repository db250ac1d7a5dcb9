/*
 * Learns an offset in stages, advancing only on samples where the acceleration has moved: collect
 * four spread points, fit a sphere through them, check its centre against further samples, then
 * report completion. ResetFourPoint goes back to the first stage after a failed check or a timeout
 * and leaves the estimate store alone. The settings come from the driver's mode and intensity,
 * taken on the first step after a reset.
 */
#include "AmiFourPoint.h"

#include "AmiState.h"
#include "AmiVector.h"

#include <cmath>

namespace amialgo {

namespace {

constexpr uint32_t kRunLimitMs = 10000;
constexpr double kMotionGate = 50;

FourPointState& FourPointData()
{
    return Module().fourPoint;
}

void DeriveSettings(FourPointState& s)
{
    const DriverState& d = Module().driver;
    double r = d.runIntensity * 1.0;
    // An intensity of 450 passes unclamped and gives distances of 225 and 180 in mode 0, but 270
    // and 270 in mode 1.
    r = r < 250 ? 250 : (r > 500 ? 500 : r);
    if (d.mode == 0)
        s.settings = FourPointSettings { r * 50 / 100, r * 40 / 100, 120, 0.1, false };
    else
        s.settings = FourPointSettings { r * 60 / 100, r * 60 / 100, 95, 1.0, true };
    s.settingsSet = true;
}

bool StillFrom(const Vec3& a, const Vec3& prev)
{
    return std::fabs(a[0] - prev[0]) <= kMotionGate && std::fabs(a[1] - prev[1]) <= kMotionGate
        && std::fabs(a[2] - prev[2]) <= kMotionGate;
}

bool FarFromPoints(const FourPointState& s, const Vec3& m, int count)
{
    for (int i = 0; i < count; ++i) {
        if (PointDistance(m, s.points[i]) < s.settings.spacing) return false;
    }
    return true;
}

void Collect(FourPointState& s, const Vec3& m)
{
    switch (s.pointCount) {
    case 0:
        break;
    case 1:
        if (!FarFromPoints(s, m, 1)) return;
        break;
    case 2:
        if (!FarFromPoints(s, m, 2) || !TriangleAnglesOk(s.points[0], s.points[1], m, s.settings.maxAngle))
            return;
        break;
    default:
        if (!FarFromPoints(s, m, 3)
            || PlaneDistance(s.points[1], s.points[0], s.points[2], m) < s.settings.planeDistance)
            return;
        // Stage 1 stops further collection once the fourth point is stored below, so pointCount is
        // not used as an index beyond it.
        s.stage = 1;
        break;
    }
    s.points[s.pointCount++] = m;
}

void Fit(FourPointState& s)
{
    Vec3 c;
    SphereCenter4(s.points[0], s.points[1], s.points[2], s.points[3], c);
    double r = PointDistance(s.points[0], c);
    double deviation = 0, smallest = 1000000, largest = 0;
    double magMax = Magnitude(s.points[0]), magMin = magMax;
    for (const Vec3& p : s.points) {
        double d = PointDistance(p, c);
        deviation += std::fabs(d - r);
        smallest = d < smallest ? d : smallest;
        largest = d > largest ? d : largest;
        double mag = Magnitude(p);
        magMax = mag > magMax ? mag : magMax;
        magMin = mag < magMin ? mag : magMin;
    }
    deviation /= 4;
    double spread = largest - smallest;
    // Negated so that a NaN deviation fails. The distances to the centre must also vary no more
    // than the raw magnitudes did.
    if (!(deviation < 100 && spread < 200 && spread <= magMax - magMin)) {
        ResetFourPoint();
        return;
    }
    for (int k = 0; k < 3; ++k)
        s.centre[k] = TruncToInt16(c[k]);
    s.radius = r;
    s.firstPending = true;
    s.pointCount = 0;
    s.stage = 2;
}

void Confirm(FourPointState& s, const Vec3& m)
{
    Vec3 v { m[0] - s.centre[0], m[1] - s.centre[1], m[2] - s.centre[2] };
    if (s.firstPending) {
        s.first = v;
        s.firstPending = false;
    }
    double magM = Magnitude(m), magV = Magnitude(v);
    s.magMax = magM > s.magMax ? magM : s.magMax;
    s.magMin = magM < s.magMin ? magM : s.magMin;
    s.relMax = magV > s.relMax ? magV : s.relMax;
    s.relMin = magV < s.relMin ? magV : s.relMin;
    double d = PointDistance(v, s.first);
    double limit = (s.radius < 500 ? s.radius : 500) * s.settings.confirmFactor;
    // With a radius of 400, mode 0 waits until the field has moved more than 40 from the first
    // vector, and mode 1 more than 400. Until then only the extremes are updated.
    if (!(limit < d)) return;
    double improvement = (s.magMax - s.magMin) - (s.relMax - s.relMin);
    if (s.settings.improvementTest && improvement <= 1) {
        ResetFourPoint();
        return;
    }
    AmiOffsetRecord& store = Module().driver.store;
    // m was already corrected, so the centre is a remainder to add, not a replacement.
    for (int k = 0; k < 3; ++k)
        store.mag[k] = static_cast<int16_t>(store.mag[k] + s.centre[k]);
    s.stage = 3;
}

} // namespace

void ResetFourPoint()
{
    FourPointState& s = FourPointData();
    // prevAcc survives the reset, so the next step can still tell whether the device moved.
    Vec3 prevAcc = s.prevAcc;
    s = FourPointState {};
    s.prevAcc = prevAcc;
    Module().driver.running = true;
}

bool TriangleAnglesOk(const Vec3& p0, const Vec3& p1, const Vec3& x, double maxAngle)
{
    double a = PointDistance(p1, p0);
    double c = PointDistance(x, p0);
    double e = PointDistance(x, p1);
    double w = std::cos(ToRadians(maxAngle));
    // Law of cosines, one corner at a time: at 120 degrees the cosine is -0.5, so with two sides
    // of 100 the third may reach about 173.
    if (a * a > c * c + e * e - 2 * c * e * w) return false;
    if (c * c > e * e + a * a - 2 * e * a * w) return false;
    if (e * e > a * a + c * c - 2 * a * c * w) return false;
    return true;
}

double PlaneDistance(const Vec3& p1, const Vec3& p0, const Vec3& p2, const Vec3& x)
{
    double ux = p0[0] - p1[0], uy = p0[1] - p1[1], uz = p0[2] - p1[2];
    double vx = p2[0] - p1[0], vy = p2[1] - p1[1], vz = p2[2] - p1[2];
    double nx = uy * vz - uz * vy;
    double ny = uz * vx - ux * vz;
    double nz = ux * vy - uy * vx;
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Collinear points have a zero normal; the distance then comes out as 0 instead of NaN.
    if (len == 0) len = 1;
    double nX = nx * x[0] + ny * x[1] + nz * x[2];
    double nP = nx * p1[0] + ny * p1[1] + nz * p1[2];
    return std::fabs(nX - nP) / len;
}

int FourPointStep(const Vec3& a, const Vec3& m)
{
    FourPointState& s = FourPointData();
    // Still samples count too. With a period of 20, 501 counted samples make 10020 and start the
    // collection over.
    if (static_cast<uint32_t>(Module().driver.runPeriod) * s.sampleCount > kRunLimitMs) ResetFourPoint();
    ++s.sampleCount;
    if (!s.settingsSet) DeriveSettings(s);
    bool still = StillFrom(a, s.prevAcc);
    s.prevAcc = a;
    if (still) return 0;
    switch (s.stage) {
    case 0:
        Collect(s, m);
        break;
    case 1:
        Fit(s);
        break;
    case 2:
        Confirm(s, m);
        break;
    default:
        // Stage 3 ends here, on the first moving sample after confirmation; the reset leaves
        // running set, and the caller decides what follows.
        ResetFourPoint();
        return 1;
    }
    return 0;
}

} // namespace amialgo
