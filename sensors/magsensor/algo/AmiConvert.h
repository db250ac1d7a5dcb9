// First stage of the per-sample work: raw counts to magnetic (0.1 uT) and
// acceleration (1/1000 g) vectors, chip calibration, learned offsets, smoothing,
// and the axis mappings of the parameter block.
#pragma once

#include "AmiNumeric.h"
#include "AmiRecords.h"

#include <cstdint>

namespace amialgo {

// Outputs receive the smoothed vectors; the caller clears them first. Returns 1
// when an output is missing, else 0.
int ConvertSample(const AmiRawSample& raw, double* mag, double* acc);

const Vec3& ScaledMag();
const Vec3& ScaledAcc();
const Vec3& CorrectedMag();
const Vec3& CorrectedAcc();

int SetSmoothingMode(int16_t mode);
void SetMagSmoothing(double weight, uint32_t window);
void SetAccSmoothing(double weight, uint32_t window);
void ResetSmoothing();
// Mode 1, weights 0.3, windows 25, smoothing restarted.
void ResetSmoothingDefaults();

// Axis mapping of a double vector by a map byte and a sign byte.
Vec3 MapAxes(const Vec3& in, uint8_t map, uint8_t signs);
inline Vec3 MapMagAxes(const Vec3& in, const AmiParam& p)
{
    return MapAxes(in, p.magAxisMap, p.magAxisSigns);
}
inline Vec3 MapAccAxes(const Vec3& in, const AmiParam& p)
{
    return MapAxes(in, p.accAxisMap, p.accAxisSigns);
}

// Mappings of signed 16-bit triples.
void MapForward(const int16_t in[3], uint8_t map, int16_t out[3]);
void MapInverse(const int16_t in[3], uint8_t map, int16_t out[3]);
void MapInverseSigned(const int16_t in[3], uint8_t map, uint8_t signs, int16_t out[3]);

} // namespace amialgo
