// Offset and gain estimation from the field vectors that are extreme along
// twelve directions plus a cloud of well-separated points, fitted as an
// axis-aligned ellipsoid.
#pragma once

#include "AmiNumeric.h"
#include "AmiRecords.h"

namespace amialgo {

// m: corrected magnetic vector in sensor axes. Returns 1 when new offsets were
// published to the estimate store (and the gains updated), else 0.
int EstimateOffsetAndGain(const Vec3& m);
void ResetEstimator(const AmiOffsetRecord& record);
// p in mapped axes; returns 1 when a fit can be tried.
int CollectExtremePoints(const Vec3& p);
// Keeps p in the spread list when it lies at least 70 from every point there;
// a full list has its last point replaced.
void AddSpreadPoint(Vec3* list, uint32_t& count, const Vec3& p);

} // namespace amialgo
