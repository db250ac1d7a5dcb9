// Guided measurement run: collects extreme field points over a window of
// samples, fits them as an ellipsoid and reports the fitted sensitivities.
#pragma once

#include "AmiState.h"

namespace amialgo {

bool MeasurementActive();
void MeasurementStep();
int StartMeasurement(AmiMeasureCallback callback);
int AbortMeasurement();
int FinishMeasurement();

} // namespace amialgo
