// libFuzzer entry for a page body's charset: the first byte picks the header's charset
// (none, or one of the three names), the rest is the body, whose meta tags are read and
// which is converted to Shift-JIS for the converter.
#include "PageCharset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const char16_t* const kHeaders[] = { u"text/html", u"text/html; charset=UTF-8",
        u"text/html; charset=euc-jp", u"text/html; charset=iso-2022-jp" };
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const CString charset = pagewalk::PageCharsetOf(kHeaders[data[0] % 4], body);
    const std::string sjis = pagewalk::BodyToShiftJis(body, charset);
    // No conversion grows a text by more than two bytes a byte, nor keeps a zero byte.
    if (sjis.size() > 2 * body.size() || sjis.find('\0') != std::string::npos) std::abort();
    return 0;
}
