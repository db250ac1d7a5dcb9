/*
 * Turns raw sensor counts into calibrated, smoothed vectors and maps vectors between axis layouts.
 * ConvertSample runs its stages in a fixed order on the caller's arrays: scaling, interference,
 * gain, skew, learned offsets, smoothing. Parameters, filter history and the snapshots behind the
 * getters live in the shared Module() state, so a smoothed result depends on earlier samples. The
 * mapping functions work from their arguments alone.
 */
#include "AmiConvert.h"

#include "AmiState.h"
#include "AmiVector.h"

#include <cstring>

namespace amialgo {

namespace {

SmoothingState& Smoothing()
{
    return Module().smoothing;
}

// Source index of each output axis. A map byte that repeats an index or
// names index 3 has no meaning and is read as the identity mapping.
struct AxisSources {
    int k[3];
};

AxisSources Sources(uint8_t map)
{
    // Two bits per output axis, the first axis highest: 0x18 is 01 10 00 and gives the sources 1,
    // 2, 0.
    AxisSources s { { (map >> 4) & 3, (map >> 2) & 3, map & 3 } };
    bool valid
        = s.k[0] < 3 && s.k[1] < 3 && s.k[2] < 3 && s.k[0] != s.k[1] && s.k[0] != s.k[2] && s.k[1] != s.k[2];
    if (!valid) s = AxisSources { { 0, 1, 2 } };
    return s;
}

bool KeepsSign(uint8_t signs, int axis)
{
    // Bit 2 belongs to axis 0 and bit 0 to axis 2. A clear bit negates, so signs = 3 flips axis 0
    // only.
    return (signs >> (2 - axis)) & 1;
}

// Raw 2148, zero 2048 and sensitivity 500 give 100 * 1000 / 500 = 200. The caller must rule out a
// zero sensitivity.
void Scale(const uint16_t* raw, const int16_t* zero, const int16_t* sens, double* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<double>((raw[k] - zero[k]) * 1000) / sens[k];
}

bool AllNonZero(const int16_t* v)
{
    return v[0] != 0 && v[1] != 0 && v[2] != 0;
}

void RemoveInterference(const AmiParam& p, double* m)
{
    const int16_t* s = p.magSensitivity;
    int c18 = p.magInterference[0] - 127, c20 = p.magInterference[1] - 127;
    int c22 = p.magInterference[2] - 127, c24 = p.magInterference[3] - 127;
    int c26 = p.magInterference[4] - 127, c28 = p.magInterference[5] - 127;
    // Copies, so that each axis is corrected with the uncorrected values of the other two. An
    // interference parameter of 127 has no effect.
    double x = m[0], y = m[1], z = m[2];
    m[0] = x - y / s[1] * c22 * s[0] / 1000 - z / s[2] * c26 * s[0] / 1000;
    m[1] = y - x / s[0] * c18 * s[1] / 1000 - z / s[2] * c28 * s[1] / 1000;
    m[2] = z - x / s[0] * c20 * s[2] / 1000 - y / s[1] * c24 * s[2] / 1000;
}

void LowPass(double* v, Vec3& prev, double w)
{
    for (int k = 0; k < 3; ++k) {
        // The output is fed back as the next prev: weight 0.3, previous 100 and new 200 give 60 +
        // 70 = 130.
        v[k] = v[k] * w + prev[k] * (1 - w);
        prev[k] = v[k];
    }
}

void Smooth(double* mag, double* acc)
{
    SmoothingState& s = Smoothing();
    if (s.mode == 2) return;
    // Seeded with the sample itself, the low-pass returns it unchanged instead of climbing from
    // old values.
    if (!s.seeded) {
        s.prevMag = { mag[0], mag[1], mag[2] };
        s.prevAcc = { acc[0], acc[1], acc[2] };
    }
    LowPass(mag, s.prevMag, s.magWeight);
    LowPass(acc, s.prevAcc, s.accWeight);
    if (s.mode != 1) return;
    for (int k = 0; k < 3; ++k) {
        mag[k] = MeanRingPush(s.magMean[k], mag[k], s.magWindow);
        acc[k] = MeanRingPush(s.accMean[k], acc[k], s.accWindow);
    }
}

void ClearMeans(SmoothingState& s)
{
    std::memset(s.magMean, 0, sizeof s.magMean);
    std::memset(s.accMean, 0, sizeof s.accMean);
}

// A weight that is not a number takes the lower limit, so no NaN reaches the filters.
double ClampWeight(double w)
{
    return w > 0.5 ? 0.5 : (w >= 0.1 ? w : 0.1);
}
uint32_t ClampWindow(uint32_t n)
{
    return n < 2 ? 2 : (n > 25 ? 25 : n);
}

} // namespace

int ConvertSample(const AmiRawSample& raw, double* mag, double* acc)
{
    if (!mag || !acc) return 1;
    SmoothingState& s = Smoothing();
    const AmiParam& p = Module().param;
    // A single zero sensitivity leaves the whole vector unscaled, as the caller handed it in. That
    // avoids a division by zero here and in RemoveInterference.
    bool magScaled = AllNonZero(p.magSensitivity);
    if (magScaled) {
        Scale(raw.mag, p.magRawZero, p.magSensitivity, mag);
        s.scaledMag = { mag[0], mag[1], mag[2] };
    }
    if (AllNonZero(p.accSensitivity)) {
        Scale(raw.acc, p.accRawZero, p.accSensitivity, acc);
        s.scaledAcc = { acc[0], acc[1], acc[2] };
    }
    if (magScaled) RemoveInterference(p, mag);
    for (int k = 0; k < 3; ++k) {
        // A gain of 0 means "not set".
        int gain = p.magGain[k] == 0 ? 1000 : p.magGain[k];
        // The gain is in thousandths: 2000 halves the value.
        mag[k] = mag[k] * 1000 / gain;
    }
    double skew = p.accSkew / 1000.0;
    // Both corrections need the values from before the skew, so x is saved before it is
    // overwritten.
    double ax = acc[0], ay = acc[1];
    acc[0] = ax + skew * ay;
    acc[1] = ay - skew * ax;
    for (int k = 0; k < 3; ++k) {
        mag[k] -= p.learned.mag[k];
        acc[k] -= p.learned.acc[k];
    }
    // Taken before Smooth overwrites the arrays in place.
    s.correctedMag = { mag[0], mag[1], mag[2] };
    s.correctedAcc = { acc[0], acc[1], acc[2] };
    Smooth(mag, acc);
    s.seeded = true;
    return 0;
}

const Vec3& ScaledMag()
{
    return Smoothing().scaledMag;
}
const Vec3& ScaledAcc()
{
    return Smoothing().scaledAcc;
}
const Vec3& CorrectedMag()
{
    return Smoothing().correctedMag;
}
const Vec3& CorrectedAcc()
{
    return Smoothing().correctedAcc;
}

int SetSmoothingMode(int16_t mode)
{
    if (mode < 0 || mode > 2) return 1;
    SmoothingState& s = Smoothing();
    // The means are cleared only on entering mode 1; setting it again keeps the history.
    if (mode == 1 && s.mode != 1) ClearMeans(s);
    s.mode = mode;
    return 0;
}

void SetMagSmoothing(double weight, uint32_t window)
{
    Smoothing().magWeight = ClampWeight(weight);
    Smoothing().magWindow = ClampWindow(window);
    // A new weight or window restarts the smoothing of both vectors, not just this one.
    ResetSmoothing();
}

void SetAccSmoothing(double weight, uint32_t window)
{
    Smoothing().accWeight = ClampWeight(weight);
    Smoothing().accWindow = ClampWindow(window);
    ResetSmoothing();
}

void ResetSmoothing()
{
    Smoothing().seeded = false;
    ClearMeans(Smoothing());
}

void ResetSmoothingDefaults()
{
    SmoothingState& s = Smoothing();
    s.mode = 1;
    s.magWeight = s.accWeight = 0.3;
    s.magWindow = s.accWindow = 25;
    ResetSmoothing();
}

Vec3 MapAxes(const Vec3& in, uint8_t map, uint8_t signs)
{
    AxisSources src = Sources(map);
    Vec3 out;
    for (int k = 0; k < 3; ++k)
        out[k] = KeepsSign(signs, k) ? in[src.k[k]] : -in[src.k[k]];
    return out;
}

void MapForward(const int16_t in[3], uint8_t map, int16_t out[3])
{
    AxisSources src = Sources(map);
    // The temporary lets in and out be the same array.
    int16_t tmp[3];
    for (int k = 0; k < 3; ++k)
        tmp[k] = in[src.k[k]];
    std::memcpy(out, tmp, sizeof tmp);
}

void MapInverse(const int16_t in[3], uint8_t map, int16_t out[3])
{
    AxisSources src = Sources(map);
    int16_t tmp[3];
    // Undoes MapForward: with map 0x18, (10, 20, 30) goes forward to (20, 30, 10) and comes back
    // here. The sources are a permutation, so each element of tmp gets set.
    for (int k = 0; k < 3; ++k)
        tmp[src.k[k]] = in[k];
    std::memcpy(out, tmp, sizeof tmp);
}

void MapInverseSigned(const int16_t in[3], uint8_t map, uint8_t signs, int16_t out[3])
{
    AxisSources src = Sources(map);
    int16_t tmp[3];
    for (int k = 0; k < 3; ++k)
        tmp[src.k[k]] = KeepsSign(signs, k) ? in[k] : static_cast<int16_t>(-in[k]);
    std::memcpy(out, tmp, sizeof tmp);
}

} // namespace amialgo
