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

// Read by GetUseSensor to turn the stored type into its name. SetUseSensor takes the last three
// names but not "AMI603SD".
const SensorName kSensorNames[] = {
    { kSensorAmi603, "AMI603SD" },
    { kSensorPhone, "IPHONE3GS" },
    { kSensorOnHand, "ONHAND" },
    { kSensorGpsOnly, "GPS_DATA" },
};

// SetTimer without a window picks an id of its own, so the id it returns is what is stored and
// compared, not this number.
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
    // Zeroed first, because the shared fields do not cover the whole sample: TrueCourse stays 0
    // unless QueuePhoneSample sets it.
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

// A timer procedure gets no pointer of the caller's, so the engine is found through Current(),
// which may be null.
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

// Chooses the heading source by its exact name and saves it. The matching GPS type follows along
// until SetUseGps has made an explicit choice. A running sensor is not restarted here.
int CNavEngineApp::SetUseSensor(const char* name)
{
    if (!name) return kBadArgument;
    if (Is(name, "IPHONE3GS")) {
        m_sources.SensorType = kSensorPhone;
        m_sources.SaveSensorType();
        if (!m_sources.GpsTypeExplicit) m_sources.GpsType = kGpsPhone;
        return kOk;
    }
    if (Is(name, "ONHAND")) {
        if (!m_sources.MagSensorModule) return kNoCompassLibrary;
        m_sources.SensorType = kSensorOnHand;
        m_sources.SaveSensorType();
        // Without the Satfix library the GPS type stays as it was, while the compass is chosen all
        // the same.
        if (!m_sources.GpsTypeExplicit && m_sources.SatfixModule) m_sources.GpsType = kGpsSatfix;
        return kOk;
    }
    if (Is(name, "GPS_DATA")) {
        m_sources.SensorType = kSensorGpsOnly;
        m_sources.SaveSensorType();
        if (!m_sources.GpsTypeExplicit) m_sources.GpsType = kGpsSerial;
        return kOk;
    }
    return kBadArgument;
}

int CNavEngineApp::GetUseSensor(char* name) const
{
    if (!name) return kBadArgument;
    for (const SensorName& s : kSensorNames)
        if (s.type == m_sources.SensorType) {
            // The caller's buffer must hold kSensorNameBytes, enough for the longest name in the
            // table.
            CopyToCaller(name, kSensorNameBytes, MbToWide(s.name, CP_ACP));
            return kOk;
        }
    return kPartMissing;
}

int CNavEngineApp::GetSensorAvailable(const char* name) const
{
    if (!name) return 0;
    if (Is(name, "IPHONE3GS")) return 1;
    if (Is(name, "ONHAND")) return m_sources.MagSensorModule ? 1 : 0;
    // Depends on the current GPS type, so the answer can change after SetUseGps or SetUseSensor.
    if (Is(name, "GPS_DATA")) return m_sources.GpsType != kGpsPhone ? 1 : 0;
    return 0;
}

int CNavEngineApp::SetUseGps(int type)
{
    // The cast makes negative types huge (-1 becomes 4294967295), so one comparison rejects both
    // ends of the range.
    if (static_cast<unsigned>(type) > kGpsSatfix) return kBadArgument;
    if (type == kGpsSatfix && !m_sources.SatfixModule) return kNoGpsLibrary;
    // From here on SetUseSensor leaves the GPS type alone.
    m_sources.GpsTypeExplicit = 1;
    m_sources.GpsType = type;
    m_sources.SaveGpsType();
    return kOk;
}

int CNavEngineApp::GetUseGps(int* type) const
{
    if (!type) return kBadArgument;
    *type = m_sources.GpsType;
    return kOk;
}

int CNavEngineApp::GetGpsAvailable(int type) const
{
    if (type == kGpsSerial || type == kGpsPhone) return 1;
    return type == kGpsSatfix && m_sources.SatfixModule ? 1 : 0;
}

// The choice takes effect at the next sensor start; nothing is saved.
int CNavEngineApp::SetBlueToothGps(const char* name)
{
    if (!name) return kBadArgument;
    const int index = m_btPort.FindDevice(CString(FromCaller(name, kBtNameChars)));
    // An unknown name leaves the earlier choice in place.
    if (index < 0) return kBadArgument;
    m_sources.BtDeviceIndex = index;
    return kOk;
}

