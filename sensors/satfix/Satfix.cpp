#include "Satfix.h"

#include "GpsComPort.h"
#include "LogFile.h"

#include "afxwin.h"
#include "readoption.h"
#include "wincomm.h"

namespace {

class CSatfixApp : public CWinApp {
public:
    CSatfixApp()
        : CWinApp(u"Satfix")
    {
    }

    CGpsComPort m_gps;
    CLogFile m_log; // never enabled: the library writes no log
};

// Made at the first call rather than at load, so that it is destroyed before the
// platform's own statics in this library: a host that exits or unloads with the receiver
// still running then has its port closed while the handle tables still exist.
CSatfixApp& App()
{
    static CSatfixApp app;
    return app;
}

// No exception leaves an export: it becomes the export's failure code.
template <class F> int Guard(int failure, F&& call)
{
    try {
        return call(App());
    } catch (...) {
        return failure;
    }
}

} // namespace

extern "C" {

int GPP_StartGPS()
{
    return Guard(kSatfixPortNotOpened, [](CSatfixApp& app) {
        RegisterGpsDevices(); // not at load: the file layer may not be set up by then
        RegOptionOpen();
        int mode = GetGPSInitialMode();
        RegOptionClose();
        if (mode == 0) return int { kSatfixGpsDisabled };
        int power = app.m_gps.SetPower(1);
        if (power != 0) return power;
        if (!app.m_gps.Start()) return int { kSatfixPortNotOpened };
        return int { kSatfixOk };
    });
}

int GPP_EndGPS()
{
    return Guard(kSatfixFailed, [](CSatfixApp& app) {
        RegisterGpsDevices();
        app.m_gps.Stop();
        app.m_gps.SetPower(0);
        return int { kSatfixOk };
    });
}

int GPP_InitLocation(double latitude, double longitude)
{
    return Guard(kSatfixFailed, [&](CSatfixApp& app) {
        app.m_gps.SetLocation(latitude, longitude);
        return int { kSatfixOk };
    });
}

int GPP_GetData(GpsData* data)
{
    if (!data) return kSatfixFailed;
    return Guard(kSatfixFailed,
        [&](CSatfixApp& app) { return int { app.m_gps.GetData(data) ? kSatfixOk : kSatfixNoNewData }; });
}

} // extern "C"
