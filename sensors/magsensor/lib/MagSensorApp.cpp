/*
 * Runs the compass chip through four states: idle, running, paused and calibrating. A timer
 * without a window reaches OnTimer, which hands the tick to SampleTick or CalibrationTick
 * according to m_state; the first passes a record to the ring or the host's callback, the second
 * gathers level samples until a face-down one lets it compute new offsets. A start changes the
 * state after the chip has accepted it, so a refused start leaves the old state. InitInstance has
 * to come first, because it loads the offsets and the log switch that the other calls rely on.
 */
#include "MagSensorApp.h"

#include "IniFile.h"
#include "mmsystem.h"
#include "winmodule.h"
#include "winuser.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr const char16_t* kLogName = u"MGS_Log.txt";
constexpr uint32_t kCalibrationLimitMs = 90000;
constexpr int kSectors = 24;
constexpr int kTableC = 256;
// The ring's byte size must fit the device's 32-bit sizes.
constexpr uint64_t kMaxRingBytes = 0xFFFFFFFFull;

// The timer callback carries no object pointer, so the object that last started a timer is kept
// here.
CMagSensorApp* g_timerOwner = nullptr;

void TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_timerOwner) g_timerOwner->OnTimer(id);
}

double Square(int32_t value)
{
    // Converted before multiplying, since the square of a 32-bit value may not fit in 32 bits.
    return static_cast<double>(value) * static_cast<double>(value);
}

// Squared distance of two samples' horizontal acceleration, as the device's 32-bit ints.
int32_t AccDistance(const CompassData& a, const CompassData& b)
{
    // Unsigned arithmetic wraps where signed overflow would be undefined. Differences of 3 and -4
    // give 9 + 16 = 25.
    uint32_t dx = static_cast<uint32_t>(a.accX) - static_cast<uint32_t>(b.accX);
    uint32_t dy = static_cast<uint32_t>(a.accY) - static_cast<uint32_t>(b.accY);
    return static_cast<int32_t>(dx * dx + dy * dy);
}

} // namespace

CMagSensorApp::CMagSensorApp() = default;

CMagSensorApp::~CMagSensorApp()
{
    // A tick delivered after this must not reach the destroyed object.
    if (g_timerOwner == this) g_timerOwner = nullptr;
    m_log.Close();
}

void CMagSensorApp::Log(const char16_t* text)
{
    // WriteLine returns at once while logging is disabled, so callers log without testing the
    // switch.
    m_log.WriteLine(m_logPath, CString(text));
}

BOOL CMagSensorApp::InitInstance()
{
    CTivWinApp::InitInstance();
    m_state = kIdle;
    m_sensor.m_declination = 0;
    m_startMode = 2;
    ReleaseRing();
    m_dataCallback = nullptr;
    m_calibCallback = nullptr;
    // Has to precede the test of m_logSwitch below, which it fills from the settings file.
    ReadSettings();
    m_logPath = CString(u"\\flashdisk\\PROGRAM\\") + kLogName;
    m_sensor.m_logPath = m_logPath;
    // Any non-zero value turns logging on, both here and in the chip object, which has its own
    // log.
    if (m_logSwitch != 0) {
        m_log.m_enabled = 1;
        m_sensor.m_log.m_enabled = 1;
    }
    Log(u"MagSensor.dll 起動");
    return TRUE;
}

int CMagSensorApp::ExitInstance()
{
    Log(u"MagSensor.dll 終了");
    // The host may unload without ending: its loop must not call into freed code, and
    // the chip's use counter must come down.
    if (m_timerId != 0) {
        StopTimer();
        if (m_state == kRunning || m_state == kCalibrating) m_sensor.Stop();
        m_state = kIdle;
    }
    ReleaseRing();
    return CTivWinApp::ExitInstance();
}

