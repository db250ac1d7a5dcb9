/*
 * Keeps one position source out of three running and turns its readings into one record for a
 * callback. Start opens the source and sets a timer, whose static procedure reaches the object
 * through a file-level pointer. Each tick first checks whether the source has gone silent or lost
 * and shuts it if so, then runs the positioning step, which reads the source, updates m_data and
 * calls back. The two halves share the new-data flags: the step raises them, the next tick's check
 * reads and lowers them.
 */
#include "LocationSource.h"

#include <cstring>

#include "EscapingIniFile.h"
#include "GpsDataFix.h"
#include "codepage.h"
#include "iphonesensor.h"
#include "winmodule.h"

namespace {

constexpr const char16_t* kLocationSettingsFile = u"\\windows\\WKS_DLL.ini";
constexpr const char16_t* kLocationSection = u"COMPASS_SETTINGS";
constexpr const char16_t* kPhoneSection = u"IPHONE3GS_SOCKET";
constexpr int kLastGpsType = 2;
constexpr int kPhoneSampleMs = 200;
constexpr int kPhoneGpsOnly = 2;
constexpr std::size_t kIpBytes = 1024;
constexpr std::size_t kSelectNameBytes = 512;
constexpr std::size_t kLongestNarrowName = 4096;

// A timer procedure is given no object pointer, so PollProc finds its object here; the object
// constructed last holds the place.
CLocationSource* g_locationSource = nullptr;

// An export that is not found leaves the slot null, so each of these pointers is tested before it
// is called.
template <class T> void BindEntry(HMODULE module, T& slot, const char* name)
{
    slot = reinterpret_cast<T>(GetProcAddress(module, name));
}

// Narrow text of the system code page as text, at most that many bytes of it, whole characters.
CString WideWithin(const char* narrow, std::size_t bytes)
{
    const std::string whole(narrow, strnlen(narrow, kLongestNarrowName));
    // The limit counts bytes of the system code page, not characters, so the name is narrowed, cut
    // and widened again before it is compared.
    return CString(
        MbToWide(CLocationSource::NarrowWithin(CString(MbToWide(whole, CP_ACP)), bytes), CP_ACP));
}

// These five fields alone decide whether a fix counts as changed, and they are compared exactly,
// without a tolerance.
bool SameFix(const serialgps::NmeaFix& a, const serialgps::NmeaFix& b)
{
    return a.Latitude == b.Latitude && a.Longitude == b.Longitude && a.SatellitesUsed == b.SatellitesUsed
        && a.FixQuality == b.FixQuality && a.Pdop == b.Pdop;
}

} // namespace

std::string CLocationSource::NarrowWithin(const CString& text, std::size_t bytes)
{
    std::u16string wide = text.str();
    std::string narrow = WideToMb(wide, CP_ACP);
    // Characters differ in byte length, so one is dropped at a time and the rest converted again.
    // Three two-byte characters with a limit of 5 give 6 bytes, then 4, and the loop ends.
    while (narrow.size() > bytes && !wide.empty()) {
        wide.pop_back();
        narrow = WideToMb(wide, CP_ACP);
    }
    return narrow;
}

CLocationSource::CLocationSource()
{
    g_locationSource = this;
    m_btPort.ScanPairedDevices();
    m_satfix = LoadLibraryW(u"Satfix.dll");
    if (m_satfix) {
        BindEntry(m_satfix, m_initLocation, "GPP_InitLocation");
        BindEntry(m_satfix, m_startGps, "GPP_StartGPS");
        BindEntry(m_satfix, m_endGps, "GPP_EndGPS");
        BindEntry(m_satfix, m_getData, "GPP_GetData");
    }
    m_tickSet = GetTickCount();
    // Runs after the library is loaded, because the default source depends on whether m_satfix is
    // set.
    LoadSettings();
}

