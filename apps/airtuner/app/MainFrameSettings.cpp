// airtuner.ini and the Bluetooth device name in the device's shared settings file. The member's
// mail address and password are kept only in protected form.
#include "EscapingIniFile.h"
#include "MainFrame.h"
#include "PasswordProtection.h"
#include "ProgramFilePath.h"
#include "ServiceText.h"

namespace {

constexpr const char16_t* kSettingsName = u"airtuner.ini";
constexpr const char16_t* kDeviceSettings = u"\\windows\\WKS_DLL.ini";
constexpr const char16_t* kSetting = u"SETTING";
constexpr const char16_t* kGps = u"GPS_SETTINGS";
constexpr const char16_t* kService = u"SERVICE";
constexpr const char16_t* kCompass = u"COMPASS_SETTINGS";
constexpr const char16_t* kDefaultSaveDir = u"\\flashdisk\\download";
constexpr int kDefaultVolume = 8;
constexpr int kInitAreaNotSet = 100;

// The service's addresses, application name and key file: the service's own values unless the
// file names others.
constexpr const char16_t* kDefaultApiBase = u"https://";
constexpr const char16_t* kDefaultStaticBase = u"http://";
constexpr const char16_t* kDefaultLogBase = u"http://";
constexpr const char16_t* kDefaultAppName = u"xKovalin";
constexpr const char16_t* kDefaultKeyFile = u"\\flashdisk\\program\\k20120323_110128_aKovalin.jpg";

// A stored login value: the protected form, or the older one (Base64 of the UTF-16 text,
// twice). A value that does not open reads as empty.
CString OpenStoredValue(const CString& stored)
{
    if (stored.IsEmpty()) return CString();
    if (IsProtectedPassword(stored)) return UnprotectPassword(stored);
    return CRadioFrame::DecodeBase64Text(CRadioFrame::DecodeBase64Text(stored));
}

CString Number(long value)
{
    CString text;
    text.Format(u"%ld", value);
    return text;
}

} // namespace

void CMainFrame::LoadSettings()
{
    radio::CIniFile ini(GetProgramFilePath(kSettingsName));
    m_strSaveDir = ini.GetString(kSetting, u"SAVE_DIR", kDefaultSaveDir);
    radio::CIniFile device(kDeviceSettings);
    m_nVolume = ini.GetInt(kSetting, u"VOLUME", kDefaultVolume);
    m_location.GetGpsType(&m_nGpsType);
    m_strBtDevName = device.GetString(kCompass, u"BT_DEVNAME", CString());
    m_dLastLat = airtuner::ArcMsToDegrees(ini.GetInt(kGps, u"LAST_LATITUDE", 0));
    m_dLastLon = airtuner::ArcMsToDegrees(ini.GetInt(kGps, u"LAST_LONGITUDE", 0));
    m_nInitArea = ini.GetInt(kGps, u"INIT_AREA", kInitAreaNotSet);
    m_strSavedUser = OpenStoredValue(ini.GetString(kSetting, u"SOUND_DEVICE", CString()));
    m_strSavedPass = OpenStoredValue(ini.GetString(kSetting, u"DISPLAY_DEVICE", CString()));
    m_strApiBase = ini.GetString(kService, u"API_BASE", kDefaultApiBase);
    m_strStaticBase = ini.GetString(kService, u"STATIC_BASE", kDefaultStaticBase);
    m_strLogBase = ini.GetString(kService, u"LOG_BASE", kDefaultLogBase);
    m_strAppName = ini.GetString(kService, u"APP_NAME", kDefaultAppName);
    m_strKeyFile = ini.GetString(kService, u"KEY_FILE", kDefaultKeyFile);
}

void CMainFrame::SaveSettings()
{
    radio::CIniFile ini(GetProgramFilePath(kSettingsName));
    radio::CIniFile device(kDeviceSettings);
    device.WriteString(kCompass, u"BT_DEVNAME", m_strBtDevName, 1);
    ini.WriteString(kGps, u"LAST_LATITUDE", Number(airtuner::DegreesToArcMs(m_dLastLat)), 0);
    ini.WriteString(kGps, u"LAST_LONGITUDE", Number(airtuner::DegreesToArcMs(m_dLastLon)), 0);
    ini.WriteString(kGps, u"INIT_AREA", Number(m_nInitArea), 0);
    ini.WriteString(kSetting, u"SAVE_DIR", m_strSaveDir, 0);
    const bool keep = IsLoggedIn();
    ini.WriteString(kSetting, u"SOUND_DEVICE", keep ? ProtectPassword(m_strSavedUser) : CString(), 0);
    ini.WriteString(kSetting, u"DISPLAY_DEVICE", keep ? ProtectPassword(m_strSavedPass) : CString(), 0);
    ini.WriteString(kSetting, u"USER", CString(), 0);
    ini.WriteString(kSetting, u"PASS", CString(), 0);
    ini.WriteString(kSetting, u"VOLUME", Number(m_nVolume), 1);
}
