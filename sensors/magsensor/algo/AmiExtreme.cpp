/*
 * Collects mapped field vectors until they span enough of an ellipsoid, fits one, and turns its
 * centre and semi-axes into new offsets and gains. EstimateOffsetAndGain takes one sample per
 * call: it collects until the point set is ready, and the following call does the fit. Every path
 * through the fit ends in ResetEstimator, so a new collection starts whether it succeeded or not,
 * with only the saved offset carried over.
 */
#include "AmiExtreme.h"

#include "AmiConvert.h"
#include "AmiEllipsoid.h"
#include "AmiState.h"
#include "AmiVector.h"

#include <cstdlib>

namespace amialgo {

namespace {

constexpr double kDiagonal = 0.707;
constexpr double kListSpacing = 70;
constexpr double kMinSpan = 200;

ExtremeState& ExtremeData()
{
    return Module().extreme;
}

// Tracked value of slot pair i/2 for point p: x, y, z, u, v, z.
double Tracked(const Vec3& p, int slot)
{
    switch (slot / 2) {
    case 0:
        return p[0];
    case 1:
        return p[1];
    case 3:
        return kDiagonal * p[0] - kDiagonal * p[1];
    case 4:
        return kDiagonal * p[0] + kDiagonal * p[1];
    default:
        return p[2];
    }
}

// A zero component counts as an unfilled slot. The x, y and z spans must each exceed 200, while
// the diagonal pairs need only differ.
bool ReadyToFit(const ExtremeState& s)
{
    for (const Vec3& slot : s.slots) {
        if (slot[0] == 0 || slot[1] == 0 || slot[2] == 0) return false;
    }
    const double* t = s.trackers;
    return t[0] - t[1] > kMinSpan && t[2] - t[3] > kMinSpan && t[4] - t[5] > kMinSpan && t[6] != t[7]
        && t[8] != t[9] && t[10] != t[11] && s.count >= kSpreadListSize - 1;
}

int BuildPointSet(const ExtremeState& s, Vec3* set)
{
    int n = 0;
    for (int i = 0; i < 6; ++i)
        set[n++] = s.slots[i];
    // Slots 10 and 11 track z just like 4 and 5, so they drop out as duplicates and at most ten
    // points remain.
    for (int i = 6; i < kExtremeSlots; ++i) {
        bool duplicate = false;
        for (int j = 0; j < 6 && !duplicate; ++j)
            duplicate = PointDistance(s.slots[i], s.slots[j]) < 1.0;
        if (!duplicate) set[n++] = s.slots[i];
    }
    return n;
}

// Gains y and z relative to x, from the semi-axes in sensor axes. Returns
// false when either falls outside 500..1500.
bool RescaleGains(AmiParam& param, const int16_t r[3], int g0)
{
    if (r[0] == 0 || r[1] == 0 || r[2] == 0) return true;
    // With g0 and the y gain at 1000, semi-axes of 400 and 440 give 1100; 400 and 620 give 1550,
    // which is refused.
    int32_t gy = TruncToInt32(1000.0 / g0 * param.magGain[1] * r[1] / r[0]);
    int32_t gz = TruncToInt32(1000.0 / g0 * param.magGain[2] * r[2] / r[0]);
    if (gy < 500 || gy > 1500 || gz < 500 || gz > 1500) return false;
    param.magGain[0] = 1000;
    param.magGain[1] = static_cast<int16_t>(gy);
    param.magGain[2] = static_cast<int16_t>(gz);
    return true;
}

int Fit(ExtremeState& s)
{
    Vec3 set[kEllipsoidPoints];
    int have = BuildPointSet(s, set);
    if (SelectSpreadPoints(set, have, s.list, s.count, kEllipsoidPoints) != kEllipsoidPoints) {
        ResetEstimator(s.saved);
        return 0;
    }
    Vec3 centre, semi;
    if (FitAndCheckEllipsoid(set, centre, semi) == kEllipsoidRejected) {
        ResetEstimator(s.saved);
        return 0;
    }
    AmiParam param = Module().param;
    int16_t o[3], r[3];
    for (int k = 0; k < 3; ++k) {
        o[k] = TruncToInt16(centre[k]);
        r[k] = TruncToInt16(semi[k]);
    }
    MapInverse(r, param.magAxisMap, r);
    for (int16_t& v : r)
        v = static_cast<int16_t>(std::abs(v));
    // A gain of 0 reads as 1000, as in the sample conversion.
    int g0 = param.magGain[0] == 0 ? 1000 : param.magGain[0];
    if (!RescaleGains(param, r, g0)) {
        ResetEstimator(s.saved);
        return 0;
    }
    SetParam(param);
    MapInverseSigned(o, param.magAxisMap, param.magAxisSigns, o);
    if (r[0] != 0 && r[1] != 0 && r[2] != 0) {
        int16_t* saved = s.saved.mag;
        // Each offset is scaled by old gain over new gain. With g0 1000 and r of 400 and 440, a
        // saved y of 100 plus a centre of 20 becomes 120 * 400 / 440, stored as 109.
        saved[0] = TruncToInt16(static_cast<double>(saved[0] + o[0]) * g0 / 1000);
        saved[1] = TruncToInt16(static_cast<double>(saved[1] + o[1]) * g0 / 1000 * r[0] / r[1]);
        saved[2] = TruncToInt16(static_cast<double>(saved[2] + o[2]) * g0 / 1000 * r[0] / r[2]);
    }
    Module().driver.store = s.saved;
    ResetEstimator(s.saved);
    return 1;
}

} // namespace

void ResetEstimator(const AmiOffsetRecord& record)
{
    ExtremeState& s = ExtremeData();
    // Fit passes s.saved, which lies inside the state cleared next, so it is copied first.
    AmiOffsetRecord copy = record;
    s = ExtremeState {};
    s.saved = copy;
}

int CollectExtremePoints(const Vec3& p)
{
    ExtremeState& s = ExtremeData();
    // Both x trackers at 0 mark an empty state, and the first point then seeds every slot.
    if (s.trackers[0] == 0 && s.trackers[1] == 0) {
        for (int i = 0; i < kExtremeSlots; ++i) {
            s.trackers[i] = Tracked(p, i);
            s.slots[i] = p;
        }
    } else {
        for (int i = 0; i < kExtremeSlots; ++i) {
            double v = Tracked(p, i);
            bool wider = (i % 2 == 0) ? v > s.trackers[i] : v < s.trackers[i];
            if (wider) {
                s.trackers[i] = v;
                s.slots[i] = p;
            }
        }
    }
    AddSpreadPoint(s.list, s.count, p);
    return ReadyToFit(s) ? 1 : 0;
}

// The guided measurement shares this with its own list, which must have room for kSpreadListSize
// points.
void AddSpreadPoint(Vec3* list, uint32_t& count, const Vec3& p)
{
    bool far = true;
    for (uint32_t i = 0; i < count && far; ++i)
        far = PointDistance(p, list[i]) >= kListSpacing;
    if (!far) return;
    if (count < kSpreadListSize)
        list[count++] = p;
    else
        list[kSpreadListSize - 1] = p;
}

int EstimateOffsetAndGain(const Vec3& m)
{
    ExtremeState& s = ExtremeData();
    Vec3 p = MapMagAxes(m, Module().param);
    if (s.state == 0) {
        // The sample that completes the set only changes the state; the next one triggers the fit
        // and is not itself collected.
        if (CollectExtremePoints(p)) s.state = 1;
        return 0;
    }
    return Fit(s);
}

} // namespace amialgo
