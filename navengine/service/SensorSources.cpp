// The heading source and the GPS source: choosing, starting and stopping them, their
// samples, and the 1000 ms positioning timer that drops a source gone quiet.
#include "NavEngineApp.h"

#include "CallerText.h"
#include "EngineMessageWnd.h"

#include "codepage.h"
#include "winuser.h"

#include <cstring>

namespace nve {

namespace {

struct SensorName {
    int32_t type;
    const char* name;
};

const SensorName kSensorNames[] = {
    { kSensorAmi603, "AMI603SD" },
    { kSensorPhone, "IPHONE3GS" },
    { kSensorOnHand, "ONHAND" },
    { kSensorGpsOnly, "GPS_DATA" },
};

constexpr UINT_PTR kPositioningTimer = 7;
constexpr UINT kPositioningPeriodMs = 1000;
// Ticks in a row without a fix before a GPS source is dropped.
constexpr int8_t kSilentTicks = 10;
constexpr int kPhoneSampleMs = 200;
constexpr unsigned int kCompassSampleMs = 20;
// The longest name, "IPHONE3GS", with its NUL.
constexpr std::size_t kSensorNameBytes = 10;
// Phone modes: heading source with samples, or GPS only.
constexpr int kPhoneHeading = 1;
constexpr int kPhoneGpsOnly = 2;
// SourceFlags: a GPS source delivers; the phone delivers headings.
constexpr int32_t kGpsLive = 1;
constexpr int32_t kPhoneHeadingLive = 2;
// A device name from the caller: 255 characters at most.
constexpr std::size_t kBtNameChars = 255;
// Samples a slow loop may leave waiting before the oldest go.
constexpr std::size_t kMaxQueuedPhoneSamples = 64;

// The fields the compass library's and the phone's records share.
template <class Record> SensorSample SampleOf(const Record& r)
{
    SensorSample sample {};
    sample.Magnetometer[0] = r.magX;
    sample.Magnetometer[1] = r.magY;
    sample.Magnetometer[2] = r.magZ;
    sample.Accelerometer[0] = r.accX;
    sample.Accelerometer[1] = r.accY;
    sample.Accelerometer[2] = r.accZ;
    sample.Heading = r.heading;
    sample.Walking = r.walking;
    sample.StepCount = r.stepCount;
    return sample;
}

bool Is(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

void PositioningTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (CNavEngineApp* engine = CNavEngineApp::Current()) engine->OnPositioningTimer(id);
}

void CompassCallback(CompassData* data)
{
    CNavEngineApp* engine = CNavEngineApp::Current();
    if (data && engine) engine->OnCompassSample(*data);
}

// On the phone library's thread.
void PhoneCallback(IPN_SensorData* data)
{
    CNavEngineApp* engine = CNavEngineApp::Current();
    if (data && engine) engine->QueuePhoneSample(*data);
}

} // namespace

int CNavEngineApp::SetUseSensor(const char* name)
{
    if (!name) return kBadArgument;
    if (Is(name, "IPHONE3GS")) {
        m_sensorType = kSensorPhone;
        SaveSensorType();
        if (!m_gpsTypeExplicit) m_gpsType = kGpsPhone;
        return kOk;
    }
    if (Is(name, "ONHAND")) {
        if (!m_magSensorModule) return kNoCompassLibrary;
        m_sensorType = kSensorOnHand;
        SaveSensorType();
        if (!m_gpsTypeExplicit && m_satfixModule) m_gpsType = kGpsSatfix;
        return kOk;
    }
    if (Is(name, "GPS_DATA")) {
        m_sensorType = kSensorGpsOnly;
        SaveSensorType();
        if (!m_gpsTypeExplicit) m_gpsType = kGpsSerial;
        return kOk;
    }
    return kBadArgument;
}

int CNavEngineApp::GetUseSensor(char* name) const
{
    if (!name) return kBadArgument;
    for (const SensorName& s : kSensorNames)
        if (s.type == m_sensorType) {
            CopyToCaller(name, kSensorNameBytes, MbToWide(s.name, CP_ACP));
            return kOk;
        }
    return kPartMissing;
}

int CNavEngineApp::GetSensorAvailable(const char* name) const
{
    if (!name) return 0;
    if (Is(name, "IPHONE3GS")) return 1;
    if (Is(name, "ONHAND")) return m_magSensorModule ? 1 : 0;
    if (Is(name, "GPS_DATA")) return m_gpsType != kGpsPhone ? 1 : 0;
    return 0;
}

int CNavEngineApp::SetUseGps(int type)
{
    if (static_cast<unsigned>(type) > kGpsSatfix) return kBadArgument;
    if (type == kGpsSatfix && !m_satfixModule) return kNoGpsLibrary;
    m_gpsTypeExplicit = 1;
    m_gpsType = type;
    SaveGpsType();
    return kOk;
}

int CNavEngineApp::GetUseGps(int* type) const
{
    if (!type) return kBadArgument;
    *type = m_gpsType;
    return kOk;
}

int CNavEngineApp::GetGpsAvailable(int type) const
{
    if (type == kGpsSerial || type == kGpsPhone) return 1;
    return type == kGpsSatfix && m_satfixModule ? 1 : 0;
}

// The choice takes effect at the next sensor start; nothing is saved.
int CNavEngineApp::SetBlueToothGps(const char* name)
{
    if (!name) return kBadArgument;
    const int index = m_btPort.FindDevice(CString(FromCaller(name, kBtNameChars)));
    if (index < 0) return kBadArgument;
    m_btDeviceIndex = index;
    return kOk;
}

int CNavEngineApp::GetBlueToothGps(char* name) const
{
    if (!name) return kBadArgument;
    const auto& devices = m_btPort.Devices();
    const bool chosen = m_btDeviceIndex >= 0 && static_cast<std::size_t>(m_btDeviceIndex) < devices.size();
    CopyToCaller(name, kAddressBytes, chosen ? devices[m_btDeviceIndex].Name.str() : std::u16string());
    return kOk;
}

int CNavEngineApp::SetOnHandDir(int code)
{
    if (!m_mgs.SetDir || m_mgs.SetDir(code) != 0) return kBadArgument;
    m_onHandDir = code;
    SaveOnHandDir();
    return kOk;
}

int CNavEngineApp::GetOnHandDir(int* code) const
{
    if (!m_mgs.GetDir || !code) return kBadArgument;
    return m_mgs.GetDir(code);
}

// Bits 0 and 1 choose an axis, bits 2 to 4 are its signs; two of the signs turn over.
int CNavEngineApp::GetAmiDir(int* code) const
{
    static constexpr int kSignFlips[3] = { 0x0C, 0x14, 0x18 };
    if (!code) return kBadArgument;
    if (!m_magSensorModule) return kOk;
    int axis = *code & 3;
    *code = axis == 3 ? 6 : (*code ^ kSignFlips[axis]) & 0x1F;
    return kOk;
}

int CNavEngineApp::CalibrationStart(int kind, CalibrationCallback callback)
{
    if (kind != 3 || !m_mgs.CalibrationStart) return kBadArgument;
    return m_mgs.CalibrationStart(callback);
}

int CNavEngineApp::CalibrationCancel()
{
    if (m_mgs.CalibrationCancel) m_mgs.CalibrationCancel();
    return kBadArgument;
}

void CNavEngineApp::StartPhoneLink()
{
    if (!m_phoneIp.IsEmpty() && m_phoneIp != u"0.0.0.0")
        IPN_SetIPhoneIP(WideToMb(m_phoneIp.str(), CP_ACP).c_str());
    IPN_SetSampleTime(kPhoneSampleMs);
}

int CNavEngineApp::StartGpsSource()
{
    switch (m_gpsType) {
    case kGpsSerial:
        // Without a chosen device nothing starts.
        if (m_btDeviceIndex == -1) return kOk;
        m_btPort.PreparePort(m_btDeviceIndex);
        return m_serialGps.Start() ? kOk : kBtPortNotOpened;
    case kGpsPhone:
        if (m_sensorType == kSensorPhone) return kOk; // started once, as the heading source
        StartPhoneLink();
        return IPN_StartSensor(kPhoneGpsOnly, nullptr) != 0 ? kPhoneNotStarted : kOk;
    case kGpsSatfix:
        if (!m_gpp.StartGPS) return kNoGpsLibrary;
        return m_gpp.StartGPS() != 0 ? kGpsStartFailed : kOk;
    default:
        return kOk;
    }
}

void CNavEngineApp::StopGpsSource()
{
    if (m_gpsType == kGpsSerial) ReleaseBtPort();
    if (m_gpsType == kGpsPhone) IPN_EndSensor();
    if (m_gpsType == kGpsSatfix && m_gpp.EndGPS) m_gpp.EndGPS();
}

int CNavEngineApp::StartHeadingSource()
{
    switch (m_sensorType) {
    case kSensorAmi603:
        return kPartMissing;
    case kSensorPhone: {
        StartPhoneLink();
        int result = IPN_StartSensor(kPhoneHeading, &PhoneCallback);
        return (result & IPN_NOT_ANSWERING) ? kPhoneNotStarted : result;
    }
    case kSensorOnHand:
        if (m_mgs.SetSampleTime) m_mgs.SetSampleTime(kCompassSampleMs);
        return m_mgs.StartSensor ? m_mgs.StartSensor(1, &CompassCallback) : kNoCompassLibrary;
    default:
        return kOk;
    }
}

int CNavEngineApp::StartSensor(NavDataCallback callback)
{
    if (m_sensorRunning == 1) return kAlreadyRunning;
    m_navDataCallback = callback;
    m_navData.SourceFlags = 0;
    ClearStepState();
    m_serialGpsState = m_phoneState = m_satfixState = 0;
    m_serialGpsFresh = m_serialGpsMisses = m_satfixFresh = m_satfixMisses = 0;
    const int gps = StartGpsSource();
    // GPS only: a GPS that did not start leaves nothing to run.
    if (m_sensorType == kSensorGpsOnly && gps != kOk) return gps;
    const int heading = StartHeadingSource();
    if (heading != kOk) {
        if (gps == kOk) StopGpsSource();
        return heading;
    }
    m_sensorRunning = 1;
    if (gps == kOk && m_gpsType == kGpsSerial && m_btDeviceIndex != -1) {
        m_serialGpsState = kGpsLive;
        m_serialGpsFresh = 1;
    }
    if (gps == kOk && m_gpsType == kGpsPhone) m_phoneState = kGpsLive;
    if (gps == kOk && m_gpsType == kGpsSatfix) {
        m_satfixState = kGpsLive;
        m_satfixFresh = 1;
    }
    if (m_gpsType != kGpsPhone && m_sensorType == kSensorPhone) m_phoneState = kPhoneHeadingLive;
    m_navData.SourceFlags = m_serialGpsState | m_phoneState | m_satfixState;
    if (m_navData.SourceFlags != 0)
        m_positioningTimerId
            = SetTimer(nullptr, kPositioningTimer, kPositioningPeriodMs, &PositioningTimerProc);
    return gps;
}

int CNavEngineApp::EndSensor()
{
    m_sensorRunning = 0;
    m_navData.SourceFlags = 0;
    if (m_sensorType == kSensorPhone) IPN_EndSensor();
    if (m_sensorType == kSensorOnHand && m_mgs.EndSensor) m_mgs.EndSensor();
    if (m_positioningTimerId) KillTimer(nullptr, m_positioningTimerId);
    m_positioningTimerId = 0;
    if (m_gpsType == kGpsSerial) ReleaseBtPort();
    if (m_gpsType == kGpsPhone && m_sensorType != kSensorPhone) IPN_EndSensor();
    if (m_gpsType == kGpsSatfix && m_gpp.EndGPS) m_gpp.EndGPS();
    std::lock_guard lock(m_phoneMu);
    m_phoneSamples.clear();
    return kOk;
}

// Stops the serial reader and gives the Bluetooth port back.
void CNavEngineApp::ReleaseBtPort()
{
    m_serialGps.Stop();
    m_btPort.ReleasePort(m_btDeviceIndex);
}

void CNavEngineApp::DropFixSource(int32_t& state, int32_t type)
{
    m_navData.SourceFlags &= ~state;
    state = 0;
    if (type == kGpsSerial) ReleaseBtPort();
    if (type == kGpsSatfix && m_gpp.EndGPS) m_gpp.EndGPS();
}

// True while the source runs; a source of the chosen GPS type that brought no fix for
// kSilentTicks ticks in a row is dropped for the rest of the run.
bool CNavEngineApp::WatchFixSource(int32_t& state, int8_t& fresh, int8_t& misses, int32_t type)
{
    if (state == 0) return false;
    if (m_gpsType == type) {
        if (fresh)
            misses = 0;
        else if (++misses >= kSilentTicks)
            DropFixSource(state, type);
    }
    fresh = 0;
    return true;
}

void CNavEngineApp::OnPositioningTimer(UINT_PTR id)
{
    if (id != m_positioningTimerId || !m_sensorRunning) return;
    bool live = false;
    if (m_phoneState != 0) {
        live = true;
        IPN_SensorData ignored;
        if ((m_sensorType == kSensorPhone || m_gpsType == kGpsPhone)
            && IPN_GetData(&ignored) == IPN_PHONE_LOST) {
            m_navData.SourceFlags &= ~m_phoneState;
            m_phoneState = 0;
            IPN_EndSensor();
        }
    }
    live |= WatchFixSource(m_serialGpsState, m_serialGpsFresh, m_serialGpsMisses, kGpsSerial);
    live |= WatchFixSource(m_satfixState, m_satfixFresh, m_satfixMisses, kGpsSatfix);
    if (!live) return;
    // Otherwise the heading source's samples drive the positioning step.
    if (m_sensorType == kSensorGpsOnly) PositioningStep(SensorSample {});
    if (m_sensorType == kSensorPhone && m_phoneState == 0) PositioningStep(m_lastSample);
}

void CNavEngineApp::OnCompassSample(const CompassData& data)
{
    PositioningStep(SampleOf(data));
}

void CNavEngineApp::QueuePhoneSample(const IPN_SensorData& data)
{
    SensorSample sample = SampleOf(data);
    sample.TrueCourse = data.trueCourse;
    HWND window = nullptr;
    {
        std::lock_guard lock(m_phoneMu);
        if (!m_messageHwnd) return;
        if (m_phoneSamples.size() == kMaxQueuedPhoneSamples) m_phoneSamples.pop_front();
        m_phoneSamples.push_back(sample);
        // One message takes every sample queued before it is handled.
        if (m_phoneSamples.size() == 1) window = m_messageHwnd;
    }
    if (window) PostMessageW(window, CEngineMessageWnd::kPhoneSamples, 0, 0);
}

void CNavEngineApp::OnPhoneSamples()
{
    std::deque<SensorSample> samples;
    {
        std::lock_guard lock(m_phoneMu);
        samples.swap(m_phoneSamples);
    }
    for (const SensorSample& sample : samples)
        if (m_sensorRunning && m_sensorType == kSensorPhone) PositioningStep(sample);
}

} // namespace nve
