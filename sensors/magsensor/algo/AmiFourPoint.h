// Four-point offset estimator: picks four well-spread magnetic vectors while the
// device moves, fits the sphere through them, confirms that the new centre makes
// the field steadier and adds the centre to the estimate store.
#pragma once

#include "AmiNumeric.h"

namespace amialgo {

void ResetFourPoint();
// a: scaled acceleration; m: corrected magnetic vector. Returns 1 when a run has completed.
int FourPointStep(const Vec3& a, const Vec3& m);

// Fails when a corner of the triangle (p0, p1, x) is wider than maxAngle degrees.
bool TriangleAnglesOk(const Vec3& p0, const Vec3& p1, const Vec3& x, double maxAngle);
// Distance of x from the plane through p1, p0, p2.
double PlaneDistance(const Vec3& p1, const Vec3& p0, const Vec3& p2, const Vec3& x);

} // namespace amialgo