int CNavEngineApp::GetBlueToothGps(char* name) const
{
    if (!name) return kBadArgument;
    const auto& devices = m_btPort.Devices();
    // The index may be -1 or lie beyond the current device list; both give an empty name with kOk.
    const bool chosen
        = m_sources.BtDeviceIndex >= 0 && static_cast<std::size_t>(m_sources.BtDeviceIndex) < devices.size();
    CopyToCaller(
        name, kAddressBytes, chosen ? devices[m_sources.BtDeviceIndex].Name.str() : std::u16string());
    return kOk;
}

int CNavEngineApp::SetOnHandDir(int code)
{
    // The library has to accept the code before it is stored and saved, so a refused code changes
    // nothing.
    if (!m_mgs.SetDir || m_mgs.SetDir(code) != 0) return kBadArgument;
    m_sources.OnHandDir = code;
    m_sources.SaveOnHandDir();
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
    if (!m_sources.MagSensorModule) return kOk;
    // The masks touch bits 2 to 4, so the axis survives the flip: 5 (axis 1, bit 2 set) XOR 0x14
    // gives 17 (axis 1, bit 4 set). An axis value of 3 gives 6 whatever its signs. Without the
    // compass library the code stays as it came.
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
    // An empty or all-zero address is not passed on; the phone library is then left with the
    // setting it has.
    if (!m_sources.PhoneIp.IsEmpty() && m_sources.PhoneIp != u"0.0.0.0")
        IPN_SetIPhoneIP(WideToMb(m_sources.PhoneIp.str(), CP_ACP).c_str());
    IPN_SetSampleTime(kPhoneSampleMs);
}

