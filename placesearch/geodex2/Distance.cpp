/*
 * Measures how far apart two positions are on a flat projection. Both go to radians, the mean
 * latitude selects a cosine that shrinks the east-west part, and the two parts use separate earth
 * radii.
 */
#include "Distance.h"

#include <array>
#include <cmath>

namespace geodex {

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kDegreesToRadians = kPi / 180;
constexpr double kEastWestRadius = 6377397;
constexpr double kNorthSouthRadius = 6356079;
constexpr int kCosineSteps = 900;

const std::array<double, kCosineSteps>& CosineTable()
{
    static const std::array<double, kCosineSteps> table = [] {
        std::array<double, kCosineSteps> t {};
        for (int k = 0; k < kCosineSteps; ++k)
            t[k] = std::cos(k * kPi / 1800.0);
        return t;
    }();
    return table;
}

double Radians(std::int32_t micro)
{
    return micro * 0.000001 * kDegreesToRadians;
}

} // namespace

double CosineTableEntry(int k)
{
    return CosineTable()[k];
}

double CosineFactor(double meanLatitude)
{
    // The negated test also sends NaN to 0, which keeps it out of the integer cast below.
    if (!(meanLatitude >= 0) || meanLatitude >= 1.570796326795) return 0;
    // A mean latitude of 35.68 degrees gives 356.8, so entry 356, the cosine of 35.6 degrees. The
    // clamp covers a value just under pi/2 that rounds up to 900.
    int k = static_cast<int>(meanLatitude * 1800 / kPi);
    return CosineTable()[k < kCosineSteps ? k : kCosineSteps - 1];
}

double SquaredMetres(std::int32_t lat1, std::int32_t lon1, std::int32_t lat2, std::int32_t lon2)
{
    double la1 = Radians(lat1);
    double la2 = Radians(lat2);
    double c = CosineFactor((la1 + la2) / 2);
    double dx = (Radians(lon1) - Radians(lon2)) * c * kEastWestRadius;
    double dy = (la1 - la2) * kNorthSouthRadius;
    return dx * dx + dy * dy;
}

std::uint32_t TruncateToU32(double value)
{
    // NaN becomes 0 here too; converting an out-of-range double to an integer is undefined.
    if (!(value >= 0)) return 0;
    return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

std::uint32_t Distance(std::int32_t lat1, std::int32_t lon1, std::int32_t lat2, std::int32_t lon2)
{
    return TruncateToU32(std::sqrt(SquaredMetres(lat1, lon1, lat2, lon2)));
}

} // namespace geodex
