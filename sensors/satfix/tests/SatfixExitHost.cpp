// A host that ends with Satfix loaded and the receiver running: it loads the library by file
// name, starts the receiver, waits for a fix and returns from main without ending the
// receiver or unloading the library.
#include "Satfix.h"

#include "winmodule.h"
#include "winuser.h"

#include <cstdio>

int main()
{
    HMODULE module = LoadLibraryW(u"Satfix.dll");
    if (!module) return 2;
    auto start = reinterpret_cast<GPP_StartGPSProc>(GetProcAddress(module, "GPP_StartGPS"));
    auto getData = reinterpret_cast<GPP_GetDataProc>(GetProcAddress(module, "GPP_GetData"));
    if (!start || !getData || start() != 0) return 3;
    GpsData record {};
    for (int i = 0; i < 200 && record.fixQuality == 0; ++i) {
        Sleep(50);
        getData(&record);
    }
    std::printf("fix: %d\n", record.fixQuality);
    return 0;
}