CLocationSource::~CLocationSource()
{
    // Stopping comes before FreeLibrary, since Stop may call into Satfix through m_endGps.
    if (m_bStarted) Stop();
    if (m_satfix) FreeLibrary(m_satfix);
    if (g_locationSource == this) g_locationSource = nullptr;
}

void CLocationSource::LoadSettings()
{
    radio::CIniFile ini(kLocationSettingsFile);
    m_gpsType = ini.GetInt(kLocationSection, u"GPS_TYPE", -1);
    if (m_gpsType == -1) m_gpsType = m_satfix ? BuiltIn : Bluetooth;
    m_strPhoneIp = ini.GetString(kPhoneSection, u"IP", u"0.0.0.0");
    m_bSettingsLoaded = 1;
}

int CLocationSource::IsSourceAvailable(int type) const
{
    if (type == Bluetooth || type == Phone) return 1;
    return type == BuiltIn && m_satfix ? 1 : 0;
}

int CLocationSource::GetGpsType(int* type) const
{
    if (!type) return Refused;
    *type = m_gpsType;
    return Ok;
}

int CLocationSource::GetPhoneIp(std::string* ip) const
{
    if (!ip) return Refused;
    *ip = NarrowWithin(m_strPhoneIp, kIpBytes);
    return Ok;
}

int CLocationSource::SetGpsType(int type)
{
    if (type > kLastGpsType) return Refused;
    if (type == BuiltIn && !m_satfix) return NoGpsLibrary;
    m_gpsType = type;
    m_bSettingsLoaded = 1;
    CString value;
    value.Format(u"%d", type);
    radio::CIniFile(kLocationSettingsFile).WriteString(kLocationSection, u"GPS_TYPE", value, 1);
    return Ok;
}

int CLocationSource::SelectBtDevice(const char* name)
{
    if (!name) return Refused;
    const int index = m_btPort.FindDevice(WideWithin(name, kSelectNameBytes));
    if (index < 0) return Refused;
    m_nDevice = index;
    return Ok;
}

// Makes the position both the reference and the current one, restarts the elapsed clock and passes
// the position to the serial reader and, if bound, to Satfix. The positioning step uses it too, on
// its second run and at the first fix.
int CLocationSource::SetPosition(double latitude, double longitude, double third)
{
    m_tickSet = GetTickCount();
    m_data.elapsedMs = 0;
    m_data.setLatitude = latitude;
    m_data.setLongitude = longitude;
    m_data.setThird = third;
    m_data.setWords[0] = m_data.setWords[1] = 0;
    m_data.latitude = latitude;
    m_data.longitude = longitude;
    m_data.third = third;
    m_data.fourth = 0;
    m_serialGps.SetPosition(latitude, longitude);
    if (m_initLocation) m_initLocation(latitude, longitude);
    return Ok;
}

