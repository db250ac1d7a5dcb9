// Vector and matrix routines of the compass algorithm: point distance, running
// means over a ring, two matrix inverses, the sphere through four points and the
// thinning of a point cloud to a minimum spacing. No allocation, no state.
#pragma once

#include "AmiNumeric.h"

#include <cstdint>

namespace amialgo {

// Running mean whose window is passed on every call (2..25).
struct MeanRing25 {
    uint32_t full;
    double sum;
    uint32_t index;
    double slots[25];
};

// Running mean over caller-owned slots with a fixed capacity.
struct MeanRingRef {
    uint32_t full;
    double sum;
    uint32_t index;
    double* slots;
    uint32_t capacity;
};

double PointDistance(const Vec3& p, const Vec3& q);

double MeanRingPush(MeanRing25& ring, double value, uint32_t window);
double MeanRingPush(MeanRingRef& ring, double value);

// Inverse of a 3x3 matrix in row order; a determinant of exactly 0 is taken as 1e-5.
void Invert3x3(const double in[9], double out[9]);

constexpr int kGaussJordanStride = 6;

// Inverse of an n x n matrix (n 1..6, row stride 6). Returns 0, or 1 when the
// matrix is singular (the output is then all zeros).
int InvertGaussJordan(int n, const double* in, double* out);

// Centre of the sphere through four points.
void SphereCenter4(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, Vec3& centre);

// Adds candidates to dest (already holding `have` points) so that all points are
// at least a spacing apart, shrinking the spacing from 300 until `wanted` points
// are reached. dest must have room for `wanted` points. Returns the point count;
// anything but `wanted` means there were too few candidates.
int SelectSpreadPoints(Vec3* dest, int have, const Vec3* candidates, int candidateCount, int wanted);

} // namespace amialgo
