// Offset estimation driver: decides per sample whether to start or restart a
// learning run and in which mode (0 and 1: four-point estimator, 2: extreme
// points), runs it, and hands the block with the learned offset to the host.
#pragma once

#include "AmiRecords.h"

#include <cstdint>

namespace amialgo {

// Returns 0 when the run was started, 1 when one is already active.
int StartEstimation(uint8_t mode);
int RestartEstimation(uint8_t mode);
// Temperature average and count 0, remembered grade 3, no run, store zero.
void ResetEstimationDriver();
// One sample after its quality grade has been computed.
void EstimationStep(const AmiRawSample& raw, uint8_t grade);

} // namespace amialgo