int CLocationSource::Start(Callback callback)
{
    if (m_bStarted) return AlreadyStarted;
    m_data.running = 0;
    m_nSteps = 0;
    m_callback = std::move(callback);
    // A failure return from this switch leaves m_bStarted at 0 and no timer set, so Start can be
    // tried again.
    switch (m_gpsType) {
    case Bluetooth:
        m_bFirstFix = 0;
        // Without a chosen device Start still returns Ok, but running stays 0 and no timer is set.
        if (m_nDevice == -1) break;
        // A registration left by a run that was killed is cleared on the way.
        m_btPort.PreparePort(m_nDevice);
        if (!m_serialGps.Start()) return BtPortNotOpened;
        break;
    case Phone:
        if (!m_strPhoneIp.IsEmpty() && m_strPhoneIp != u"0.0.0.0")
            IPN_SetIPhoneIP(NarrowWithin(m_strPhoneIp, kIpBytes).c_str());
        IPN_SetSampleTime(kPhoneSampleMs);
        if (IPN_StartSensor(kPhoneGpsOnly, nullptr) != 0) return PhoneNotStarted;
        break;
    case BuiltIn:
        m_bFirstFix = 0;
        if (!m_startGps) return NoGpsLibrary;
        if (m_startGps() != 0) return GpsStartFailed;
        break;
    default:
        break;
    }
    m_bSerialRunning = m_bPhoneRunning = m_bBuiltInRunning = 0;
    m_bSerialNew = 0;
    m_nSerialMisses = m_bBuiltInData = m_nBuiltInMisses = 0;
    m_bStarted = 1;
    if (m_gpsType == Bluetooth && m_nDevice != -1) {
        // Starting with the flag up makes the first tick count as heard, so counting of silent
        // ticks begins with the second.
        m_bSerialRunning = m_bSerialNew = 1;
        m_data.running = 1;
    } else if (m_gpsType == Phone) {
        m_bPhoneRunning = 1;
        m_data.running = 1;
    } else if (m_gpsType == BuiltIn) {
        m_bBuiltInRunning = 1;
        m_bBuiltInData = 1;
        m_data.running = 1;
    }
    // With a null window Windows ignores the given id and returns one of its own. That one must be
    // kept, for KillTimer and for the check in PollProc.
    if (m_data.running) m_timerId = SetTimer(nullptr, kPollTimer, kPollMs, &PollProc);
    return Ok;
}

int CLocationSource::Stop()
{
    m_bStarted = 0;
    m_data.running = 0;
    if (m_timerId) KillTimer(nullptr, m_timerId);
    m_timerId = 0;
    // The source to shut is picked by the current type, so the type has to stay the same between
    // Start and Stop.
    switch (m_gpsType) {
    case Bluetooth:
        ReleaseBtPort();
        break;
    case Phone:
        IPN_EndSensor();
        break;
    case BuiltIn:
        if (m_endGps) m_endGps();
        break;
    default:
        break;
    }
    m_bSerialRunning = m_bPhoneRunning = m_bBuiltInRunning = 0;
    return Ok;
}

void CLocationSource::RescanDevices()
{
    // m_nDevice is an index into the list and is needed to release the port, so the list must not
    // change under a running source. After a new scan the old index means nothing and is dropped.
    if (m_bStarted) return;
    m_btPort.ScanPairedDevices();
    m_nDevice = -1;
}

// The reader ends before its port is closed and the device's registration undone.
void CLocationSource::ReleaseBtPort()
{
    m_serialGps.Stop();
    m_btPort.ReleasePort(m_nDevice);
}

void CLocationSource::PollProc(HWND, UINT, UINT_PTR id, DWORD)
{
    CLocationSource* source = g_locationSource;
    // KillTimer does not remove a timer message already in the queue; the id and started checks
    // drop such a late tick.
    if (source && id == source->m_timerId && source->m_bStarted) source->OnPoll();
}

void CLocationSource::OnPoll()
{
    // Taken before the checks below, so the tick that finds the source lost still runs one step
    // and the callback sees the running bit cleared. Later ticks do nothing.
    const bool running = m_bPhoneRunning || m_bSerialRunning || m_bBuiltInRunning;
    if (m_bPhoneRunning && m_gpsType == Phone) {
        IPN_SensorData ignored {};
        // The phone reports its own loss, so no silent ticks are counted for it. The record read
        // here is thrown away; the step reads again.
        if (IPN_GetData(&ignored) == IPN_PHONE_LOST) {
            m_bPhoneRunning = 0;
            m_data.running &= ~1;
            IPN_EndSensor();
        }
    }
    if (m_bSerialRunning && m_gpsType == Bluetooth) {
        if (m_bSerialNew) {
            m_nSerialMisses = 0;
        } else if (++m_nSerialMisses >= kSilentTicks) {
            m_bSerialRunning = 0;
            m_data.running &= ~1;
            ReleaseBtPort();
        }
        m_bSerialNew = 0;
    }
    if (m_bBuiltInRunning && m_gpsType == BuiltIn) {
        if (m_bBuiltInData) {
            m_nBuiltInMisses = 0;
        } else if (++m_nBuiltInMisses >= kSilentTicks) {
            m_bBuiltInRunning = 0;
            m_data.running &= ~1;
            if (m_endGps) m_endGps();
        }
        // Lowered before the step runs, so only a reading taken in this tick's step can raise it
        // for the next check.
        m_bBuiltInData = 0;
    }
    if (running) PositioningStep();
}