// kOk does not prove that a GPS runs: it is also the answer when no Bluetooth device is chosen,
// when the phone will be started as the heading source, and for an unknown type. StartSensor
// therefore tests the device index again.
int CNavEngineApp::StartGpsSource()
{
    switch (m_sources.GpsType) {
    case kGpsSerial:
        // Without a chosen device nothing starts.
        if (m_sources.BtDeviceIndex == -1) return kOk;
        m_btPort.PreparePort(m_sources.BtDeviceIndex);
        return m_serialGps.Start() ? kOk : kBtPortNotOpened;
    case kGpsPhone:
        if (m_sources.SensorType == kSensorPhone) return kOk; // started once, as the heading source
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
    if (m_sources.GpsType == kGpsSerial) ReleaseBtPort();
    if (m_sources.GpsType == kGpsPhone) IPN_EndSensor();
    if (m_sources.GpsType == kGpsSatfix && m_gpp.EndGPS) m_gpp.EndGPS();
}

int CNavEngineApp::StartHeadingSource()
{
    switch (m_sources.SensorType) {
    case kSensorAmi603:
        return kPartMissing;
    case kSensorPhone: {
        StartPhoneLink();
        int result = IPN_StartSensor(kPhoneHeading, &PhoneCallback);
        // The result is tested as bits. Other nonzero results pass through, and StartSensor takes
        // them as failures too.
        return (result & IPN_NOT_ANSWERING) ? kPhoneNotStarted : result;
    }
    case kSensorOnHand:
        if (m_mgs.SetSampleTime) m_mgs.SetSampleTime(kCompassSampleMs);
        return m_mgs.StartSensor ? m_mgs.StartSensor(1, &CompassCallback) : kNoCompassLibrary;
    default:
        return kOk;
    }
}

// Starts the GPS first, then the heading source, then the timer. States and counters of the former
// run are reset before either starts. Needs a stopped engine: a second call while running answers
// kAlreadyRunning and changes nothing.
int CNavEngineApp::StartSensor(NavDataCallback callback)
{
    if (m_sources.SensorRunning == 1) return kAlreadyRunning;
    m_sources.Callback = callback;
    m_positioning.Result.SourceFlags = 0;
    m_positioning.ClearSteps();
    m_sources.SerialGps.State = m_sources.PhoneState = m_sources.Satfix.State = 0;
    m_sources.SerialGps.Fresh = m_sources.SerialGps.Misses = m_sources.Satfix.Fresh = m_sources.Satfix.Misses
        = 0;
    const int gps = StartGpsSource();
    // GPS only: a GPS that did not start leaves nothing to run.
    if (m_sources.SensorType == kSensorGpsOnly && gps != kOk) return gps;
    const int heading = StartHeadingSource();
    // A run needs its heading source, so a GPS that was already started is stopped again and
    // SensorRunning stays unset.
    if (heading != kOk) {
        if (gps == kOk) StopGpsSource();
        return heading;
    }
    m_sources.SensorRunning = 1;
    // Fresh starts at 1, so the first tick counts as if it had brought a fix. A source that stays
    // silent reaches ten misses on the eleventh tick, about 11 seconds after the start.
    if (gps == kOk && m_sources.GpsType == kGpsSerial && m_sources.BtDeviceIndex != -1) {
        m_sources.SerialGps.State = kGpsLive;
        m_sources.SerialGps.Fresh = 1;
    }
    if (gps == kOk && m_sources.GpsType == kGpsPhone) m_sources.PhoneState = kGpsLive;
    if (gps == kOk && m_sources.GpsType == kGpsSatfix) {
        m_sources.Satfix.State = kGpsLive;
        m_sources.Satfix.Fresh = 1;
    }
    // A phone that is also the GPS source has got kGpsLive above; this is the phone as heading
    // source beside another GPS type.
    if (m_sources.GpsType != kGpsPhone && m_sources.SensorType == kSensorPhone)
        m_sources.PhoneState = kPhoneHeadingLive;
    // The states are bits: a serial GPS (1) with phone headings (2) gives 3.
    m_positioning.Result.SourceFlags
        = m_sources.SerialGps.State | m_sources.PhoneState | m_sources.Satfix.State;
    // With no flag set there is nothing to watch, and a compass drives the positioning by its own
    // samples.
    if (m_positioning.Result.SourceFlags != 0)
        m_sources.PositioningTimerId
            = SetTimer(nullptr, kPositioningTimer, kPositioningPeriodMs, &PositioningTimerProc);
    // With a heading source running, a GPS failure is still reported here. A nonzero answer can
    // thus come from a run that has started and needs EndSensor.
    return gps;
}

int CNavEngineApp::EndSensor()
{
    // Cleared first, so that timer ticks and phone samples still waiting in the message queue are
    // ignored.
    m_sources.SensorRunning = 0;
    m_positioning.Result.SourceFlags = 0;
    if (m_sources.SensorType == kSensorPhone) IPN_EndSensor();
    if (m_sources.SensorType == kSensorOnHand && m_mgs.EndSensor) m_mgs.EndSensor();
    if (m_sources.PositioningTimerId) KillTimer(nullptr, m_sources.PositioningTimerId);
    m_sources.PositioningTimerId = 0;
    if (m_sources.GpsType == kGpsSerial) ReleaseBtPort();
    // The phone serving as heading source was ended above; the second condition avoids ending it
    // twice.
    if (m_sources.GpsType == kGpsPhone && m_sources.SensorType != kSensorPhone) IPN_EndSensor();
    if (m_sources.GpsType == kGpsSatfix && m_gpp.EndGPS) m_gpp.EndGPS();
    // The receiver is told as after a loss: at its last position, with nothing more.
    if (m_sources.GpsType == kGpsSerial || m_sources.GpsType == kGpsSatfix)
        m_positioning.Result.Fix = NoFixAt(m_positioning.Result.Gps);
    // Emptied after the phone has been stopped, so samples of this run do not reach the next one.
    m_phoneSamples.Clear();
    return kOk;
}

// Stops the serial reader and gives the Bluetooth port back.
void CNavEngineApp::ReleaseBtPort()
{
    // The reader must stop before the port it reads from is given back.
    m_serialGps.Stop();
    m_btPort.ReleasePort(m_sources.BtDeviceIndex);
}

void CNavEngineApp::DropFixSource(FixSourceWatch& source, int32_t type)
{
    // State is also the mask of the source's flag: flags 3 with State 1 leave 2. It has to be used
    // before it is cleared. With State 0, WatchFixSource passes over the source until the next
    // start.
    m_positioning.Result.SourceFlags &= ~source.State;
    source.State = 0;
    if (type == kGpsSerial) ReleaseBtPort();
    if (type == kGpsSatfix && m_gpp.EndGPS) m_gpp.EndGPS();
}

// True while the source runs; a source of the chosen GPS type that brought no fix for
// kSilentTicks ticks in a row is dropped for the rest of the run.
bool CNavEngineApp::WatchFixSource(FixSourceWatch& source, int32_t type)
{
    if (source.State == 0) return false;
    if (m_sources.GpsType == type) {
        if (source.Fresh)
            source.Misses = 0;
        else if (++source.Misses >= kSilentTicks)
            DropFixSource(source, type);
    }
    // Each tick uses up the mark, so it must be set again before the next tick to count as a fix.
    // The tick that drops the source still answers true, which lets the timer make one more
    // positioning step after the loss.
    source.Fresh = 0;
    return true;
}

void CNavEngineApp::OnPositioningTimer(UINT_PTR id)
{
    // KillTimer does not remove a timer message already queued, so a late tick can arrive after
    // EndSensor or belong to an earlier timer.
    if (id != m_sources.PositioningTimerId || !m_sources.SensorRunning) return;
    bool live = false;
    if (m_sources.PhoneState != 0) {
        live = true;
        // The call is made for its status; the sample itself is thrown away.
        IPN_SensorData ignored;
        if ((m_sources.SensorType == kSensorPhone || m_sources.GpsType == kGpsPhone)
            && IPN_GetData(&ignored) == IPN_PHONE_LOST) {
            m_positioning.Result.SourceFlags &= ~m_sources.PhoneState;
            m_sources.PhoneState = 0;
            IPN_EndSensor();
        }
    }
    // Written with |= so that both watches run on each tick; a short-circuiting || could skip the
    // second one.
    live |= WatchFixSource(m_sources.SerialGps, kGpsSerial);
    live |= WatchFixSource(m_sources.Satfix, kGpsSatfix);
    if (!live) return;
    // Otherwise the heading source's samples drive the positioning step.
    if (m_sources.SensorType == kSensorGpsOnly) PositioningStep(SensorSample {});
    // When the phone is lost but a GPS goes on, no more headings come in. The timer then repeats
    // the last sample so that positioning continues.
    if (m_sources.SensorType == kSensorPhone && m_sources.PhoneState == 0)
        PositioningStep(m_positioning.Step.LastSample);
}

void CNavEngineApp::OnCompassSample(const CompassData& data)
{
    // Makes the step at once, on the thread the compass library calls from; phone samples take the
    // way through the queue.
    PositioningStep(SampleOf(data));
}

void CNavEngineApp::QueuePhoneSample(const IPN_SensorData& data)
{
    SensorSample sample = SampleOf(data);
    sample.TrueCourse = data.trueCourse;
    m_phoneSamples.Push(sample);
}

// Runs when the engine window gets the message Push posted. TakeAll has released the lock by then,
// so the phone's thread can queue more during the steps. Samples left over from a stopped run or
// another heading source are discarded.
void CNavEngineApp::OnPhoneSamples()
{
    for (const SensorSample& sample : m_phoneSamples.TakeAll())
        if (m_sources.SensorRunning && m_sources.SensorType == kSensorPhone) PositioningStep(sample);
}

// The window handle opens the queue: until it is set, and if the window cannot be created, Push
// drops its samples.
void PhoneSampleQueue::Open(CNavEngineApp& engine)
{
    auto* window = new CEngineMessageWnd(engine);
    if (!window->Create()) {
        delete window;
        return;
    }
    m_window = window;
    std::lock_guard lock(m_mutex);
    m_windowHandle = window->m_hWnd;
}

// The handle is cleared under the lock before the window is deleted, so a later Push finds the
// queue closed. The window is deleted with the lock released.
void PhoneSampleQueue::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_windowHandle = nullptr;
        m_samples.clear();
    }
    delete m_window;
    m_window = nullptr;
}

void PhoneSampleQueue::Push(const SensorSample& sample)
{
    HWND window = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_windowHandle) return;
        // Dropping the oldest keeps the queue at 64 and the newest headings in it.
        if (m_samples.size() == kMaxQueuedPhoneSamples) m_samples.pop_front();
        m_samples.push_back(sample);
        // One message takes every sample queued before it is handled.
        if (m_samples.size() == 1) window = m_windowHandle;
    }
    // Posted after the lock is released, and just when the queue went from empty to one sample.
    // TakeAll empties the queue, so the next sample posts again.
    if (window) PostMessageW(window, CEngineMessageWnd::kPhoneSamples, 0, 0);
}

std::deque<SensorSample> PhoneSampleQueue::TakeAll()
{
    std::deque<SensorSample> samples;
    std::lock_guard lock(m_mutex);
    // The swap takes the whole queue in one step, which keeps the time under the lock short.
    samples.swap(m_samples);
    return samples;
}

// A message posted before this finds an empty queue and does nothing. The window stays, so the
// queue remains open for the next run.
void PhoneSampleQueue::Clear()
{
    std::lock_guard lock(m_mutex);
    m_samples.clear();
}

} // namespace nve
