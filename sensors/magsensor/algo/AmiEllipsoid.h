// Axis-aligned ellipsoid fit through 18 magnetic points and the tests that
// decide whether its centre (offset) and semi-axes (sensitivities) are trusted.
#pragma once

#include "AmiNumeric.h"

namespace amialgo {

constexpr int kEllipsoidPoints = 18;
constexpr int kEllipsoidRejected = 153;

// points[0..5]: largest x, smallest x, largest y, smallest y, largest z, smallest z.
// Returns 0 (accepted) or 153; the outputs are filled either way.
int FitAndCheckEllipsoid(const Vec3* points, Vec3& centre, Vec3& semiAxes);

void FitAxisEllipsoid(const Vec3* points, int count, Vec3& centre, Vec3& semiAxes);
double MinAxisDiameter(const Vec3* points);
double RadiusSpread(const Vec3* points, const Vec3& centre, const Vec3& semiAxes);
double SphereCoverage(const Vec3* points, const Vec3& centre, const Vec3& semiAxes);

} // namespace amialgo
