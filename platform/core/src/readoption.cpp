// Device options in a settings file shared by every process on the device.
#include "readoption.h"

#include "winfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view kSection = "[OPTIONS]";

// The default stands in when the key is absent or its text is not a whole int. Reading never
// writes it to the file, so changing a default here also changes devices that have not stored the
// key.
struct Option {
    const char* key;
    int defaultValue;
};

constexpr Option kOnAlarmStatus { "ON_ALARM_STATUS", 1 };
constexpr Option kVoiceOutput { "VOICE_OUTPUT", 0 };
constexpr Option kWarningMessage { "WARNING_MESSAGE", 0 };
constexpr Option kComputerBrlMode { "COMPUTER_BRL_MODE", 0 };
constexpr Option kComBrlDisplay { "COM_BRL_DISPLAY", 1 };
constexpr Option kBrailleCursorDisplay { "BRAILLE_CURSOR_DISPLAY", 1 };
constexpr Option kSoundSignal { "SOUND_SIGNAL", 1 };
constexpr Option kWordWrapMode { "WORD_WRAP_MODE", 1 };
constexpr Option kCompassSensorCount { "COMPASS_SENSOR_COUNT", 0 };
constexpr Option kGpsInitialMode { "GPS_INITIAL_MODE", 1 };

// Also strips a carriage return at the end, but not at the front.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Folds only ASCII a to z, so the result does not depend on the locale. It serves for section
// headers as well as keys.
bool SameKey(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
    });
}

// A final newline adds no empty line, while blank lines in between are kept so that a rewrite
// preserves them: "a\r\n\nb\n" gives "a", "" and "b". Carriage returns are dropped here, so Change
// writes the file back with plain newlines.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The line index of a key in the options section, and the index where a new key goes.
struct Place {
    std::optional<size_t> line;
    std::optional<size_t> sectionEnd;
};

// Only the first options section counts, since the scan stops at the next header. When a key
// occurs twice in it, the last one wins, for reading and for replacing alike.
Place FindKey(const std::vector<std::string>& lines, std::string_view key)
{
    Place place;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = Trim(lines[i]);
        if (!line.empty() && line.front() == '[') {
            if (inSection) break;
            inSection = SameKey(line, kSection);
            if (inSection) place.sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        // Blank lines do not move the insertion point, so a new key lands before the gap that
        // separates sections. With "[OPTIONS]", "A=1", "", "[X]" the point is index 2, right after
        // "A=1".
        if (!line.empty()) place.sectionEnd = i + 1;
        size_t eq = line.find('=');
        if (eq != std::string_view::npos && SameKey(Trim(line.substr(0, eq)), key)) place.line = i;
    }
    return place;
}

std::optional<int> ValueAt(const std::vector<std::string>& lines, std::string_view key)
{
    Place place = FindKey(lines, key);
    if (!place.line) return std::nullopt;
    std::string_view line = lines[*place.line];
    // FindKey only reports lines that hold '=', so find cannot fail here.
    std::string_view text = Trim(line.substr(line.find('=') + 1));
    int value = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits an int. "12" gives 12, but "12x", an empty value
    // or an overflowing number counts as no value, and the caller falls back on its default.
    if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Replaces the whole line, so spacing or trailing text on it is lost and the key takes the
// caller's spelling. Other lines keep their content and order.
void Put(std::vector<std::string>& lines, std::string_view key, int value)
{
    std::string line = std::string(key) + "=" + std::to_string(value);
    Place place = FindKey(lines, key);
    if (place.line) {
        lines[*place.line] = line;
    } else if (place.sectionEnd) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*place.sectionEnd), line);
    } else {
        // Sets the new section off from earlier text with one blank line, unless the file is empty
        // or already ends in one.
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        lines.emplace_back(kSection);
        lines.push_back(line);
    }
}

// Takes no lock: a writer swaps in a finished file by rename, so a reader gets either the old or
// the new contents. The result of the read is not passed on, so callers cannot tell a failed read
// from an absent key.
std::vector<std::string> ReadLines()
{
    std::string text;
    ReadHostFile(GetOptionsFilePath(), text);
    return SplitLines(text);
}

