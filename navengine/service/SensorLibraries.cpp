/*
 * Loads the two sensor DLLs at run time and fills a table of function pointers for each. A loader
 * empties its table, loads its library, binds the names one by one and hands the module to the
 * caller, who keeps it. A null module means a table of nulls, but a loaded one may still lack
 * single names, so each pointer has to be tested before it is called.
 */
#include "SensorLibraries.h"

#include "winmodule.h"

namespace nve {

namespace {

// T comes from the slot, and the cast checks nothing: the declared type must match the DLL's
// function.
template <class T> void Bind(HMODULE module, T& slot, const char* name)
{
    slot = reinterpret_cast<T>(GetProcAddress(module, name));
}

} // namespace

HMODULE LoadMagSensor(MagSensorEntryPoints& e)
{
    e = {};
    HMODULE m = LoadLibraryW(u"MagSensor.dll");
    if (!m) return nullptr;
    Bind(m, e.SetSampleTime, "MGS_SetSampleTime");
    Bind(m, e.SetRingBuffSize, "MGS_SetRingBuffSize");
    Bind(m, e.SetMagDec, "MGS_SetMagDec");
    Bind(m, e.SetMagDecFromLocation, "MGS_SetMagDecFromLocation");
    Bind(m, e.GetSampleTime, "MGS_GetSampleTime");
    Bind(m, e.GetRingBuffSize, "MGS_GetRingBuffSize");
    Bind(m, e.GetMagDec, "MGS_GetMagDec");
    Bind(m, e.SetDir, "MGS_SetDir");
    Bind(m, e.GetDir, "MGS_GetDir");
    Bind(m, e.StartSensor, "MGS_StartSensor");
    Bind(m, e.StopSensor, "MGS_StopSensor");
    Bind(m, e.RestartSensor, "MGS_RestartSensor");
    Bind(m, e.EndSensor, "MGS_EndSensor");
    Bind(m, e.GetDataNum, "MGS_GetDataNum");
    Bind(m, e.GetData, "MGS_GetData");
    Bind(m, e.CalibrationStart, "MGS_CalibrationStart");
    Bind(m, e.CalibrationCancel, "MGS_CalibrationCancel");
    return m;
}

HMODULE LoadSatfix(SatfixEntryPoints& e)
{
    e = {};
    HMODULE m = LoadLibraryW(u"Satfix.dll");
    if (!m) return nullptr;
    Bind(m, e.InitLocation, "GPP_InitLocation");
    Bind(m, e.StartGPS, "GPP_StartGPS");
    Bind(m, e.EndGPS, "GPP_EndGPS");
    Bind(m, e.GetData, "GPP_GetData");
    return m;
}

} // namespace nve
