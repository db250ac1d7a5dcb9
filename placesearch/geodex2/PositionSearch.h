// Searches by position: the nearest address record, the nearest establishment, and the
// establishments within a range.
#pragma once

#include "ResultCode.h"
#include "ResultLists.h"
#include "geodex2.h"

#include <cstdint>
#include <optional>

namespace geodex {

// Degrees to micro-degrees, truncated toward zero to 32 bits (a negative value wraps);
// nothing for a value that is not finite or does not fit.
std::optional<std::uint32_t> ToMicroDegrees(double degrees);

Code AddressSearch(double latitude, double longitude, GeodexResult* result);
Code EstabByPos(double latitude, double longitude, GeodexResult* result);
Code EstabsByPosAndRange(double latitude, double longitude, std::uint32_t range, GeodexResult3* list);

} // namespace geodex
