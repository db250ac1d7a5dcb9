// Results of the road network's operations: HRESULT-style codes and VARIANT_BOOL flags.
#pragma once

#include <cstdint>

namespace mapresult {

constexpr int kOk = 0; // S_OK
constexpr int kNothing = 1; // S_FALSE: done, nothing found
constexpr int kPointer = static_cast<int>(0x80004003u); // E_POINTER: a missing output
constexpr int kFail = static_cast<int>(0x80004005u); // E_FAIL: data not found or not loaded

} // namespace mapresult

// A yes/no value in or out: -1 true, 0 false.
using VariantBool = std::int16_t;
constexpr VariantBool kVariantTrue = -1;
constexpr VariantBool kVariantFalse = 0;
