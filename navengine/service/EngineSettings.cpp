// The engine's settings in "WKS_DLL.ini" beside the program, a file the navigator keeps its
// own keys in too: each save reads the whole file again and writes back only its one key.
#include "NavEngineApp.h"

#include "CallerText.h"
#include "IniFile.h"
#include "ProgramFilePath.h"

#include <climits>
#include <cmath>

namespace nve {

namespace {

constexpr char16_t kSettingsFile[] = u"WKS_DLL.ini";
constexpr char16_t kCompass[] = u"COMPASS_SETTINGS";
constexpr char16_t kPhone[] = u"IPHONE3GS_SOCKET";
constexpr char16_t kOnHand[] = u"ONHAND_SETTING";
// Characters kept of a phone address.
constexpr std::size_t kAddressChars = 255;

CString SettingsPath()
{
    return GetProgramFilePath(kSettingsFile);
}

// A fresh read of the whole file for each key saved, so no one else's lines are lost.
void SaveText(const char16_t* section, const char16_t* key, const CString& value)
{
    CIniFile ini(SettingsPath());
    ini.WriteString(section, key, value, TRUE);
}

void SaveNumber(const char16_t* section, const char16_t* key, int value)
{
    CString text;
    text.Format(u"%d", value);
    SaveText(section, key, text);
}

// A real setting as the whole number the file keeps; a value an int cannot hold is held at
// its limit.
int WholeNumber(double value)
{
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::fmax(INT_MIN, std::fmin(INT_MAX, std::trunc(value))));
}

// The accuracy as a whole percent: rounded, so that 29 % kept as 0.29 stays 29.
int Percent(double accuracy)
{
    return WholeNumber(std::round(accuracy * 100.0));
}

} // namespace

void CNavEngineApp::LoadSettings()
{
    CIniFile ini(SettingsPath());
    m_sources.PhoneIp = ini.GetString(kPhone, u"IP", u"0.0.0.0");
    m_sources.SensorType = ini.GetInt(kCompass, u"SENSOR_TYPE", -1);
    if (m_sources.SensorType == -1)
        m_sources.SensorType = m_sources.MagSensorModule ? kSensorOnHand : kSensorGpsOnly;
    m_sources.GpsType = ini.GetInt(kCompass, u"GPS_TYPE", -1);
    m_sources.GpsTypeExplicit = 1;
    if (m_sources.GpsType == -1) {
        m_sources.GpsTypeExplicit = 0;
        if (m_sources.SensorType == kSensorAmi603 || m_sources.SensorType == kSensorGpsOnly)
            m_sources.GpsType = kGpsSerial;
        if (m_sources.SensorType == kSensorPhone) m_sources.GpsType = kGpsPhone;
        if (m_sources.SensorType == kSensorOnHand)
            m_sources.GpsType = m_sources.SatfixModule ? kGpsSatfix : kGpsSerial;
    }
    m_settings.WalkingSpeed = ini.GetInt(kCompass, u"WALK_SPEED", 1000);
    m_settings.WalkingStride = ini.GetInt(kCompass, u"WALK_STRIDE", 600);
    m_settings.DrAccuracy = ini.GetInt(kCompass, u"DR_ACCUTACY_PERCENTAGE", 10) * 0.01;
    m_settings.GpsTrustRadius = ini.GetInt(kCompass, u"GPS_TRUST_RADIUS", 50);
    m_settings.DrTrustRadius = ini.GetInt(kCompass, u"DR_TRUST_RADIUS", 200);
    m_sources.OnHandDir = ini.GetInt(kOnHand, u"DIR", 6);
    m_settings.VwWalkSpeed = ini.GetInt(kCompass, u"VW_WALK_SPEED", 1000);
}

void SourceState::SaveSensorType() const
{
    SaveNumber(kCompass, u"SENSOR_TYPE", SensorType);
}

void SourceState::SaveGpsType() const
{
    SaveNumber(kCompass, u"GPS_TYPE", GpsType);
}

void SourceState::SavePhoneIp() const
{
    SaveText(kPhone, u"IP", PhoneIp);
}

