/*
 * Tests the fit of an axis-aligned ellipsoid by sampling points from one with known centre and
 * semi-axes and comparing the result. Exact points check the accuracy, while small, one-sided and
 * flat point sets check when a fit is refused or replaced by a neutral result. The measures of
 * radius spread, coverage and smallest diameter get their own hand-computed cases. A final test
 * repeats noisy fits against a separate solver, so an error in the fit cannot hide behind its own
 * formulas.
 */
#include "AmiEllipsoid.h"

#include "TestSupport.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>

using namespace amialgo;

namespace {

struct Ellipsoid {
    Vec3 centre;
    Vec3 semi;

    // Maps a unit direction to a surface point by stretching each component with its semi-axis; a
    // d of another length would miss the surface.
    Vec3 At(const Vec3& d) const
    {
        return { centre[0] + semi[0] * d[0], centre[1] + semi[1] * d[1], centre[2] + semi[2] * d[2] };
    }
};

// Axis ends first, then twelve directions drawn by pick.
template <typename Pick> void Points(const Ellipsoid& e, Pick pick, Vec3* out)
{
    // Opposite ends sit next to each other, the same pairing by index that the MinAxisDiameter
    // test uses.
    const Vec3 ends[6] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
    for (int i = 0; i < 6; ++i)
        out[i] = e.At(ends[i]);
    for (int i = 6; i < kEllipsoidPoints; ++i)
        out[i] = e.At(pick(i));
}

void ExpectVecNear(const Vec3& a, const Vec3& b, double tolerance)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tolerance) << "axis " << k;
}

} // namespace

TEST(Ellipsoid, ExactPointsAreFittedAndAccepted)
{
    std::mt19937 rng(tiv::test::Seed());
    const Ellipsoid e { { 40, -60, 25 }, { 300, 330, 270 } };
    Vec3 p[kEllipsoidPoints];
    Points(
        e, [&](int) { return RandomDirection(rng); }, p);
    Vec3 centre, semi;
    EXPECT_EQ(FitAndCheckEllipsoid(p, centre, semi), 0);
    ExpectVecNear(centre, e.centre, 1e-6);
    ExpectVecNear(semi, e.semi, 1e-6);
    // Exact points lie on the fitted surface, so their radii agree once the semi-axes are taken
    // into account.
    EXPECT_NEAR(RadiusSpread(p, centre, semi), 0, 1e-9);
    EXPECT_GT(SphereCoverage(p, centre, semi), 0.3);
}

TEST(Ellipsoid, SmallRadiusIsRejected)
{
    // Adding a different number to the seed gives each test its own sequence of points.
    std::mt19937 rng(tiv::test::Seed() + 1);
    const Ellipsoid e { { 40, -60, 25 }, { 150, 160, 140 } };
    Vec3 p[kEllipsoidPoints], centre, semi;
    Points(
        e, [&](int) { return RandomDirection(rng); }, p);
    EXPECT_EQ(FitAndCheckEllipsoid(p, centre, semi), kEllipsoidRejected);
    // A rejected fit still fills in centre and semi-axes, so the refusal here is due to the size
    // and not to a failed solution.
    ExpectVecNear(semi, e.semi, 1e-6);
}

TEST(Ellipsoid, OneEighthOfTheSphereFitsButCoversTooLittle)
{
    std::mt19937 rng(tiv::test::Seed() + 2);
    const Ellipsoid e { { 40, -60, 25 }, { 300, 330, 270 } };
    Vec3 p[kEllipsoidPoints];
    // All points, the axis "ends" included, in the first octant.
    for (Vec3& q : p) {
        Vec3 d = RandomDirection(rng);
        q = e.At({ std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2]) });
    }
    Vec3 centre, semi;
    EXPECT_EQ(FitAndCheckEllipsoid(p, centre, semi), kEllipsoidRejected);
    // The tolerance is wider than for points all around, because a one-sided patch pins the centre
    // down less firmly.
    ExpectVecNear(centre, e.centre, 1e-4);
    // About a tenth of the longitude-latitude rectangle, far below the 0.3 needed.
    EXPECT_LT(SphereCoverage(p, centre, semi), 0.15);
}

TEST(Ellipsoid, FlatPointsFallBackToTheNeutralResult)
{
    Vec3 p[kEllipsoidPoints];
    // Every point has z = 12, so the set holds nothing from which a z centre or semi-axis could be
    // found.
    for (int i = 0; i < kEllipsoidPoints; ++i)
        p[i] = { 300 * std::cos(i * 0.35), 300 * std::sin(i * 0.35), 12 };
    Vec3 centre, semi;
    FitAxisEllipsoid(p, kEllipsoidPoints, centre, semi);
    EXPECT_EQ(centre, (Vec3 { 0, 0, 0 }));
    EXPECT_EQ(semi, (Vec3 { 500, 500, 500 }));
}

