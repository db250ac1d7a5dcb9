/*
 * Runs the compass chip from power-up to finished records. Start powers the chip and loads the
 * parameter block from its file or, failing that, from the chip; each GetData then reads one
 * sample, passes it through the compass algorithm, maps the axes, counts steps and computes the
 * heading. Stop gives up this user's share of the chip. The parameter block is shared by the whole
 * file and is also what the algorithm's update callback saves, while the last record and the step
 * state live in the object between calls.
 */
#include "AmiSensor.h"
#include "ami_ioctl.h"

#include "CompassAlgo.h"
#include "readoption.h"
#include "winfile.h"
#include "winuser.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr const char16_t* kParamPath = u"\\NAND\\ami_Sensor_param.pam";
// The chip's calibration block fills bytes 0 to 43 of the parameter block and its data block bytes
// 44 to 91, so this offset is also the size of the calibration read.
constexpr size_t kDataBlockOffset = 44;
constexpr size_t kDataBlockSize = 48;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Row z source, column y source: the x source; 9 marks the same axis twice.
constexpr int kOrientation[6][6] = {
    { 9, 2, 4, 1, 3, 9 },
    { 3, 9, 0, 5, 9, 2 },
    { 1, 5, 9, 9, 0, 4 },
    { 4, 0, 9, 9, 5, 1 },
    { 2, 9, 5, 0, 9, 3 },
    { 9, 3, 1, 4, 2, 9 },
};

// The library's one parameter block: the file's bytes.
AmiParam g_param {};

// Input of the start request, passed to the driver as raw bytes, so the order and size of the
// fields are part of the driver's interface.
struct StartBlock {
    int32_t one;
    int32_t zero;
    uint8_t chipData[kDataBlockSize];
};
static_assert(sizeof(StartBlock) == 56);

uint8_t* ParamBytes()
{
    return reinterpret_cast<uint8_t*>(&g_param);
}