void CLocationSource::PositioningStep()
{
    // The first tick only counts, so the first callback comes with the second, about two seconds
    // after Start.
    if (++m_nSteps == 1) return;
    // The reading goes into a copy, so that it can still be compared with the previous values in
    // m_data.
    LocationData next = m_data;
    bool change = false;
    bool firstFix = false;
    if (m_gpsType == Phone) {
        IPN_SensorData sample {};
        if (m_bPhoneRunning && IPN_GetData(&sample) == 0) {
            next.latitude = sample.latitude;
            next.longitude = sample.longitude;
            next.third = sample.accuracy;
            std::memcpy(next.phone, &sample, sizeof next.phone);
        } else {
            // Without a sample the last latitude and longitude stay and only the third value falls
            // to 0, which counts as a change if it was not 0 before.
            next.third = 0;
        }
        change = next.latitude != m_data.latitude || next.longitude != m_data.longitude
            || next.third != m_data.third;
    } else {
        bool fresh = false;
        if (m_gpsType == Bluetooth && m_bSerialRunning) {
            if (m_serialGps.GetFix(&next.fix)) m_bSerialNew = 1;
            // Set whatever GetFix returns; only a true return resets the silence count.
            fresh = true;
        } else if (m_gpsType == BuiltIn && m_bBuiltInRunning && m_getData) {
            GpsData data {};
            if (m_getData(&data) == 0) {
                next.fix = serialgps::FixOfGpsData(data);
                m_bBuiltInData = 1;
                fresh = true;
            }
        }
        // With nothing read, the old fix is kept but marked as having no quality, so losing a good
        // fix is reported as a change while the position stays.
        if (!fresh) next.fix.FixQuality = 0;
        const bool portOpen = m_gpsType != Bluetooth || m_serialGps.IsOpen();
        if (!m_bFirstFix && next.fix.FixQuality != 0 && portOpen) {
            m_bFirstFix = 1;
            firstFix = true;
        }
        change = !SameFix(next.fix, m_data.fix);
        // The position moves only on a changed, valid fix with at least three satellites. With
        // two, the fix is still stored and reported as changed, but the old position is held.
        if (change && next.fix.FixQuality != 0 && next.fix.SatellitesUsed > 2) {
            next.latitude = next.fix.Latitude;
            next.longitude = next.fix.Longitude;
            next.third = 0;
        } else {
            next.latitude = m_data.latitude;
            next.longitude = m_data.longitude;
            next.third = m_data.third;
            next.fourth = m_data.fourth;
        }
    }
    // The second step sets the reference position, and the first valid fix after Start sets it
    // again; both restart the elapsed time.
    if (m_nSteps == 2 || firstFix) {
        SetPosition(next.latitude, next.longitude, next.third);
        m_data.changed = 1;
    } else {
        // Unsigned subtraction stays right when the tick counter wraps: set at 0xFFFFFFF0 and read
        // at 0x10, it gives 32 ms.
        m_data.elapsedMs = GetTickCount() - m_tickSet;
        m_data.latitude = next.latitude;
        m_data.longitude = next.longitude;
        m_data.third = next.third;
        m_data.fourth = next.fourth;
        m_data.changed = change ? 1 : 0;
    }
    m_data.fix = next.fix;
    std::memcpy(m_data.phone, next.phone, sizeof m_data.phone);
    // Called last, when m_data is complete, since the callback reads it through Data().
    if (m_callback) m_callback(*this);
}