// One locked read-modify-write: update gets the current value (or the default) and
// returns the value to store. Returns the stored value, or nullopt when nothing was written.
template <class Update> std::optional<int> Change(std::string_view key, int defaultValue, Update&& update)
{
    std::string path = GetOptionsFilePath();
    // The lock sits on a separate file because the rename replaces the options file itself, and a
    // lock held on the old file would not stop a process that opens the new one. It is held until
    // return, covering both the read and the write.
    HostFileLock lock(path + ".lock");
    if (!lock.Locked()) return std::nullopt;
    std::string text;
    // A file that is there but cannot be read is never replaced by one holding this key only.
    if (!ReadHostFile(path, text) && errno != ENOENT) return std::nullopt;
    std::vector<std::string> lines = SplitLines(text);
    int value = update(ValueAt(lines, key).value_or(defaultValue));
    Put(lines, key, value);
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    // No fsync: options change often (around single displays) and a rename is atomic.
    if (!WriteHostFileAtomically(path, out, false)) return std::nullopt;
    return value;
}

int Get(const Option& o)
{
    return GetDeviceOption(o.key, o.defaultValue);
}
BOOL Set(const Option& o, int value)
{
    return SetDeviceOption(o.key, value) ? TRUE : FALSE;
}

} // namespace

std::string GetOptionsFilePath()
{
    return ResolveDevicePath(u"\\") + "/options.ini";
}

int GetDeviceOption(std::string_view key, int defaultValue)
{
    return ValueAt(ReadLines(), key).value_or(defaultValue);
}

bool SetDeviceOption(std::string_view key, int value)
{
    // The update ignores the current value, so the value passed as the default has no effect.
    // False means that the lock, the read or the write failed.
    return Change(key, value, [value](int) { return value; }).has_value();
}

// Returns the value now stored. If nothing was written it returns the value before the change, or
// defaultValue when the update was never reached.
int AdjustOption(std::string_view key, int delta, int floor, int defaultValue)
{
    int before = defaultValue;
    auto after = Change(key, defaultValue, [&](int current) {
        before = current;
        // Added in long long so that INT_MAX plus 1 does not overflow before the clamp. With a
        // floor of 0, a current value of 0 and a delta of -1 give -1, which is stored as 0.
        long long next = static_cast<long long>(current) + delta;
        return static_cast<int>(std::clamp<long long>(next, std::max<long long>(floor, INT_MIN), INT_MAX));
    });
    return after.value_or(before);
}

BOOL RegOptionOpen()
{
    ResolveDevicePath(u"\\"); // a fresh device root gets its folders
    return TRUE;
}

// There is nothing to release, as each getter and setter opens the file anew.
BOOL RegOptionClose()
{
    return TRUE;
}

int GetOnAlarmStatus()
{
    return Get(kOnAlarmStatus);
}
BOOL SetOnAlarmStatus(int value)
{
    return Set(kOnAlarmStatus, value);
}
int GetVoiceOutput()
{
    return Get(kVoiceOutput);
}
BOOL SetVoiceOutput(int value)
{
    return Set(kVoiceOutput, value);
}
int GetWarningMessage()
{
    return Get(kWarningMessage);
}
BOOL SetWarningMessage(int value)
{
    return Set(kWarningMessage, value);
}
int GetComputerBrlMode()
{
    return Get(kComputerBrlMode);
}
BOOL SetComputerBrlMode(int value)
{
    return Set(kComputerBrlMode, value);
}
int GetComBrlDisplay()
{
    return Get(kComBrlDisplay);
}
BOOL SetComBrlDisplay(int value)
{
    return Set(kComBrlDisplay, value);
}
int GetBrailleCursorDisplay()
{
    return Get(kBrailleCursorDisplay);
}
BOOL SetBrailleCursorDisplay(int value)
{
    return Set(kBrailleCursorDisplay, value);
}
int GetSoundSignal()
{
    return Get(kSoundSignal);
}
BOOL SetSoundSignal(int value)
{
    return Set(kSoundSignal, value);
}
int GetWordWrapMode()
{
    return Get(kWordWrapMode);
}
BOOL SetWordWrapMode(int value)
{
    return Set(kWordWrapMode, value);
}
int GetGPSInitialMode()
{
    return Get(kGpsInitialMode);
}
BOOL SetGPSInitialMode(int value)
{
    return Set(kGpsInitialMode, value);
}

int GetCompassSensorCount()
{
    // A negative count in the file reads as 0.
    return std::max(0, Get(kCompassSensorCount));
}
BOOL SetCompassSensorCount(int value)
{
    return Set(kCompassSensorCount, std::max(0, value));
}
// Goes through one locked step instead of a get followed by a set, so two processes counting at
// once do not lose an increment.
int IncrementCompassSensorCount()
{
    return AdjustOption(kCompassSensorCount.key, 1, 0);
}
int DecrementCompassSensorCount()
{
    return AdjustOption(kCompassSensorCount.key, -1, 0);
}