void CMagSensorApp::ReadSettings()
{
    WCHAR module[MAX_PATH] = {};
    // A null module means the host's executable, so the settings file lies in the host's
    // directory. If the name cannot be read or has no backslash, the bare file name is used.
    DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    CString path(module);
    int slash = path.ReverseFind(u'\\');
    m_iniPath
        = length == 0 || slash < 0 ? CString(u"MagSensor.ini") : path.Left(slash + 1) + u"MagSensor.ini";

    CIniFile ini(m_iniPath);
    bool rewrite = false;
    // The value passed as missing doubles as the mark of an absent key, so a stored value equal to
    // it is replaced as well: X=10000 becomes -48. Either case asks for a rewrite.
    auto read = [&](const char16_t* section, const char16_t* key, int missing, int replacement) {
        int value = ini.GetInt(section, key, missing);
        if (value != missing) return value;
        rewrite = true;
        return replacement;
    };
    m_logSwitch = read(u"LOG", u"MAKE_FLG", -1, 0);
    m_sensor.m_offsetX = read(u"OFFSET", u"X", 10000, -48);
    m_sensor.m_offsetY = read(u"OFFSET", u"Y", 10000, -67);
    m_sensor.m_offsetZ = read(u"OFFSET", u"Z", 10000, 57);
    // Saved once after all four reads, because SaveSettings writes every key and would otherwise
    // store values not yet loaded.
    if (rewrite) SaveSettings();
}

void CMagSensorApp::SaveSettings()
{
    CIniFile ini(m_iniPath);
    auto write = [&](const char16_t* section, const char16_t* key, int value) {
        CString text;
        text.Format(u"%d", value);
        ini.WriteString(section, key, text);
    };
    // In a new file the order of these writes sets the order of the sections and keys.
    write(u"OFFSET", u"X", m_sensor.m_offsetX);
    write(u"OFFSET", u"Y", m_sensor.m_offsetY);
    write(u"OFFSET", u"Z", m_sensor.m_offsetZ);
    write(u"LOG", u"MAKE_FLG", m_logSwitch);
}

// ---- Setters and getters ----

int CMagSensorApp::SetSampleTime(unsigned int ms)
{
    if (m_state != kIdle) {
        Log(u"ERROR : MGS_SetSampleTime() : センサ起動中または一時停止中の呼び出しは禁止");
        return 2;
    }
    return m_sensor.SetSampleTime(ms);
}

int CMagSensorApp::SetRingBuffSize(int records)
{
    if (m_state != kIdle) {
        Log(u"ERROR : MGS_SetRingBuffSize() : センサ起動中または一時停止中の呼び出しは禁止");
        return 2;
    }
    // The new capacity takes effect when RecreateRing next allocates, so a size that cannot be met
    // is reported by StartSensor, not here.
    ReleaseRing();
    return m_sensor.SetRingBuffSize(records);
}

int CMagSensorApp::SetMagDec(int declination)
{
    if (m_state != kIdle) {
        Log(u"ERROR : MGS_SetMagDec() : センサ起動中または一時停止中の呼び出しは禁止");
        return 2;
    }
    m_sensor.m_declination = declination;
    return 0;
}

int CMagSensorApp::SetMagDecFromLocation(int latitude, int longitude)
{
    if (m_state != kIdle) {
        Log(u"ERROR : MGS_SetMagDecFromLocation() : センサ起動中または一時停止中の呼び出しは禁止");
        return 2;
    }
    m_sensor.m_declination = DeclinationAt(latitude, longitude);
    return 0;
}

int CMagSensorApp::DeclinationAt(int latitude, int longitude)
{
    const double c0 = 7.619033333333333, c1 = 0.36036666666666667, c2 = 0.12786666666666666,
                 c3 = 0.007033333333333333, c4 = 0.005333333333333333, c5 = 0.01125;
    // The polynomial works in degrees from 37 north, 138 east. For 3568, 13976 the differences are
    // -1.32 and 1.76, d comes to about 6.908, and 690.8 + 0.5 is cut to 691.
    double dp = latitude / 100.0 - 37;
    double dl = longitude / 100.0 - 138;
    double d = c0 + c1 * dp;
    d = d - c2 * dl;
    d = d + (c3 * dp) * dp;
    d = d - (c4 * dp) * dl;
    d = d - (c5 * dl) * dl;
    // Far outside the country the polynomial grows past an int: keep it in range.
    double value = std::clamp(d * 100 + 0.5, -2147483648.0, 2147483647.0);
    return static_cast<int>(value);
}

