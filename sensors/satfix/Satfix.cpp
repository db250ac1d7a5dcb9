#include "Satfix.h"

#include "GpsComPort.h"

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
};

CSatfixApp theApp;

} // namespace

extern "C" {

int GPP_StartGPS()
{
    RegisterGpsDevices(); // not at load: the file layer may not be set up by then
    RegOptionOpen();
    int mode = GetGPSInitialMode();
    RegOptionClose();
    if (mode == 0) return kSatfixGpsDisabled;
    int power = theApp.m_gps.SetPower(1);
    if (power != 0) return power;
    if (!theApp.m_gps.Start()) return kSatfixPortNotOpened;
    return kSatfixOk;
}

int GPP_EndGPS()
{
    RegisterGpsDevices();
    theApp.m_gps.Stop();
    theApp.m_gps.SetPower(0);
    return kSatfixOk;
}

int GPP_InitLocation(double latitude, double longitude)
{
    theApp.m_gps.SetLocation(latitude, longitude);
    return kSatfixOk;
}

int GPP_GetData(GpsData* data)
{
    theApp.m_gps.GetData(data);
    return kSatfixOk;
}

} // extern "C"
