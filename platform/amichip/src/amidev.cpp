// The simulated compass chip behind "AMI1:".
#include "amidev.h"
#include "ami_ioctl.h"

#include "handles.h"
#include "winfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#ifndef ERROR_NOT_READY
#define ERROR_NOT_READY 21L
#endif
#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31L
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif

namespace tiv {

namespace {

// Only the size of the block is checked; its contents are not read.
constexpr DWORD kStartBlockSize = 56;

// One field of the state file: its key and where it lives.
struct Field {
    const char* key;
    // Either number is set, or component and vector are set together; NumberOf picks by testing
    // number.
    double AmiSimState::*number;
    double amichip::Vec3::*component;
    amichip::Vec3 AmiSimState::*vector;
};

// Parse and Format both walk this table, so a number added here is read and written without
// further code. A member left out would fall back to its default at the next load.
const Field kNumbers[] = {
    { "HEADING", &AmiSimState::heading, nullptr, nullptr },
    { "PITCH", &AmiSimState::pitch, nullptr, nullptr },
    { "ROLL", &AmiSimState::roll, nullptr, nullptr },
    { "FIELD_N", nullptr, &amichip::Vec3::x, &AmiSimState::field },
    { "FIELD_E", nullptr, &amichip::Vec3::y, &AmiSimState::field },
    { "FIELD_D", nullptr, &amichip::Vec3::z, &AmiSimState::field },
    { "OFFSET_X", nullptr, &amichip::Vec3::x, &AmiSimState::offset },
    { "OFFSET_Y", nullptr, &amichip::Vec3::y, &AmiSimState::offset },
    { "OFFSET_Z", nullptr, &amichip::Vec3::z, &AmiSimState::offset },
    { "MOTION_N", nullptr, &amichip::Vec3::x, &AmiSimState::motion },
    { "MOTION_E", nullptr, &amichip::Vec3::y, &AmiSimState::motion },
    { "MOTION_D", nullptr, &amichip::Vec3::z, &AmiSimState::motion },
};

struct Flag {
    const char* key;
    // Exactly one of count and flag is set in each entry; the code tests count first.
    int AmiSimState::*count;
    bool AmiSimState::*flag;
};

// Power, measuring and the call counts are stored as well, because the device object keeps no
// state of its own between calls.
const Flag kFlags[] = {
    { "REFUSE_STARTS", &AmiSimState::refuseStarts, nullptr },
    { "POWER_ON_COUNT", &AmiSimState::powerOnCount, nullptr },
    { "POWER_OFF_COUNT", &AmiSimState::powerOffCount, nullptr },
    { "FAIL_SAMPLE_READS", nullptr, &AmiSimState::failSampleReads },
    { "FAIL_DATA_READS", nullptr, &AmiSimState::failDataReads },
    { "FAIL_BLOCK_READS", nullptr, &AmiSimState::failBlockReads },
    { "POWERED", nullptr, &AmiSimState::powered },
    { "MEASURING", nullptr, &AmiSimState::measuring },
};

// Returns a reference so that Parse can assign through it and Format can read through it.
double& NumberOf(AmiSimState& s, const Field& f)
{
    return f.number ? s.*f.number : (s.*f.vector).*f.component;
}

// A finite number, else the fallback (the file may be edited by hand).
double ParseNumber(const std::string& text, double fallback)
{
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Text after the number is ignored, so "12abc" gives 12 and a trailing carriage return does no
    // harm. Empty text gives the fallback.
    if (end == text.c_str() || !std::isfinite(v)) return fallback;
    return v;
}

AmiSimState Parse(const std::string& contents)
{
    // Starts from the defaults, so a key missing from the file keeps its default. When a key
    // occurs twice, the later usable value wins.
    AmiSimState s;
    size_t pos = 0;
    while (pos < contents.size()) {
        size_t end = contents.find('\n', pos);
        // The last line may lack its newline.
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(pos, end - pos);
        pos = end + 1;
        size_t eq = line.find('=');
        // Also skips the "[AMI1]" heading that Format writes.
        if (eq == std::string::npos) continue;
        // Keys must match exactly, including case; a blank before the equals sign makes the key
        // unknown, and unknown keys are dropped.
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        for (const Field& f : kNumbers)
            if (key == f.key) NumberOf(s, f) = ParseNumber(value, NumberOf(s, f));
        for (const Flag& f : kFlags) {
            if (key != f.key) continue;
            // Clamped before the cast because converting a double outside int's range is
            // undefined: 5e9 becomes 1000000000. Text that is no number counts as 0.
            double v = std::clamp(ParseNumber(value, 0), -1e9, 1e9);
            if (f.count)
                s.*f.count = static_cast<int>(v);
            else
                s.*f.flag = v != 0;
        }
    }
    return s;
}

std::string Format(const AmiSimState& s)
{
    std::string out = "[AMI1]\n";
    char buf[96];
    for (const Field& f : kNumbers) {
        // 17 significant digits bring a double back unchanged, so repeated load and store cycles
        // do not drift. The const_cast only satisfies NumberOf's signature; nothing is written.
        std::snprintf(buf, sizeof buf, "%s=%.17g\n", f.key, NumberOf(const_cast<AmiSimState&>(s), f));
        out += buf;
    }
    for (const Flag& f : kFlags) {
        std::snprintf(buf, sizeof buf, "%s=%d\n", f.key, f.count ? s.*f.count : (s.*f.flag ? 1 : 0));
        out += buf;
    }
    return out;
}

// The caller must hold the state lock. A file that cannot be read, such as before the first write,
// gives the default state.
AmiSimState LoadUnlocked()
{
    std::string contents;
    if (!ReadHostFile(GetAmiStateFilePath(), contents)) return AmiSimState {};
    return Parse(contents);
}

amichip::AmiChipModel ModelOf(const AmiSimState& s)
{
    amichip::ChipConfig config;
    // The offset is the only configuration value taken from the state. It shifts the samples but
    // does not appear in the calibration block, so the host has to learn it.
    config.magOffset = s.offset;
    amichip::AmiChipModel model(config);
    model.SetField(s.field);
    model.SetOrientation({ s.heading, s.pitch, s.roll });
    model.SetMotionAcceleration(s.motion);
    return model;
}

template <size_t N>
bool CopyOut(const std::array<uint8_t, N>& block, void* out, DWORD outSize, DWORD* returned)
{
    // A larger buffer is accepted and only its first N bytes are written. On failure the returned
    // size stays at the 0 that IoControl stored.
    if (!out || outSize < N) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memcpy(out, block.data(), N);
    if (returned) *returned = N;
    return true;
}

// Holds no members: each call loads the chip from the state file, so two handles drive the same
// chip, and this class does nothing to its power when a handle closes.
class AmiChip : public HandleStream, public HandleDeviceControl {
public:
    bool Read(void*, DWORD, DWORD* done) override { return Unsupported(done); }
    bool Write(const void*, DWORD, DWORD* done) override { return Unsupported(done); }