int CMagSensorApp::GetSampleTime(unsigned int* ms)
{
    if (!ms) {
        Log(u"ERROR : MGS_GetSampleTime() : 引数sampletimeにNULLを指定");
        return 1;
    }
    return m_sensor.GetSampleTime(ms);
}

int CMagSensorApp::GetRingBuffSize(int* records)
{
    if (!records) {
        Log(u"ERROR : MGS_GetRingBuffSize() : 引数sizeにNULLを指定");
        return 1;
    }
    return m_sensor.GetRingBuffSize(records);
}

int CMagSensorApp::GetMagDec(int* declination)
{
    if (!declination) {
        Log(u"ERROR : MGS_GetMagDec() : 引数decにNULLを指定");
        return 1;
    }
    *declination = m_sensor.m_declination;
    return 0;
}

int CMagSensorApp::SetDir(int code)
{
    if (m_state != kIdle && m_state != kPaused) {
        Log(u"ERROR : MGS_SetAmiDir() : センサ起動中の呼び出しは禁止");
        return 2;
    }
    // Records taken with the old axes must not mix with those taken after the change. This runs
    // before the code is checked, so a refused code empties the ring too.
    if (m_state == kPaused) RecreateRing();
    return m_sensor.SetDir(code);
}

int CMagSensorApp::GetDir(int* code)
{
    if (!code) return 1;
    return m_sensor.GetDir(code);
}

// ---- Ring buffer ----

void CMagSensorApp::ReleaseRing()
{
    m_ring.reset();
    // Counters are cleared together with the memory, so Push and Take never index with values from
    // an earlier ring.
    m_ringCapacity = m_ringCount = m_ringWrite = m_ringRead = 0;
}

int CMagSensorApp::RecreateRing()
{
    ReleaseRing();
    int size = 0;
    m_sensor.GetRingBuffSize(&size);
    // Size 0 counts as success without a ring: Push then drops each record and the count stays 0.
    if (size == 0) return 0;
    // Multiplied in 64 bits so that the product cannot wrap before the comparison. At 68 bytes a
    // record the largest size let through is 63161283.
    if (size < 0 || static_cast<uint64_t>(size) * sizeof(CompassData) > kMaxRingBytes) {
        Log(u"ERROR : リングバッファのメモリ確保に失敗");
        return kNoMemory;
    }
    // The nothrow form turns a failed allocation into a null pointer, which is reported as
    // kNoMemory.
    m_ring.reset(new (std::nothrow) CompassData[static_cast<size_t>(size)]);
    if (!m_ring) {
        Log(u"ERROR : リングバッファのメモリ確保に失敗");
        return kNoMemory;
    }
    m_ringCapacity = static_cast<uint32_t>(size);
    return 0;
}

void CMagSensorApp::Push(const CompassData& record)
{
    // A full ring drops the new record and keeps the older ones. With capacity 3 the write index
    // runs 0, 1, 2 and back to 0; as it then equals the read index, the count is what tells full
    // from empty.
    if (!m_ring || m_ringCount >= m_ringCapacity) return;
    m_ring[m_ringWrite] = record;
    m_ringWrite = (m_ringWrite + 1) % m_ringCapacity;
    ++m_ringCount;
}

bool CMagSensorApp::Take(CompassData* record)
{
    if (!m_ring || m_ringCount == 0) return false;
    *record = m_ring[m_ringRead];
    m_ringRead = (m_ringRead + 1) % m_ringCapacity;
    --m_ringCount;
    return true;
}

// ---- Sampling ----

bool CMagSensorApp::StartTimer()
{
    unsigned int interval = 0;
    m_sensor.GetSampleTime(&interval);
    g_timerOwner = this;
    // Intervals below 10 ms are raised to 10, including a sample time of 0. A timer without a
    // window gets its id from the system, so the returned one is kept for KillTimer and OnTimer.
    m_timerId = SetTimer(nullptr, 1, std::max(interval, 10u), &TimerProc);
    return m_timerId != 0;
}

