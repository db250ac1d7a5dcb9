// The engine calls whose answers the simulated devices cannot give: an external compass that
// starts, a sensor or GPS type that is not there. The navigator makes these calls through
// here; they are the engine's own functions unless a test puts its answers in their place.
// Every other engine call goes to the engine directly.
#pragma once

#include "NavEngine.h"

#include <functional>

struct EngineSeam {
    std::function<int(NavDataCallback)> StartSensor = NVE_StartSensor;
    std::function<int(const char*)> GetSensorAvailable = NVE_GetSensorAvailable;
    std::function<int(int)> GetGPSAvailable = NVE_GetGPSAvailable;
    // The external compass's calibration kinds 0 to 2 are answered here in tests.
    std::function<int(int, CalibrationCallback)> CalibrationStart = NVE_CalibrationStart;
};

// The calls in use; a test sets an entry and puts the engine's back (ResetEngineSeam).
EngineSeam& Engine();
void ResetEngineSeam();