    bool IoControl(
        DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override
    {
        // Cleared first, so that every failing path reports 0 bytes.
        if (returned) *returned = 0;
        switch (code) {
        case kAmiPowerOn:
        case kAmiPowerOff:
            return UpdateAmiState([&](AmiSimState& s) {
                s.powered = code == kAmiPowerOn;
                // Power on clears this too, so after either call a new 0x2005 is needed before
                // samples can be read.
                s.measuring = false;
                ++(code == kAmiPowerOn ? s.powerOnCount : s.powerOffCount);
            }) || Fail(ERROR_GEN_FAILURE);
        case kAmiStartMeasuring:
            return StartMeasuring(in, inSize);
        case kAmiStopMeasuring:
            // Needs no power and succeeds even when nothing was measuring.
            return UpdateAmiState([](AmiSimState& s) { s.measuring = false; }) || Fail(ERROR_GEN_FAILURE);
        default:
            return ReadOut(code, out, outSize, returned);
        }
    }

private:
    static bool Unsupported(DWORD* done)
    {
        if (done) *done = 0;
        return Fail(ERROR_NOT_SUPPORTED);
    }
    static bool Fail(DWORD error)
    {
        SetLastError(error);
        return false;
    }

    static bool StartMeasuring(const void* in, DWORD inSize)
    {
        // Checked before the state is touched, so a short block does not use up one of the
        // refusals.
        if (!in || inSize < kStartBlockSize) return Fail(ERROR_INVALID_PARAMETER);
        bool started = false;
        bool written = UpdateAmiState([&](AmiSimState& s) {
            // An unpowered start fails without using up a refusal either.
            if (!s.powered) return;
            if (s.refuseStarts > 0) {
                // With refuseStarts at 2, two powered starts fail and the third succeeds.
                --s.refuseStarts;
                return;
            }
            s.measuring = started = true;
        });
        // The lambda may have set started although the file could not be written, so both must
        // hold.
        return (written && started) || Fail(ERROR_NOT_READY);
    }

    static bool ReadOut(DWORD code, void* out, DWORD outSize, DWORD* returned)
    {
        // One snapshot serves the whole request; a change made by another process meanwhile shows
        // in the next call.
        AmiSimState s = GetAmiState();
        // Tested before power, so an unknown code gives ERROR_INVALID_PARAMETER even on a chip
        // that is off.
        if (code != kAmiReadDataBlock && code != kAmiRereadDataBlock && code != kAmiReadCalibrationBlock
            && code != kAmiReadSample)
            return Fail(ERROR_INVALID_PARAMETER);
        if (!s.powered) return Fail(ERROR_NOT_READY);
        amichip::AmiChipModel model = ModelOf(s);
        switch (code) {
        case kAmiReadDataBlock:
            if (s.failBlockReads) return Fail(ERROR_READ_FAULT);
            return CopyOut(model.DataBlock(), out, outSize, returned);
        // The same bytes as 0x2003, but with a fault switch of its own, so a reread can fail while
        // the first read works.
        case kAmiRereadDataBlock:
            if (s.failDataReads) return Fail(ERROR_READ_FAULT);
            return CopyOut(model.DataBlock(), out, outSize, returned);
        case kAmiReadCalibrationBlock:
            if (s.failBlockReads) return Fail(ERROR_READ_FAULT);
            return CopyOut(model.CalibrationBlock(), out, outSize, returned);
        default:
            // Only samples need a started measurement; the blocks need just power.
            if (!s.measuring) return Fail(ERROR_NOT_READY);
            if (s.failSampleReads) return Fail(ERROR_READ_FAULT);
            return CopyOut(model.DriverSample(), out, outSize, returned);
        }
    }
};

HANDLE OpenAmi(std::u16string_view name, DWORD, DWORD)
{
    // Folds ASCII letters only, so "ami1:" opens the chip too. Other device numbers fail with
    // ERROR_FILE_NOT_FOUND.
    std::u16string upper(name);
    for (auto& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (upper != u"AMI1:" && upper != u"AMI1") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return RegisterStreamHandle(HandleKind::Device, std::make_shared<AmiChip>());
}

} // namespace

void RegisterAmiDevice()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterStreamDriver(u"AMI", &OpenAmi); });
}

