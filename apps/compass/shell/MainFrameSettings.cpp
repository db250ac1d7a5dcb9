// The settings load: the engine's values the navigator keeps, then its own keys.
#include "MainFrame.h"

#include "codepage.h"

#include <cstring>

namespace {

// The engine's buffers, in bytes.
constexpr std::size_t kSensorNameBytes = 10;
constexpr std::size_t kAddressBytes = 1024;
// The phone's address is kept to this many characters.
constexpr std::size_t kPhoneAddressChars = 256;

int CompassSourceOf(const char* sensor)
{
    if (std::strcmp(sensor, "GPS_DATA") == 0) return 99;
    if (std::strcmp(sensor, "ONHAND") == 0) return 2;
    if (std::strcmp(sensor, "AMI603SD") == 0) return 0;
    return 1;
}

} // namespace

void CMainFrame::LoadSettings()
{
    const CEscapedIniFile ini(SettingsFilePath());
    char sensor[kSensorNameBytes] = {};
    NVE_GetUseSensor(sensor);
    CompassSource = CompassSourceOf(sensor);
    NVE_GetUseGPS(&GpsSource);
    char address[kAddressBytes] = {};
    NVE_GetiPhone3GSIP(address);
    PhoneAddress = CString(MbToWide(address, CP_ACP).substr(0, kPhoneAddressChars));
    NVE_GetWalkSpeed(&WalkSpeed);
    NVE_GetWalkStride(&WalkStride);
    NVE_VW_GetWalkSpeed(&VirtualWalkSpeed);
    StepSpeeds();
    ReadSettingsFile(ini);
    LoadWebServiceSettings();
    NVE_SetUseHighWay(RouteSettings.UseHighway);
}
