// libFuzzer entry for the device options file: the input is "options.ini". Every option is
// read, one is set and one adjusted, which rewrites the file: read again, the others must be
// as they were and the changed ones as written.
#include "readoption.h"
#include "winfile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using Getter = int (*)();
constexpr std::array<Getter, 10> kGetters = { GetOnAlarmStatus, GetVoiceOutput, GetWarningMessage,
    GetComputerBrlMode, GetComBrlDisplay, GetBrailleCursorDisplay, GetSoundSignal, GetWordWrapMode,
    GetCompassSensorCount, GetGPSInitialMode };

std::array<int, 10> ReadAll()
{
    std::array<int, 10> values {};
    for (std::size_t i = 0; i < kGetters.size(); ++i)
        values[i] = kGetters[i]();
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!WriteHostFileAtomically(
            GetOptionsFilePath(), std::string_view(reinterpret_cast<const char*>(data), size), false))
        return 0;
    std::array<int, 10> before = ReadAll();
    const int word = size > 0 ? static_cast<int>(data[0]) - 128 : 0;
    if (!SetSoundSignal(word)) return 0;
    before[6] = word;
    const int count = AdjustOption("COMPASS_SENSOR_COUNT", -1, 0);
    if (count < 0 || count != std::max(0, before[8] - 1)) std::abort();
    before[8] = count;
    if (ReadAll() != before) std::abort(); // a rewrite changed another option
    return 0;
}
