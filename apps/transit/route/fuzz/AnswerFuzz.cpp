// DecodeResponse's steps and ParseRoutes on answer bytes; the first byte picks the charset.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RouteAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char16_t* const kCharsets[] = { u"", u"utf-8", u"euc-jp", u"iso-2022-jp" };
    // Without a first byte there is nothing to pick a charset with.
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    CString charset = transit::CharsetOfMetaTags(body);
    // A charset declared in the body wins, and the byte counts only without one: 6 % 4 is 2, which
    // is euc-jp. The byte itself is not part of the body.
    if (charset.IsEmpty()) charset = kCharsets[data[0] % 4];
    const CString text = transit::DecodePageText(body, charset);
    RouteTexts routes;
    HtmlForm candidates;
    transit::ParseRoutes(text, routes, candidates, u"http://127.0.0.1/transit/");
    return 0;
}
