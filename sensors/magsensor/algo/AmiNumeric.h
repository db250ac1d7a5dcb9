// Small numeric helpers shared by the compass algorithm's stages.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace amialgo {

using Vec3 = std::array<double, 3>;

constexpr double kPi = 3.141592653589793;

inline double ToDegrees(double radians)
{
    return radians / kPi * 180;
}
inline double ToRadians(double degrees)
{
    return degrees / 180 * kPi;
}

// Length of v, the squares summed x, y, z.
inline double Magnitude(const Vec3& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// v limited to -1..1 before asin or acos: rounding may push a sine a hair past it.
inline double ClampUnit(double v)
{
    return v > 1 ? 1 : (v < -1 ? -1 : v);
}

// Truncation toward zero as the device's run time does it: saturates at the
// 32-bit limits and maps NaN to 0, so no value is undefined.
inline int32_t TruncToInt32(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A 16-bit store of a truncated value keeps the low 16 bits.
inline int16_t TruncToInt16(double v)
{
    return static_cast<int16_t>(TruncToInt32(v));
}

} // namespace amialgo
