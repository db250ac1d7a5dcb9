// libFuzzer entry for the readers of service answers: the input, as UTF-8 text, is split at its
// first line feed into a header name and a header block (or an element). The readers return
// parts of their input, and the credential mask leaves nothing of a token header's value, nor of
// the lines folded under it, and keeps every line end.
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

    // A token header at the start of a line keeps nothing of its value, nor do the lines folded
    // under it (lines opening with a blank): past the opening blanks, each part of a line between
    // bare CRs is "****".
    const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    const auto checkHidden = [&](std::u16string_view value) {
        while (!value.empty() && isBlank(value.front()))
            value.remove_prefix(1);
        for (std::size_t from = 0; from <= value.size();) {
            const std::size_t cr = std::min(value.find(u'\r', from), value.size());
            const std::u16string_view part = value.substr(from, cr - from);
            if (!part.empty() && part != u"****") std::abort();
            from = cr + 1;
        }
    };
    const CString maskedText = radio::MaskCredentials(CString(text));
    checkHidden(radio::GetHeaderValue(maskedText, u"\nX-Airtuner-AuthToken:").str());
    const std::u16string_view lines(maskedText.str());
    std::u16string lower(lines);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    std::size_t lineEnd = lower.find(u"\nx-airtuner-authtoken:");
    if (lineEnd != lower.npos) lineEnd = lines.find(u'\n', lineEnd + 1);
    while (lineEnd != lines.npos && lineEnd + 1 < lines.size() && isBlank(lines[lineEnd + 1])) {
        const std::size_t next = lines.find(u'\n', lineEnd + 1);
        std::u16string_view fold
            = lines.substr(lineEnd + 1, next == lines.npos ? lines.npos : next - lineEnd - 1);
        if (!fold.empty() && fold.back() == u'\r') fold.remove_suffix(1);
        checkHidden(fold);
        lineEnd = next;
    }
    // Every line end stays, so that no masked line swallows the next.
    const std::string masked = radio::MaskCredentials(bytes);
    const auto lineEnds = [](std::string_view s) {
        return std::count_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; });
    };
    if (lineEnds(masked) != lineEnds(bytes)) std::abort();
    return 0;
}
