// The 17 MGS_* exports (C linkage and visibility from MagSensor.h): each calls one operation
// of the application object, which checks the arguments, and turns any exception into an
// error code.
#include "MagSensor.h"

#include "MagSensorApp.h"
#include "amidev.h"

#include <new>

namespace {

// Started at the first call (the platform's own statics in this library must exist
// first); ended when the library is unloaded.
struct LibraryInstance {
    CMagSensorApp app;
    LibraryInstance()
    {
        tiv::RegisterAmiDevice();
        app.InitInstance();
    }
    ~LibraryInstance() { app.ExitInstance(); }
};

LibraryInstance& Library()
{
    static LibraryInstance instance;
    return instance;
}

template <class F> int Guard(F&& call)
{
    try {
        return call(Library().app);
    } catch (const std::bad_alloc&) {
        return CMagSensorApp::kNoMemory;
    } catch (...) {
        return 1;
    }
}

} // namespace

// Sampling interval in ms; state 1 only (else 2).
int MGS_SetSampleTime(unsigned int ms)
{
    return Guard([&](CMagSensorApp& a) { return a.SetSampleTime(ms); });
}

// Ring capacity in records; state 1 only. Buffered records are dropped.
int MGS_SetRingBuffSize(int records)
{
    return Guard([&](CMagSensorApp& a) { return a.SetRingBuffSize(records); });
}

// Declination in 1/100 degree; state 1 only.
int MGS_SetMagDec(int declination)
{
    return Guard([&](CMagSensorApp& a) { return a.SetMagDec(declination); });
}

// Declination from a position in 1/100 degree; state 1 only.
int MGS_SetMagDecFromLocation(int latitude, int longitude)
{
    return Guard([&](CMagSensorApp& a) { return a.SetMagDecFromLocation(latitude, longitude); });
}

// Any state; the caller's int receives the value; null gives 1.
int MGS_GetSampleTime(unsigned int* ms)
{
    return Guard([&](CMagSensorApp& a) { return a.GetSampleTime(ms); });
}

int MGS_GetRingBuffSize(int* records)
{
    return Guard([&](CMagSensorApp& a) { return a.GetRingBuffSize(records); });
}

int MGS_GetMagDec(int* declination)
{
    return Guard([&](CMagSensorApp& a) { return a.GetMagDec(declination); });
}

// Orientation code; states 1 and 4; 1 for a refused code.
int MGS_SetDir(int code)
{
    return Guard([&](CMagSensorApp& a) { return a.SetDir(code); });
}

int MGS_GetDir(int* code)
{
    return Guard([&](CMagSensorApp& a) { return a.GetDir(code); });
}

// Mode 0 ring buffer, 1 callback, 2 on demand; state 1 only. The callback runs on the
// calling thread's message loop.
int MGS_StartSensor(int mode, MGS_DataCallback callback)
{
    return Guard([&](CMagSensorApp& a) { return a.StartSensor(mode, callback); });
}

int MGS_StopSensor()
{
    return Guard([&](CMagSensorApp& a) { return a.StopSensor(); });
}

int MGS_RestartSensor()
{
    return Guard([&](CMagSensorApp& a) { return a.RestartSensor(); });
}

int MGS_EndSensor()
{
    return Guard([&](CMagSensorApp& a) { return a.EndSensor(); });
}

// Any state; null gives 1.
int MGS_GetDataNum(int* count)
{
    return Guard([&](CMagSensorApp& a) { return a.GetDataNum(count); });
}

// records: the caller's room for *count records; null pointers give 1.
int MGS_GetData(CompassData* records, int* count)
{
    return Guard([&](CMagSensorApp& a) { return a.GetData(records, count); });
}

// State 1 only; the callback (not null) receives the stage codes 1, 0 and 3.
int MGS_CalibrationStart(MGS_CalibCallback callback)
{
    return Guard([&](CMagSensorApp& a) { return a.CalibrationStart(callback); });
}

int MGS_CalibrationCancel()
{
    return Guard([&](CMagSensorApp& a) { return a.CalibrationCancel(); });
}