TEST(Ellipsoid, RadiusSpreadIsRangeOverMean)
{
    Vec3 p[kEllipsoidPoints];
    double sum = 0;
    for (int i = 0; i < kEllipsoidPoints; ++i) {
        double r = 1000 + 40.0 * i / (kEllipsoidPoints - 1);
        sum += r;
        p[i] = { r * std::cos(i * 0.4), r * std::sin(i * 0.4), 0 };
    }
    // The radii rise evenly from 1000 to 1040 with a mean of 1020, so the spread is 40 / 1020,
    // about 0.039.
    EXPECT_NEAR(RadiusSpread(p, { 0, 0, 0 }, { 1000, 1000, 1000 }), 40 / (sum / kEllipsoidPoints), 1e-12);
}

TEST(Ellipsoid, MinAxisDiameterTakesTheSmallestPair)
{
    Vec3 p[kEllipsoidPoints] {};
    p[0] = { 300, 0, 0 };
    p[1] = { -300, 0, 0 };
    p[2] = { 0, 250, 0 };
    p[3] = { 0, -250, 0 };
    p[4] = { 0, 0, 280 };
    p[5] = { 0, 0, -280 };
    // The pairs are 600, 500 and 560 apart; the y pair is the smallest.
    EXPECT_DOUBLE_EQ(MinAxisDiameter(p), 500);
}

// The least-squares fit against Eigen's QR solver of the same model on noisy points.
TEST(Ellipsoid, FitMatchesAnIndependentSolver)
{
    std::mt19937 rng(tiv::test::Seed() + 3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::normal_distribution<double> noise(0, 2);
    for (int trial = 0; trial < 50; ++trial) {
        // Centres lie within 200 of zero on each axis and semi-axes between 250 and 450, so each
        // trial has a different but well-formed shape.
        const Ellipsoid e { { 200 * u(rng), 200 * u(rng), 200 * u(rng) },
            { 350 + 100 * u(rng), 350 + 100 * u(rng), 350 + 100 * u(rng) } };
        Vec3 p[kEllipsoidPoints];
        Points(
            e, [&](int) { return RandomDirection(rng); }, p);
        for (Vec3& q : p)
            for (double& v : q)
                v += noise(rng);

        Vec3 centre, semi;
        FitAxisEllipsoid(p, kEllipsoidPoints, centre, semi);

        Eigen::Vector3d mid;
        for (int k = 0; k < 3; ++k) {
            double lo = p[0][k], hi = p[0][k];
            for (const Vec3& q : p) {
                lo = std::min(lo, q[k]);
                hi = std::max(hi, q[k]);
            }
            mid[k] = (lo + hi) / 2;
        }
        // Taking the last point as origin puts the origin on the surface, which removes the
        // constant term from the equation. Its own row would be all zeros, so only the other 17
        // points are used.
        Eigen::Vector3d last(p[17][0] - mid[0], p[17][1] - mid[1], p[17][2] - mid[2]);
        Eigen::MatrixXd a(17, 5);
        Eigen::VectorXd b(17);
        for (int i = 0; i < 17; ++i) {
            Eigen::Vector3d d = Eigen::Vector3d(p[i][0], p[i][1], p[i][2]) - mid - last;
            // The model is x^2 = s0 x + s1 y + s2 z + s3 y^2 + s4 z^2, where s3 is minus the
            // squared ratio of the x to the y semi-axis, and s4 the same for z.
            a.row(i) << d.x(), d.y(), d.z(), d.y() * d.y(), d.z() * d.z();
            b[i] = d.x() * d.x();
        }
        Eigen::VectorXd s = a.colPivHouseholderQr().solve(b);
        // Both square coefficients must be negative for an ellipsoid; otherwise the square roots
        // below have no real value.
        ASSERT_LT(s[3], 0);
        ASSERT_LT(s[4], 0);
        // Completing the squares gives the centre relative to the last point: s0 / 2 for x and -s1
        // / (2 s3) for y. Adding last and then mid returns it to the original coordinates.
        Eigen::Vector3d c(last.x() + s[0] / 2, last.y() - s[1] / (2 * s[3]), last.z() - s[2] / (2 * s[4]));
        c += mid;
        // The origin is on the surface, so the squared x semi-axis is the sum of the squared
        // centre offsets, each weighted by its axis ratio. The other semi-axes follow by dividing
        // by the ratios.
        double rx = std::sqrt(s[0] * s[0] / 4 - s[1] * s[1] / (4 * s[3]) - s[2] * s[2] / (4 * s[4]));
        ExpectVecNear(centre, { c.x(), c.y(), c.z() }, 1e-6);
        ExpectVecNear(semi, { rx, rx / std::sqrt(-s[3]), rx / std::sqrt(-s[4]) }, 1e-6);
        // And it lands near the ellipsoid the noisy points came from.
        ExpectVecNear(centre, e.centre, 10);
    }
}