void CMagSensorApp::StopTimer()
{
    if (m_timerId != 0) KillTimer(nullptr, m_timerId);
    // With the id at 0, OnTimer discards a tick that was already queued when the timer was killed.
    m_timerId = 0;
}

int CMagSensorApp::StartSensor(int mode, MGS_DataCallback callback)
{
    if (m_state != kIdle) {
        Log(u"ERROR : MGS_StartSensor() : センサ起動中または一時停止中の呼び出しは禁止");
        return 2;
    }
    if (mode == 1 && !callback) {
        Log(u"ERROR : MGS_StartSensor() : 引数callbackにNULLを指定");
        return 1;
    }
    if (mode < 0 || mode > 2) {
        Log(u"ERROR : MGS_StartSensor() : 引数typeに不正な値を指定");
        return 1;
    }
    // The ring is allocated before the chip starts, so running out of memory needs no stop of the
    // chip.
    if (mode == 0 && RecreateRing() != 0) {
        Log(u"ERROR : MGS_StartSensor() : メモリ確保エラー");
        return kNoMemory;
    }
    int result = m_sensor.Start(mode, callback);
    if (result != 0) {
        Log(u"ERROR : MGS_StartSensor() : センサ起動エラー");
        return result;
    }
    // Mode and callback are stored after the chip has started; a failed start leaves the previous
    // ones in force for GetData.
    m_startMode = mode;
    m_dataCallback = callback;
    StartTimer();
    m_state = kRunning;
    Log(u"MGS_StartSensor");
    return 0;
}

int CMagSensorApp::StopSensor()
{
    if (m_state != kRunning) {
        Log(u"ERROR : MGS_StopSensor() : センサ起動中以外の呼び出しは禁止");
        return 2;
    }
    m_sensor.Stop();
    StopTimer();
    // Ring, mode and callback stay, so GetData can still take buffered records and RestartSensor
    // resumes with the same settings.
    m_state = kPaused;
    return 0;
}

int CMagSensorApp::RestartSensor()
{
    if (m_state != kPaused) {
        Log(u"ERROR : MGS_RestartSensor() : センサ一時停止中以外の呼び出しは禁止");
        return 2;
    }
    // On failure the state remains paused and the host may try again.
    int result = m_sensor.Restart();
    if (result != 0) {
        Log(u"ERROR : MGS_RestartSensor() : センサ再起動失敗");
        return result;
    }
    StartTimer();
    m_state = kRunning;
    return 0;
}

int CMagSensorApp::EndSensor()
{
    // StopSensor has already stopped the chip and the timer, so only the state is left to change.
    if (m_state == kPaused) {
        m_state = kIdle;
        return 0;
    }
    if (m_state != kRunning) {
        Log(u"ERROR : MGS_EndSensor() : センサ停止中の呼び出しは禁止");
        return 2;
    }
    m_sensor.Stop();
    StopTimer();
    m_state = kIdle;
    return 0;
}

int CMagSensorApp::GetDataNum(int* count)
{
    if (!count) return 1;
    *count = m_startMode == 0 ? static_cast<int>(m_ringCount) : 1;
    return 0;
}

int CMagSensorApp::GetData(CompassData* records, int* count)
{
    if (!records || !count) return 1;
    if (m_startMode == 2) {
        if (*count < 1) return 1;
        m_sensor.GetData(&records[0]);
        *count = 1;
    } else if (m_startMode == 0) {
        // With five records buffered and *count at 3, three are copied and two stay. A *count of
        // zero or less copies nothing and comes back as 0.
        int taken = 0;
        while (taken < *count && Take(&records[taken]))
            ++taken;
        *count = taken;
    }
    return 0;
}

void CMagSensorApp::OnTimer(UINT_PTR id)
{
    // Drops ticks of a timer that has been stopped or replaced.
    if (id != m_timerId || m_timerId == 0) return;
    // Calibrating is 10, or 8 + 2, and is the one state with bit 8 set; 1, 2 and 4 lack it.
    if (m_state & 8)
        CalibrationTick();
    else
        SampleTick();
}

