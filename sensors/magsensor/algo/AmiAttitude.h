// Attitude geometry: pitch, roll, a tilt-compensated azimuth, two full-range
// tilt angles and a second azimuth by levelling the magnetic vector. Degrees.
#pragma once

#include "AmiNumeric.h"

namespace amialgo {

// attitude: pitch, roll, azimuth; tilt: x tilt, y tilt, level azimuth.
void ComputeAttitude(const Vec3& m, const Vec3& g, double attitude[3], double tilt[3]);

double RollAngle(const Vec3& g);
double PitchAngle(const Vec3& g, double roll);
double AzimuthByCrossProducts(const Vec3& m, const Vec3& g);
double TiltAngleX(const Vec3& g);
double TiltAngleY(const Vec3& g);
double AsinDegrees(double v);
double AcosDegrees(double v);
double AzimuthByLevelling(const Vec3& m, const Vec3& g);

} // namespace amialgo
