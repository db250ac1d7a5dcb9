// Distances between positions in micro-degrees, as the position searches measure them: a
// flat projection with a cosine factor from a table of 900 tenth-degree steps.
#pragma once

#include <cstdint>

namespace geodex {

// cos(k / 10 degrees) for k = 0 .. 899.
double CosineTableEntry(int k);

// The factor for a mean latitude in radians: 0 below 0 and from pi/2 on.
double CosineFactor(double meanLatitude);

// dx^2 + dy^2 in square metres; positions are signed micro-degrees.
double SquaredMetres(std::int32_t lat1, std::int32_t lon1, std::int32_t lat2, std::int32_t lon2);

// A non-negative double truncated to 32 bits, held at 0xFFFFFFFF above that.
std::uint32_t TruncateToU32(double value);

inline std::uint32_t SquaredDistance(
    std::int32_t lat1, std::int32_t lon1, std::int32_t lat2, std::int32_t lon2)
{
    return TruncateToU32(SquaredMetres(lat1, lon1, lat2, lon2));
}

// Metres, truncated.
std::uint32_t Distance(std::int32_t lat1, std::int32_t lon1, std::int32_t lat2, std::int32_t lon2);

} // namespace geodex
