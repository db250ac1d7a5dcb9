/*
 * Tests the numeric helpers used by the estimators: running means, matrix inverses, the sphere
 * through four points and the choice of well-spread points. Inverses of random matrices are
 * compared with Eigen, while degenerate input is checked for the exact result that callers get in
 * place of an error. Random tests draw from the shared test seed, some with a small number added
 * so that they do not repeat each other's sequence.
 */
#include "AmiVector.h"

#include "TestSupport.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>

using namespace amialgo;

TEST(MeanRing, WindowOfTwentyFiveAveragesWhatItHoldsThenSlides)
{
    // Until 25 values are in, the mean is taken over those present, not over the full window:
    // after 1 and 2 it is 1.5.
    MeanRing25 ring {};
    double sum = 0;
    for (int i = 1; i <= 25; ++i) {
        sum += i;
        EXPECT_DOUBLE_EQ(MeanRingPush(ring, i, 25), sum / i) << "value " << i;
    }
    // The 26th value replaces the first.
    EXPECT_DOUBLE_EQ(MeanRingPush(ring, 26, 25), (sum - 1 + 26) / 25);
}

TEST(MeanRing, ExternalSlotsUseTheirCapacity)
{
    // The ring works on storage owned by the caller, which has to outlive it; the window is the
    // capacity of 10 given here.
    double slots[10] {};
    MeanRingRef ring { 0, 0, 0, slots, 10 };
    for (int i = 0; i < 10; ++i)
        MeanRingPush(ring, 1.0);
    // The eleventh value pushes out the first 1: (9 * 1 + 11) / 10 = 2.
    EXPECT_DOUBLE_EQ(MeanRingPush(ring, 11.0), 2.0);
}

TEST(Invert3x3, SingularMatrixIsDividedByTheSmallDeterminant)
{
    // The second row is twice the first, so the determinant is 0 and 1e-5 is used as the divisor
    // instead.
    const double a[9] = { 1, 2, 3, 2, 4, 6, 1, 0, 1 };
    double r[9];
    Invert3x3(a, r);
    // Adjugate entries (4, -2, 0) of the first row over 1e-5.
    EXPECT_DOUBLE_EQ(r[0], 4 / 1e-5);
    EXPECT_DOUBLE_EQ(r[1], -2 / 1e-5);
    EXPECT_DOUBLE_EQ(r[2], 0);
}

namespace {

// Off-diagonal entries stay within 100 and the diagonal is moved away from 0 by 100 * n, so a
// row's other entries cannot outweigh it. The sign of the shift is random, to cover negative
// pivots too.
Eigen::MatrixXd WellConditioned(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1, 1);
    Eigen::MatrixXd m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m(i, j) = u(rng) * 100;
    // Diagonal dominance keeps the condition number small.
    for (int i = 0; i < n; ++i)
        m(i, i) += (u(rng) < 0 ? -1 : 1) * 100.0 * n;
    return m;
}

} // namespace

TEST(Invert3x3, MatchesEigenOnRandomMatrices)
{
    std::mt19937 rng(tiv::test::Seed());
    for (int trial = 0; trial < 200; ++trial) {
        Eigen::MatrixXd m = WellConditioned(3, rng);
        double a[9], r[9];
        for (int i = 0; i < 9; ++i)
            a[i] = m(i / 3, i % 3);
        Invert3x3(a, r);
        Eigen::MatrixXd expected = m.inverse();
        // The tolerance scales with the largest entry of the inverse, since small entries carry
        // the rounding error of the large ones.
        for (int i = 0; i < 9; ++i)
            ASSERT_NEAR(r[i], expected(i / 3, i % 3), 1e-12 * expected.cwiseAbs().maxCoeff()) << trial;
    }
}

TEST(InvertGaussJordan, MatchesEigenForEverySize)
{
    std::mt19937 rng(tiv::test::Seed() + 1);
    for (int n = 1; n <= 6; ++n) {
        for (int trial = 0; trial < 50; ++trial) {
            Eigen::MatrixXd m = WellConditioned(n, rng);
            // Both arrays have a fixed row length of 6 whatever n is, so entry (i, j) sits at i *
            // 6 + j and the rest of the row goes unused.
            double in[36] {}, out[36];
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    in[i * 6 + j] = m(i, j);
            ASSERT_EQ(InvertGaussJordan(n, in, out), 0);
            Eigen::MatrixXd expected = m.inverse();
            double scale = expected.cwiseAbs().maxCoeff();
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    ASSERT_NEAR(out[i * 6 + j], expected(i, j), 1e-12 * scale)
                        << "n " << n << " trial " << trial;
        }
    }
}