void SourceState::SaveOnHandDir() const
{
    SaveNumber(kOnHand, u"DIR", OnHandDir);
}

void WalkSettings::SaveWalkSpeed() const
{
    SaveNumber(kCompass, u"WALK_SPEED", WalkingSpeed);
}

void WalkSettings::SaveWalkStride() const
{
    SaveNumber(kCompass, u"WALK_STRIDE", WalkingStride);
}

void WalkSettings::SaveDrAccuracy() const
{
    SaveNumber(kCompass, u"DR_ACCUTACY_PERCENTAGE", Percent(DrAccuracy));
}

void WalkSettings::SaveGpsTrustRadius() const
{
    SaveNumber(kCompass, u"GPS_TRUST_RADIUS", WholeNumber(GpsTrustRadius));
}

void WalkSettings::SaveDrTrustRadius() const
{
    SaveNumber(kCompass, u"DR_TRUST_RADIUS", WholeNumber(DrTrustRadius));
}

void WalkSettings::SaveVwWalkSpeed() const
{
    SaveNumber(kCompass, u"VW_WALK_SPEED", VwWalkSpeed);
}

int CNavEngineApp::SetWalkSpeed(int speed)
{
    m_settings.WalkingSpeed = speed;
    m_settings.SaveWalkSpeed();
    return kOk;
}

int CNavEngineApp::GetWalkSpeed(int* speed) const
{
    if (!speed) return kBadArgument;
    *speed = m_settings.WalkingSpeed;
    return kOk;
}

int CNavEngineApp::SetWalkStride(int stride)
{
    m_settings.WalkingStride = stride;
    m_settings.SaveWalkStride();
    return kOk;
}

int CNavEngineApp::GetWalkStride(int* stride) const
{
    if (!stride) return kBadArgument;
    *stride = m_settings.WalkingStride;
    return kOk;
}

int CNavEngineApp::SetDrAccuracyPercentage(unsigned int percent)
{
    m_settings.DrAccuracy = static_cast<double>(percent) * 0.01;
    m_settings.SaveDrAccuracy();
    return kOk;
}

int CNavEngineApp::GetDrAccuracyPercentage(int* percent) const
{
    if (!percent) return kBadArgument;
    *percent = Percent(m_settings.DrAccuracy);
    return kOk;
}

// Radii that are not numbers could never be compared with a distance: refused like the
// others that break 0 <= gps <= dr.
int CNavEngineApp::SetThresholdOfAccuracy(double gps, double dr)
{
    if (!std::isfinite(gps) || !std::isfinite(dr) || gps > dr || gps < 0) return kBadArgument;
    m_settings.GpsTrustRadius = gps;
    m_settings.DrTrustRadius = dr;
    m_settings.SaveGpsTrustRadius();
    m_settings.SaveDrTrustRadius();
    return kOk;
}

int CNavEngineApp::GetThresholdOfAccuracy(double* gps, double* dr) const
{
    if (!gps || !dr) return kBadArgument;
    *gps = m_settings.GpsTrustRadius;
    *dr = m_settings.DrTrustRadius;
    return kOk;
}

// A line break in the address would add lines of its own to the settings file: it is
// dropped, as the file's reader drops blanks.
int CNavEngineApp::SetPhoneAddress(const char* address)
{
    if (!address) return kBadArgument;
    m_sources.PhoneIp = FromCaller(address, kAddressChars);
    m_sources.PhoneIp.Remove(u'\n');
    m_sources.PhoneIp.Remove(u'\r');
    m_sources.SavePhoneIp();
    return kOk;
}

int CNavEngineApp::GetPhoneAddress(char* address) const
{
    if (!address) return kBadArgument;
    CopyToCaller(address, kAddressBytes, m_sources.PhoneIp.str());
    return kOk;
}

int CNavEngineApp::SetVwWalkSpeed(int speed)
{
    m_settings.VwWalkSpeed = speed;
    m_settings.SaveVwWalkSpeed();
    return kOk;
}

int CNavEngineApp::GetVwWalkSpeed(int* speed) const
{
    if (!speed) return kBadArgument;
    *speed = m_settings.VwWalkSpeed;
    return kOk;
}

} // namespace nve
