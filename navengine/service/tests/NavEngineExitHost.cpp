// A program that ends with NavEngine's sensors running: it starts them with the phone
// ("phone") or the compass chip ("compass") as heading source and the GPS library as GPS,
// takes three records on its message loop and returns from main without ending them.
#include "NavEngine.h"

#include "winuser.h"

#include <cstdio>
#include <cstring>

namespace {

int g_records = 0;

void OnNavData(NavData*)
{
    ++g_records;
}

} // namespace

int main(int argc, char** argv)
{
    const bool phone = argc > 1 && std::strcmp(argv[1], "phone") == 0;
    if (NVE_SetUseSensor(phone ? "IPHONE3GS" : "ONHAND") != 0 || NVE_SetUseGPS(2) != 0) return 2;
    int started = NVE_StartSensor(&OnNavData);
    if (started != 0 && started != 82) return 3;
    MSG msg;
    while (g_records < 3 && GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    std::printf("records: %d\n", g_records);
    return 0;
}
