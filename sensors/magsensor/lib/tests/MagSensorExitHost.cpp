// A host that ends with MagSensor loaded and sampling: it loads the library by file name,
// starts the sensor in callback mode, takes a few records on its message loop and returns
// from main without ending the sensor or unloading the library.
#include "MagSensor.h"

#include "winmodule.h"
#include "winuser.h"

#include <cstdio>

namespace {

int g_records = 0;

void OnRecord(CompassData*)
{
    ++g_records;
}

} // namespace

int main()
{
    HMODULE module = LoadLibraryW(u"MagSensor.dll");
    if (!module) return 2;
    auto setSampleTime = reinterpret_cast<MGS_SetSampleTimeProc>(GetProcAddress(module, "MGS_SetSampleTime"));
    auto start = reinterpret_cast<MGS_StartSensorProc>(GetProcAddress(module, "MGS_StartSensor"));
    if (!setSampleTime || !start || setSampleTime(20) != 0 || start(1, &OnRecord) != 0) return 3;
    MSG msg;
    while (g_records < 3 && GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    std::printf("records: %d\n", g_records);
    return 0;
}
