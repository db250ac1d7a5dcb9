/*
 * Does the numeric work on points and small matrices, with all working data in the caller's arrays
 * or on the stack. Both running means share one ring routine. The sphere centre comes from three
 * linear equations solved with the 3x3 inverse, while the larger inverse works by elimination with
 * row exchanges. Point selection is greedy and repeats with a smaller spacing until enough points
 * fit.
 */
#include "AmiVector.h"

#include <cmath>

namespace amialgo {

double PointDistance(const Vec3& p, const Vec3& q)
{
    double dx = p[0] - q[0];
    double dy = p[1] - q[1];
    double dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

namespace {

// Until the ring wraps, the mean is over the values so far; afterwards the oldest value leaves the
// sum first. With window 2, pushing 4, 8, 6 gives 4, 6, 7. The window must stay the same while the
// ring holds values, because sum and index belong to that window.
double PushRing(uint32_t& full, double& sum, uint32_t& index, double* slots, double value, uint32_t window)
{
    if (full) sum -= slots[index];
    sum += value;
    slots[index] = value;
    if (index < window - 1) {
        ++index;
    } else {
        index = 0;
        full = 1;
    }
    return full ? sum / window : sum / index;
}

} // namespace

double MeanRingPush(MeanRing25& ring, double value, uint32_t window)
{
    return PushRing(ring.full, ring.sum, ring.index, ring.slots, value, window);
}

double MeanRingPush(MeanRingRef& ring, double value)
{
    return PushRing(ring.full, ring.sum, ring.index, ring.slots, value, ring.capacity);
}

// Divides the cofactors by the determinant. The output must be a separate array, since a[0] is
// still read after r[0] is written.
void Invert3x3(const double a[9], double r[9])
{
    double det = a[0] * a[4] * a[8] + a[1] * a[5] * a[6] + a[2] * a[3] * a[7] - a[0] * a[5] * a[7]
        - a[1] * a[3] * a[8] - a[2] * a[4] * a[6];
    if (det == 0) det = 1e-5;
    r[0] = (a[4] * a[8] - a[5] * a[7]) / det;
    r[1] = (a[2] * a[7] - a[1] * a[8]) / det;
    r[2] = (a[1] * a[5] - a[2] * a[4]) / det;
    r[3] = (a[5] * a[6] - a[3] * a[8]) / det;
    r[4] = (a[0] * a[8] - a[2] * a[6]) / det;
    r[5] = (a[2] * a[3] - a[0] * a[5]) / det;
    r[6] = (a[3] * a[7] - a[4] * a[6]) / det;
    r[7] = (a[1] * a[6] - a[0] * a[7]) / det;
    r[8] = (a[0] * a[4] - a[1] * a[3]) / det;
}

int InvertGaussJordan(int n, const double* in, double* out)
{
    constexpr int kMax = kGaussJordanStride;
    if (n < 1 || n > kMax) return 1;
    // Row and column 0 stay unused: the work arrays count from 1, while the caller's arrays count
    // from 0 with a stride of 6.
    double a[kMax + 1][kMax + 1];
    int pivot[kMax + 1];
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            a[i][j] = in[(i - 1) * kMax + (j - 1)];
            out[(i - 1) * kMax + (j - 1)] = 0;
        }
    }
    for (int s = 1; s <= n; ++s) {
        double best = 0;
        pivot[s] = s;
        for (int q = s; q <= n; ++q) {
            if (std::fabs(a[q][s]) > best) {
                best = std::fabs(a[q][s]);
                pivot[s] = q;
            }
        }
        // No usable pivot is left in this column. The output was zeroed while copying, so the
        // caller sees zeros.
        if (best == 0) return 1;
        if (pivot[s] != s) {
            for (int j = 1; j <= n; ++j) {
                double t = a[s][j];
                a[s][j] = a[pivot[s]][j];
                a[pivot[s]][j] = t;
            }
        }
        double c = 1 / a[s][s];
        // The inverse grows in the same array: the pivot column is replaced by the identity's
        // column before the row is scaled.
        a[s][s] = 1;
        for (int j = 1; j <= n; ++j)
            a[s][j] *= c;
        for (int q = 1; q <= n; ++q) {
            if (q == s) continue;
            double t = a[q][s];
            a[q][s] = 0;
            for (int j = 1; j <= n; ++j)
                a[q][j] -= t * a[s][j];
        }
    }
    // Row exchanges in the input become column exchanges in the inverse, and must be undone in
    // reverse order.
    for (int r = n; r >= 1; --r) {
        if (pivot[r] == r) continue;
        for (int i = 1; i <= n; ++i) {
            double t = a[i][r];
            a[i][r] = a[i][pivot[r]];
            a[i][pivot[r]] = t;
        }
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            out[(i - 1) * kMax + (j - 1)] = a[i][j];
    return 0;
}

void SphereCenter4(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, Vec3& centre)
{
    const Vec3* rows[3] = { &p1, &p2, &p3 };
    double m[9];
    double half[3];
    for (int i = 0; i < 3; ++i) {
        double x = (*rows[i])[0] - p4[0];
        double y = (*rows[i])[1] - p4[1];
        double z = (*rows[i])[2] - p4[2];
        m[i * 3] = x;
        m[i * 3 + 1] = y;
        m[i * 3 + 2] = z;
        // Equal distance from the centre to this point and to p4 gives d . (centre - p4) = |d|^2 /
        // 2. For d = (2, 0, 0) the right side is 2, so the centre lies 1 along x.
        half[i] = (x * x + y * y + z * z) / 2;
    }
    double inv[9];
    Invert3x3(m, inv);
    for (int i = 0; i < 3; ++i)
        centre[i] = p4[i] + (inv[i * 3] * half[0] + inv[i * 3 + 1] * half[1] + inv[i * 3 + 2] * half[2]);
}

int SelectSpreadPoints(Vec3* dest, int have, const Vec3* candidates, int candidateCount, int wanted)
{
    if (have + candidateCount < wanted) return have;
    double spacing = 300;
    for (;;) {
        // Each pass drops the picks of the pass before and keeps only the first `have` points.
        int taken = have;
        for (int c = 0; c < candidateCount && taken < wanted; ++c) {
            bool tooClose = false;
            for (int i = 0; i < taken && !tooClose; ++i)
                tooClose = PointDistance(candidates[c], dest[i]) < spacing;
            if (!tooClose) dest[taken++] = candidates[c];
        }
        if (taken >= wanted) return taken;
        // The steps shrink with the spacing and end at exactly 0, where no distance is too small,
        // so the loop ends given enough candidates.
        if (spacing >= 200)
            spacing -= 25;
        else if (spacing >= 100)
            spacing -= 10;
        else if (spacing >= 50)
            spacing -= 5;
        else
            spacing -= 1;
    }
}

} // namespace amialgo