void CMagSensorApp::SampleTick()
{
    if (m_state != kRunning) return;
    CompassData record {};
    m_sensor.GetData(&record);
    if (m_startMode == 0)
        Push(record);
    else if (m_startMode == 1 && m_dataCallback)
        m_dataCallback(&record);
}

// ---- Calibration ----

int CMagSensorApp::CalibrationStart(MGS_CalibCallback callback)
{
    if (m_state != kIdle) {
        Log(u"ERROR : MGS_CalibrationStart() : センサ起動中または一時停止中の呼び出しは禁止");
        return 2;
    }
    if (!callback) {
        Log(u"ERROR : MGS_CalibrationStart() : 引数callbackにNULLを指定");
        return 1;
    }
    // The tables need no clearing: a sector's entries are written when it is first seen, and table
    // C is read no further than m_stageOneCount.
    std::fill(std::begin(m_sectorSeen), std::end(m_sectorSeen), 0);
    m_stageOneCount = 0;
    m_stage = 0;
    m_startTick = GetTickCount();
    int result = m_sensor.Start(2, nullptr);
    if (result != 0) {
        Log(u"ERROR : MGS_CalibrationStart() : センサ起動失敗");
        return result;
    }
    // This mode remains after the calibration, so a later GetData reads a fresh sample until
    // StartSensor sets another mode.
    m_startMode = 2;
    m_calibCallback = callback;
    StartTimer();
    m_state = kCalibrating;
    Log(u"MGS_StartSensor");
    return 0;
}

int CMagSensorApp::CalibrationCancel()
{
    if (!(m_state & 8)) {
        Log(u"ERROR : MGS_CalibrationCancel() : センサ校正中以外での呼び出しは禁止");
        return 2;
    }
    EndCalibration();
    return 0;
}

void CMagSensorApp::EndCalibration()
{
    // Shared by cancel, time-out and completion; telling the host is left to the caller.
    m_sensor.Stop();
    StopTimer();
    m_state = kIdle;
}

int CMagSensorApp::SectorOf(int heading)
{
    // Each sector spans 15 degrees: 35999 / 1500 is 23, while 36000 / 1500 is 24 and goes back to
    // 0.
    int sector = heading / 1500;
    return sector >= kSectors || sector < 0 ? 0 : sector;
}

bool CMagSensorApp::IsLevel(const CompassData& s, bool faceUp)
{
    double ax = s.accX, ay = s.accY;
    double g = std::sqrt(ax * ax + ay * ay);
    double u = faceUp ? static_cast<double>(s.accZ) : -static_cast<double>(s.accZ);
    // The ratio is vertical to horizontal acceleration, and 11 allows a tilt of about 5.2 degrees.
    // The initial 1000 stands when the horizontal part is below 0.1, which avoids dividing by
    // zero; a zero vector has g equal to u and fails.
    double ratio = 1000;
    if (g >= u)
        ratio = 0;
    else if (g >= 0.1)
        ratio = u / g;
    return ratio >= 11;
}

void CMagSensorApp::CalibrationTick()
{
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    uint32_t elapsed = GetTickCount() - m_startTick;
    if (elapsed > kCalibrationLimitMs) {
        // The calibration is ended before the callback runs, so the host finds the idle state and
        // can start again from inside it.
        MGS_CalibCallback callback = m_calibCallback;
        EndCalibration();
        if (callback) callback(3);
        return;
    }
    CompassData sample {};
    m_sensor.GetData(&sample);
    bool faceUp = sample.accZ >= 0;
    // Tilted samples are skipped in both stages, whichever way the device faces.
    if (!IsLevel(sample, faceUp)) return;
    if (m_stage == 0) {
        if (faceUp) CollectSector(sample);
    } else if (faceUp) {
        // Once 256 entries are filled the oldest is overwritten: the 257th sample goes to index 0.
        m_tableC[m_stageOneCount % kTableC] = sample;
        ++m_stageOneCount;
    } else {
        FinishCalibration(sample);
    }
}