// The driver, opened for one operation and closed after it.
class AmiDriver {
public:
    AmiDriver()
        : m_handle(CreateFileW(u"AMI1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~AmiDriver()
    {
        if (IsOpen()) CloseHandle(m_handle);
    }
    AmiDriver(const AmiDriver&) = delete;
    AmiDriver& operator=(const AmiDriver&) = delete;

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Answers false without a request when the open failed, so callers can run a whole sequence
    // without testing IsOpen first.
    bool Control(
        DWORD code, const void* in = nullptr, DWORD inSize = 0, void* out = nullptr, DWORD outSize = 0)
    {
        DWORD returned = 0;
        return IsOpen()
            && DeviceIoControl(
                m_handle, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
    }

private:
    HANDLE m_handle;
};

// Serves both as the algorithm's parameter callback and as the writer behind WriteParamFile. The
// block in memory is updated before the file is opened, so it stays current even if the file
// cannot be opened.
int OnParamUpdate(AmiParam* param)
{
    if (!param) return 0;
    if (param != &g_param) g_param = *param;
    // OPEN_ALWAYS creates the file when there is none yet, which is the case after the block was
    // first read from the chip.
    HANDLE file = CreateFileW(kParamPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    WriteFile(file, &g_param, sizeof g_param, &written, nullptr);
    CloseHandle(file);
    return 0;
}

// Truncation toward zero into the range of the target; NaN gives 0.
int64_t Truncate(double value)
{
    if (std::isnan(value)) return 0;
    // 9.2e18 lies just below 2^63, so whatever reaches the cast fits; converting a double outside
    // the integer's range is undefined.
    if (value >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

int32_t Clamp32(int64_t value)
{
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The six-value list (w, v, u, -u, -v, -w) of a vector (u, v, w).
template <class T> void SixValues(T u, T v, T w, T out[6])
{
    // Entries i and 5 - i are negatives of each other, so one source index selects both axis and
    // sign. For (1, 2, 3) the list is 3, 2, 1, -1, -2, -3, and source 4 yields -2.
    out[0] = w;
    out[1] = v;
    out[2] = u;
    out[3] = static_cast<T>(-u);
    out[4] = static_cast<T>(-v);
    out[5] = static_cast<T>(-w);
}

} // namespace

CAmiSensor::CAmiSensor() = default;

CAmiSensor::~CAmiSensor()
{
    // Closes only the log. The chip stays powered and counted until Stop is called.
    m_log.Close();
}

void CAmiSensor::Log(const char16_t* text)
{
    m_log.WriteLine(m_logPath, CString(text));
}

int CAmiSensor::SetSampleTime(unsigned int ms)
{
    m_sampleTime = ms;
    return 0;
}

int CAmiSensor::GetSampleTime(unsigned int* ms) const
{
    *ms = m_sampleTime;
    return 0;
}

int CAmiSensor::SetRingBuffSize(int records)
{
    m_ringSize = records;
    return 0;
}

int CAmiSensor::GetRingBuffSize(int* records) const
{
    *records = m_ringSize;
    return 0;
}

int CAmiSensor::GetDir(int* code) const
{
    *code = m_dirCode;
    return 0;
}

int CAmiSensor::SetDir(int code)
{
    // The low four bits choose the source of y, the next four that of z, and the table supplies
    // the x that goes with them. Code 0x01 gives y = 1, z = 0 and x = 2, the unrotated chip axes;
    // 0x00 would use one axis twice and is refused, leaving the old mapping in force.
    int y = code & 0xF, z = (code >> 4) & 0xF;
    if (y > 5 || z > 5 || kOrientation[z][y] >= 6) return 1;
    m_dirCode = code;
    m_xSource = kOrientation[z][y];
    m_ySource = y;
    m_zSource = z;
    return 0;
}

int CAmiSensor::Start(int mode, MGS_DataCallback callback)
{
    // Mode 2 is exempt from the minimum interval of 8; in other modes SetSampleTime must come
    // first, because the interval starts at 0.
    if (mode != 2 && m_sampleTime < 8) {
        Log(u"ERROR : 測定間隔エラー");
        Log(u"\t測定間隔の設定が短すぎます");
        return 1;
    }
    int result = PowerOn();
    if (result != 0) {
        Log(u"ERROR : センサ起動失敗 G2SPowerOn");
        return result;
    }
    // Stored only after a successful power-up, so Restart repeats the last start that worked.
    m_startMode = mode;
    m_callback = callback;
    return 0;
}

int CAmiSensor::Stop()
{
    // The caller is then blocked for a full second.
    PowerOff();
    Sleep(1000);
    return 0;
}

int CAmiSensor::Restart()
{
    // Powers up and counts a use again, so a Stop belongs before it to keep the counter balanced.
    return Start(m_startMode, m_callback);
}

bool CAmiSensor::ReadParamFile()
{
    HANDLE file
        = CreateFileW(kParamPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD read = 0;
    // A short file leaves the rest of the cleared block zero; an empty one is rebuilt.
    bool ok = ReadFile(file, &g_param, sizeof g_param, &read, nullptr) && read > 0;
    CloseHandle(file);
    return ok;
}

void CAmiSensor::WriteParamFile()
{
    // Passing the shared block itself skips the copy step and goes straight to the file.
    OnParamUpdate(&g_param);
}

int CAmiSensor::PowerOn()
{
    // Counted before the driver is opened. Success leaves the count raised for PowerOff to take
    // back; failure lowers it at the end of this method.
    IncrementCompassSensorCount();
    AmiDriver driver;
    driver.Control(kAmiPowerOn);
    for (int attempt = 0; attempt < kPowerOnAttempts; ++attempt) {
        StartBlock start {};
        // Each attempt starts from a cleared block, since the file may fill only part of it and a
        // failed attempt may have left data behind.
        std::memset(&g_param, 0, sizeof g_param);
        if (!ReadParamFile()) {
            std::memset(&g_param, 0, sizeof g_param);
            // 6 and 7 are the identity axis map and signs.
            g_param.magAxisMap = 6;
            g_param.magAxisSigns = 7;
            g_param.accAxisMap = 6;
            g_param.accAxisSigns = 7;
            bool read = driver.Control(
                kAmiReadDataBlock, nullptr, 0, ParamBytes() + kDataBlockOffset, kDataBlockSize);
            // The request stands to the left of && so that it is made even when the data block
            // could not be read.
            read = driver.Control(kAmiReadCalibrationBlock, nullptr, 0, ParamBytes(), kDataBlockOffset)
                && read;
            // A block the chip did not give must not be kept: the next power-up reads it again.
            if (read) WriteParamFile();
        }
        start.one = 1;
        start.zero = 0;
        // The chip is started with the data block from the parameters, whether they came from the
        // file or from the chip.
        std::memcpy(start.chipData, ParamBytes() + kDataBlockOffset, kDataBlockSize);
        CompassAlgo_Init(&g_param);
        CompassAlgo_Start(20, 0);
        if (driver.Control(kAmiStartMeasuring, &start, sizeof start)) {
            CompassAlgo_SetMode(0);
            // Registered once the chip has accepted the start; from then on, parameter changes
            // made by the algorithm are written to the file.
            CompassAlgo_SetParamCallback(&OnParamUpdate, 0);
            return 0;
        }
        // Stops measuring after a refused start, before the next attempt.
        driver.Control(kAmiStopMeasuring);
    }
    // Given up: undo the power-up unless another program still holds the chip.
    if (DecrementCompassSensorCount() == 0) driver.Control(kAmiPowerOff);
    return kChipStartFailed;
}

void CAmiSensor::PowerOff()
{
    // Only the last user switches the chip off; with others still counted, the driver is not even
    // opened.
    if (DecrementCompassSensorCount() != 0) return;
    AmiDriver driver;
    driver.Control(kAmiStopMeasuring);
    driver.Control(kAmiPowerOff);
}

bool CAmiSensor::ReadResult(AmiResult* result)
{
    AmiDriver driver;
    // Seven 16-bit words, low byte first: three of field, three of acceleration, then temperature.
    // Bytes 0x34 0x12 make 0x1234.
    uint8_t bytes[14] = {};
    if (!driver.Control(kAmiReadSample, nullptr, 0, bytes, sizeof bytes)) return false;
    AmiRawSample raw {};
    uint16_t values[7];
    for (int i = 0; i < 7; ++i)
        values[i] = static_cast<uint16_t>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    for (int i = 0; i < 3; ++i) {
        // The complement within 12 bits is 4095 minus the reading, so 1000 becomes 3095 and the
        // direction of the field axis is reversed.
        raw.mag[i] = static_cast<uint16_t>(~values[i] & 0x0FFF);
        raw.acc[i] = values[3 + i];
    }
    raw.temperature = values[6];

    std::memset(result, 0, sizeof *result);
    // A saturated field makes the chip's data block be read again and the algorithm be set up anew
    // with the same mode and callback as at power-up. The sample is then still processed.
    if (CompassAlgo_CheckRawSample(&raw) == 1) {
        if (!driver.Control(kAmiRereadDataBlock, nullptr, 0, ParamBytes() + kDataBlockOffset, kDataBlockSize))
            return true; // the result stays zero
        CompassAlgo_Init(&g_param);
        CompassAlgo_SetMode(0);
        CompassAlgo_SetParamCallback(&OnParamUpdate, 0);
    }
    CompassAlgo_Process(&raw);
    CompassAlgo_GetResult(result);
    return true;
}

int CAmiSensor::GetData(CompassData* data)
{
    AmiResult result;
    if (ReadResult(&result)) {
        int16_t acc[6];
        SixValues(static_cast<int16_t>(Truncate(result.correctedAcc[0])),
            static_cast<int16_t>(Truncate(result.correctedAcc[1])),
            static_cast<int16_t>(Truncate(result.correctedAcc[2])), acc);
        m_record.accX = acc[m_xSource];
        m_record.accY = acc[m_ySource];
        m_record.accZ = acc[m_zSource];
        // Uses the mapped acceleration, and runs only for samples actually read, so a failed read
        // does not advance the step timing.
        DetectStep(m_record.accX, m_record.accY, m_record.accZ, &m_record.walking, &m_record.stepCount);

        int32_t mag[6];
        // Offsets apply in chip axes, before the mapping. Both terms fit 32 bits, so their 64-bit
        // sum cannot overflow before it is clamped.
        SixValues(Clamp32(Clamp32(Truncate(result.correctedMag[0])) + int64_t { m_offsetX }),
            Clamp32(Clamp32(Truncate(result.correctedMag[1])) + int64_t { m_offsetY }),
            Clamp32(Clamp32(Truncate(result.correctedMag[2])) + int64_t { m_offsetZ }), mag);
        m_record.magX = mag[m_xSource];
        m_record.magY = mag[m_ySource];
        m_record.magZ = mag[m_zSource];

        double angle = 0;
        // Without a usable tilt, as with an all-zero result, the heading of the previous record
        // stays.
        if (ComputeHeading(m_record.accX, m_record.accY, m_record.accZ, m_record.magX, m_record.magY,
                m_record.magZ, &angle))
            m_record.heading = HeadingFromAngle(angle);
        m_record.correctedHeading = CorrectHeading(m_record.heading, m_declination);
    }
    if (data) *data = m_record;
    return 0;
}

bool CAmiSensor::LevelField(
    double ax, double ay, double az, double mx, double my, double mz, double* h1, double* h2, double* v)
{
    double g = std::sqrt(ax * ax + ay * ay + az * az);
    double b = std::sqrt(ay * ay + az * az);
    // Written as negated comparisons so that NaN is refused too. b is zero when the acceleration
    // lies wholly along x, and the divisions below would then fail.
    if (!(g > 0) || !(b > 0) || !std::isfinite(g)) return false;
    double sr = ay / b, cr = az / b, sp = ax / g;
    // The cosine takes the sign of az, which separates face up from face down. Lying flat with az
    // = 1000, cp and cr are 1 and both sines 0, so h1 = mx and h2 = my.
    double cp = az >= 0 ? b / g : -b / g;
    *h1 = mx * cp - my * sp * sr - mz * sp * cr;
    *h2 = my * cr - mz * sr;
    // The two horizontal directions are perpendicular unit vectors, so what remains of the squared
    // length is the vertical part; rounding can push it just below zero. Flat with a field of
    // (300, 0, -400), 250000 - 90000 leaves 400, and the opposite signs of mz and az make it -400.
    double square = mx * mx + my * my + mz * mz - *h1 * *h1 - *h2 * *h2;
    *v = square > 0 ? std::sqrt(square) : 0.0;
    if ((mz < 0 && az > 0) || (mz > 0 && az < 0)) *v = -*v;
    return true;
}

bool CAmiSensor::ComputeHeading(
    double ax, double ay, double az, double mx, double my, double mz, double* angle)
{
    double h1, h2, v;
    if (!LevelField(ax, ay, az, mx, my, mz, &h1, &h2, &v)) return false;
    *angle = std::atan2(h1, -h2);
    return std::isfinite(*angle);
}

int CAmiSensor::HeadingFromAngle(double h)
{
    // Moves negative angles into one turn: -pi/2 becomes 3pi/2 and returns 27000. Adding 0.5
    // before the cast rounds to the nearest hundredth of a degree.
    while (h < 0)
        h += kTwoPi;
    return static_cast<int>(h * 180 / kPi * 100 + 0.5);
}

int CAmiSensor::CorrectHeading(int heading, int declination)
{
    // Adding a full turn first keeps ordinary differences positive: heading 500 with declination
    // 700 gives 35800. A heading of 36000 folds back to 0, and a remainder made negative by a
    // large declination is lifted below.
    int64_t corrected = (static_cast<int64_t>(heading) + 36000 - declination) % 36000;
    return static_cast<int>(corrected < 0 ? corrected + 36000 : corrected);
}

void CAmiSensor::DetectStep(double ax, double ay, double az, int* walking, int* steps)
{
    uint32_t now = GetTickCount();
    if (m_firstStep) {
        m_lastTick = now;
        m_firstStep = false;
    }
    // One step is a swing of the total acceleration through three phases: up to 1250, down to 850,
    // back up to 1000. The magnitudes 1300, 800, 1010 count one step, however the device is held.
    double m = std::sqrt(ax * ax + ay * ay + az * az);
    bool transition = false;
    if (m_phase == 0 && m >= 1250.0) {
        m_phase = 1;
        transition = true;
    } else if (m_phase == 1 && m <= 850.0) {
        m_phase = 2;
        transition = true;
    } else if (m_phase == 2 && m >= 1000.0) {
        m_phase = 0;
        m_walking = 1;
        ++m_steps;
        transition = true;
    }
    // Time since the last phase change. The unsigned difference stays right when the tick counter
    // wraps.
    m_elapsed = transition ? 0 : m_elapsed + (now - m_lastTick);
    if (m_walking) {
        // While walking, 1200 ms without a phase change ends the walk and clears the count; before
        // the first step, 500 ms merely drops a half-finished swing.
        if (m_elapsed >= 1200) {
            m_phase = 0;
            m_elapsed = 0;
            m_walking = 0;
            m_steps = 0;
        }
    } else if (m_elapsed >= 500) {
        m_phase = 0;
        m_elapsed = 0;
    }
    m_lastTick = now;
    *walking = m_walking;
    *steps = m_steps;
}

void CAmiSensor::AdjustOffsets(int x, int y, int z)
{
    // Reverses the axis mapping: each device value goes into the slot its axis is read from, and
    // the three sources name three different chip axes. With x = 10 from source 2 the offset falls
    // by 10; from source 3, the negated axis, it rises by 10. Either way the mapped field drops by
    // 10.
    int list[6] = {};
    list[m_xSource] = x;
    list[m_ySource] = y;
    list[m_zSource] = z;
    m_offsetX = list[2] != 0 ? m_offsetX - list[2] : m_offsetX + list[3];
    m_offsetY = list[1] != 0 ? m_offsetY - list[1] : m_offsetY + list[4];
    m_offsetZ = list[0] != 0 ? m_offsetZ - list[0] : m_offsetZ + list[5];
}
