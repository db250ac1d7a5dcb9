// The two sensor libraries the engine loads by file name, and their entry points bound by
// name. A missing library or name leaves a null pointer; the engine's operations that need
// it answer their own codes.
#pragma once

#include "MagSensor.h"
#include "Satfix.h"

#include "windows.h"

namespace nve {

struct MagSensorEntryPoints {
    MGS_SetSampleTimeProc SetSampleTime = nullptr;
    MGS_SetRingBuffSizeProc SetRingBuffSize = nullptr;
    MGS_SetMagDecProc SetMagDec = nullptr;
    MGS_SetMagDecFromLocationProc SetMagDecFromLocation = nullptr;
    MGS_GetSampleTimeProc GetSampleTime = nullptr;
    MGS_GetRingBuffSizeProc GetRingBuffSize = nullptr;
    MGS_GetMagDecProc GetMagDec = nullptr;
    MGS_SetDirProc SetDir = nullptr;
    MGS_GetDirProc GetDir = nullptr;
    MGS_StartSensorProc StartSensor = nullptr;
    MGS_StopSensorProc StopSensor = nullptr;
    MGS_RestartSensorProc RestartSensor = nullptr;
    MGS_EndSensorProc EndSensor = nullptr;
    MGS_GetDataNumProc GetDataNum = nullptr;
    MGS_GetDataProc GetData = nullptr;
    MGS_CalibrationStartProc CalibrationStart = nullptr;
    MGS_CalibrationCancelProc CalibrationCancel = nullptr;
};

struct SatfixEntryPoints {
    GPP_InitLocationProc InitLocation = nullptr;
    GPP_StartGPSProc StartGPS = nullptr;
    GPP_EndGPSProc EndGPS = nullptr;
    GPP_GetDataProc GetData = nullptr;
};

// "MagSensor.dll" from the program folder with its 17 entry points; null when missing.
HMODULE LoadMagSensor(MagSensorEntryPoints& entries);
// "Satfix.dll" with its 4 entry points; null when missing.
HMODULE LoadSatfix(SatfixEntryPoints& entries);

} // namespace nve
