// The login answer reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "LoginAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString key
        = labelvoice::ReadLoginAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
    // No markup is left in a key.
    if (key.Find(u'<') >= 0 || key.Find(u'>') >= 0) __builtin_trap();
    return 0;
}
