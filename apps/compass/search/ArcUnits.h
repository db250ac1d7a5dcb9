// Positions as the spot database and the landmark table keep them: whole milliseconds of arc
// (degrees x 3,600,000, cut toward zero); and distances in whole metres.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline constexpr double kMillisecondsPerDegree = 3600000.0;

// Degrees to whole milliseconds of arc; a value outside 32 bits is held at the nearest bound
// and a value that is not a number gives 0, where a plain conversion would be undefined.
inline int32_t MillisecondsOfArc(double degrees)
{
    const double ms = std::trunc(degrees * kMillisecondsPerDegree);
    if (std::isnan(ms)) return 0;
    if (ms <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (ms >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(ms);
}

inline double DegreesOfArc(int64_t milliseconds)
{
    return static_cast<double>(milliseconds) * (1.0 / kMillisecondsPerDegree);
}

// Whole metres, cut toward zero and held within int for a distance that is not a number or
// beyond the Earth.
inline int WholeMetres(double metres)
{
    if (!(metres >= 0)) return 0;
    return metres < 2e9 ? static_cast<int>(metres) : 2000000000;
}
