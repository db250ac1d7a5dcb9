// libFuzzer entry for the readers of service answers: the input, as UTF-8 text, is split at its
// first line feed into a header name and a header block (or an element). The readers return
// parts of their input, and the credential mask leaves nothing of a token header's value and
// keeps every line end.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RadioText.h"
#include "codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = MbToWide(bytes, CP_UTF8);
    const std::size_t split = text.find(u'\n');
    const CString name(split == text.npos ? text : text.substr(0, split));
    const CString block(split == text.npos ? std::u16string() : text.substr(split + 1));

    const CString value = radio::GetHeaderValue(block, name);
    if (value.GetLength() > block.GetLength() || value.Find(u'\n') >= 0) std::abort();
    if (!value.IsEmpty() && (value.Right(1) == u" " || value.Right(1) == u"\r")) std::abort();
    const CString inner = radio::GetElementText(CString(text));
    if (!inner.IsEmpty() && CString(text).Find(inner.GetString()) < 0) std::abort();

    // A token header at the start of a line keeps nothing of its value: each part of it between
    // bare CRs is "****".
    CString token = radio::GetHeaderValue(radio::MaskCredentials(CString(text)), u"\nX-Airtuner-AuthToken:");
    while (token.GetAt(0) == u' ' || token.GetAt(0) == u'\t')
        token = token.Mid(1);
    const std::u16string_view parts(token.str());
    for (std::size_t from = 0; from <= parts.size();) {
        const std::size_t cr = std::min(parts.find(u'\r', from), parts.size());
        const std::u16string_view part = parts.substr(from, cr - from);
        if (!part.empty() && part != u"****") std::abort();
        from = cr + 1;
    }
    // Every line end stays, so that no masked line swallows the next.
    const std::string masked = radio::MaskCredentials(bytes);
    const auto lineEnds = [](std::string_view s) {
        return std::count_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; });
    };
    if (lineEnds(masked) != lineEnds(bytes)) std::abort();
    return 0;
}
