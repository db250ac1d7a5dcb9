// The dictionary settings file, read as the program reads it at start.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DicSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sample::DicSettings settings = sample::ParseDicSettings(text);
    std::string written
        = sample::FormatDicSettings(settings.folder, settings.dictionaryNumber, settings.ueb.value_or(false));
    sample::DicSettings again = sample::ParseDicSettings(written);
    if (again.dictionaryNumber != settings.dictionaryNumber) __builtin_trap();
    return 0;
}