void CMagSensorApp::CollectSector(const CompassData& sample)
{
    int s = SectorOf(sample.heading);
    if (m_sectorSeen[s]) {
        // Table A keeps the sector's sample with the largest magX by magnitude, table B that with
        // the largest magY; squaring removes the sign.
        if (Square(sample.magX) > Square(m_tableA[s].magX)) m_tableA[s] = sample;
        if (Square(sample.magY) > Square(m_tableB[s].magY)) m_tableB[s] = sample;
        return;
    }
    m_sectorSeen[s] = 1;
    m_tableA[s] = m_tableB[s] = sample;
    sndPlaySoundW(u"copy.wav", SND_ASYNC);
    if (std::count(std::begin(m_sectorSeen), std::end(m_sectorSeen), 1) < kSectors) return;
    // Set before the callback, from which the host may cancel and start anew; setting it
    // afterwards would overwrite the fresh stage 0.
    m_stage = 1;
    if (m_calibCallback) m_calibCallback(1);
}

void CMagSensorApp::FinishCalibration(const CompassData& faceDown)
{
    double maxX = 0, minX = 0, maxY = 0, minY = 0;
    int32_t best = INT32_MAX;
    const CompassData* reference = &m_tableA[0];
    // Looks for the face-up record whose horizontal acceleration is nearest to the face-down
    // sample's, so that both are tilted alike. The strict comparison keeps the first of equals.
    auto consider = [&](const CompassData& record) {
        int32_t d = AccDistance(record, faceDown);
        if (d < best) {
            best = d;
            reference = &record;
        }
    };
    for (int j = 0; j < kSectors; ++j) {
        double h1, h2, v;
        const CompassData& a = m_tableA[j];
        const CompassData& b = m_tableB[j];
        // LevelField returns false when it cannot level a sample, and the sample then leaves the
        // extremes unchanged.
        if (CAmiSensor::LevelField(a.accX, a.accY, a.accZ, a.magX, a.magY, a.magZ, &h1, &h2, &v)) {
            maxX = std::max(maxX, h1);
            minX = std::min(minX, h1);
        }
        if (CAmiSensor::LevelField(b.accX, b.accY, b.accZ, b.magX, b.magY, b.magZ, &h1, &h2, &v)) {
            maxY = std::max(maxY, h2);
            minY = std::min(minY, h2);
        }
        consider(a);
        consider(b);
    }
    // The count goes on past 256, so it is limited to the entries that exist.
    for (int i = 0; i < std::min(m_stageOneCount, kTableC); ++i)
        consider(m_tableC[i]);

    double h1, h2, zUp = 0, zDown = 0;
    CAmiSensor::LevelField(reference->accX, reference->accY, reference->accZ, reference->magX,
        reference->magY, reference->magZ, &h1, &h2, &zUp);
    CAmiSensor::LevelField(faceDown.accX, faceDown.accY, faceDown.accZ, faceDown.magX, faceDown.magY,
        faceDown.magZ, &h1, &h2, &zDown);
    // Clamped first, because converting a double outside the int range is undefined.
    auto toInt = [](double v) { return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)); };
    // The horizontal offsets are the middle of the extremes: 300 and -200 give 50. Turning the
    // device over reverses the sign of the z offset in the levelled vertical field but not of the
    // field itself, so half the difference leaves the offset: 430 and 370 give 30.
    m_sensor.AdjustOffsets(toInt((maxX + minX) / 2), toInt((maxY + minY) / 2), toInt((zUp - zDown) / 2));
    SaveSettings();
    sndPlaySoundW(u"copy.wav", SND_ASYNC);
    // A calibration restarted inside the callback is in the same state, so the timer id is needed
    // to tell it from this one.
    UINT_PTR timer = m_timerId;
    if (m_calibCallback) m_calibCallback(0);
    // The host may have cancelled or restarted from inside the callback.
    if (m_state == kCalibrating && m_timerId == timer) EndCalibration();
}