std::string GetAmiStateFilePath()
{
    return GetDeviceRoot() + "/amichip.ini";
}

AmiSimState GetAmiState()
{
    // The same lock that writers hold, so a read cannot fall inside their load and store. The
    // result is a copy: to change the state use UpdateAmiState, since writing back a copy could
    // lose another process's change.
    HostFileLock lock(GetAmiStateFilePath() + ".lock");
    return LoadUnlocked();
}

bool UpdateAmiState(const std::function<void(AmiSimState&)>& change)
{
    HostFileLock lock(GetAmiStateFilePath() + ".lock");
    AmiSimState s = LoadUnlocked();
    // Runs with the lock held, so the callback must not call GetAmiState or UpdateAmiState, which
    // would request the same lock again.
    change(s);
    return WriteHostFileAtomically(GetAmiStateFilePath(), Format(s), false);
}

bool SetAmiAttitude(double heading, double pitch, double roll)
{
    return UpdateAmiState([&](AmiSimState& s) {
        // Stored without normalising: 360 stays 360 and is not folded to 0.
        s.heading = heading;
        s.pitch = pitch;
        s.roll = roll;
    });
}

bool SetAmiMotion(const amichip::Vec3& worldAcceleration)
{
    return UpdateAmiState([&](AmiSimState& s) { s.motion = worldAcceleration; });
}

} // namespace tiv
