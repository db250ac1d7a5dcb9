// Detects raw magnetic counts far from mid-scale, the sign that the chip data
// in the parameter block no longer fits the chip.
#pragma once

#include "AmiRecords.h"

namespace amialgo {

int IsMagSaturated(const AmiRawSample& raw);
// As IsMagSaturated, and tells the chip-reload callback (when one is set).
int CheckMagSaturation(const AmiRawSample& raw);
int SetChipReloadCallback(AmiParamCallback callback);

} // namespace amialgo
