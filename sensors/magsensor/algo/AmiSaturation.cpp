/*
 * Compares each magnetic count of a raw sample with mid-scale 2048 and, past 1800 counts, hands
 * the parameter block to a registered callback.
 */
#include "AmiSaturation.h"

#include "AmiState.h"

#include <cmath>

namespace amialgo {

namespace {

constexpr int kMidScale = 2048;
constexpr double kLimit = 1800;

} // namespace

int IsMagSaturated(const AmiRawSample& raw)
{
    int saturated = 0;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(static_cast<double>(raw.mag[k] - kMidScale)) > kLimit) saturated = 1;
    }
    return saturated;
}

int CheckMagSaturation(const AmiRawSample& raw)
{
    if (!IsMagSaturated(raw)) return 0;
    if (AmiParamCallback callback = Module().chipReloadCallback) {
        // The callback gets a local copy, so writes through its pointer leave the module's block
        // unchanged.
        AmiParam copy = Module().param;
        callback(&copy);
    }
    return 1;
}

int SetChipReloadCallback(AmiParamCallback callback)
{
    if (!callback) return 1;
    Module().chipReloadCallback = callback;
    return 0;
}

} // namespace amialgo