TEST(InvertGaussJordan, ZeroColumnIsSingularAndLeavesZeros)
{
    // Column 3 is all zeros, so elimination finds no pivot there and the function returns 1.
    double in[36] {}, out[36];
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            in[i * 6 + j] = j == 3 ? 0 : 1 + i * 5 + j * j;
    // Filled with 7 beforehand, so the zeros found later must have been written by the call.
    for (double& v : out)
        v = 7;
    EXPECT_EQ(InvertGaussJordan(5, in, out), 1);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(out[i * 6 + j], 0);
}

TEST(InvertGaussJordan, EqualPivotCandidatesUseTheUpperRow)
{
    // Column 0 ties between rows 0 and 1; pivoting on row 1 would round differently.
    const double in[36] = { 7.0, 0.9, -3.7, 0, 0, 0, -7.0, 4.2, -0.3, 0, 0, 0, 0.2, 0.2, 0.8 };
    // Hexadecimal literals give the exact bits, and the comparison below has no tolerance:
    // choosing the other row would alter only the last digits, which a tolerance would hide.
    const double expected[9] = { 0x1.786d135492716p-4, -0x1.41649d3abbe91p-5, 0x1.a42d66fb08843p-2,
        0x1.30e213662ec03p-3, 0x1.5ce8d847a72d4p-3, 0x1.813b3ab4ddba7p-1, -0x1.ed189d1077f8cp-5,
        -0x1.0c8fb0f8f832fp-5, 0x1.eb2b84736780dp-1 };
    double out[36];
    ASSERT_EQ(InvertGaussJordan(3, in, out), 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[(i / 3) * 6 + i % 3], expected[i]) << i;
}

TEST(SphereCenter4, FindsTheCentreOfFourPointsOnASphere)
{
    // The centre has a different value and sign on its axes, so swapped components would fail.
    const Vec3 c { 10, -20, 5 };
    std::mt19937 rng(tiv::test::Seed() + 2);
    Vec3 p[4];
    for (Vec3& q : p) {
        Vec3 d = RandomDirection(rng);
        q = { c[0] + 300 * d[0], c[1] + 300 * d[1], c[2] + 300 * d[2] };
    }
    Vec3 found;
    SphereCenter4(p[0], p[1], p[2], p[3], found);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(found[k], c[k], 1e-6);
}

TEST(SphereCenter4, CoplanarPointsGiveAFarCentreNotAnError)
{
    Vec3 found;
    // All four points lie in the plane z = 7, so they leave the centre undetermined along z and
    // the result runs far out in that direction. A caller gets no failure signal and has to reject
    // such sets beforehand.
    SphereCenter4({ 300, 0, 7 }, { 0, 300, 7 }, { -250, -100, 7 }, { 50, -290, 7 }, found);
    EXPECT_TRUE(std::isfinite(found[0]) && std::isfinite(found[1]) && std::isfinite(found[2]));
    EXPECT_GT(std::fabs(found[2]), 1e6);
}

namespace {

// Points in rows of eight; the pattern repeats after 64, so a larger count would produce
// duplicates.
std::vector<Vec3> Grid(int count, double step)
{
    std::vector<Vec3> v;
    for (int i = 0; i < count; ++i)
        v.push_back({ step * (i % 8), step * ((i / 8) % 8), 0 });
    return v;
}

} // namespace

TEST(SelectSpreadPoints, ShrinksTheSpacingUntilEnoughPointsFit)
{
    // The first six entries are already chosen points, placed thousands of units away so that they
    // do not block any candidate.
    Vec3 dest[18];
    for (int i = 0; i < 6; ++i)
        dest[i] = { 5000.0 + 1000 * i, 0, 0 };
    // The grid is only 280 wide, so the starting spacing of 300 cannot yield the twelve points
    // still needed.
    std::vector<Vec3> candidates = Grid(60, 40);
    ASSERT_EQ(SelectSpreadPoints(dest, 6, candidates.data(), 60, 18), 18);
    double closest = 1e9;
    // Each added point is compared with all before it, the six given ones included.
    for (int i = 6; i < 18; ++i)
        for (int j = 0; j < i; ++j)
            closest = std::min(closest, PointDistance(dest[i], dest[j]));
    // The spacing shrank from 300 before twelve points of the 40-apart grid fitted.
    EXPECT_GE(closest, 80);
}

TEST(SelectSpreadPoints, TooFewCandidatesReturnsAtOnce)
{
    Vec3 dest[18] {};
    dest[6] = { 1, 2, 3 };
    // Eleven candidates cannot fill twelve places, even though their spacing of 400 would be wide
    // enough. The count stays 6 and the marker in dest[6] shows that nothing was written.
    std::vector<Vec3> candidates = Grid(11, 400);
    EXPECT_EQ(SelectSpreadPoints(dest, 6, candidates.data(), 11, 18), 6);
    EXPECT_EQ(dest[6], (Vec3 { 1, 2, 3 }));
}
