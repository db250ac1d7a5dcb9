/*
 * Turns the raw bytes of a login answer into the bare key: cut at the first zero byte, decoded,
 * stripped of tags, then trimmed at both ends.
 */
#include "LoginAnswer.h"

#include "StripTags.h"
#include "codepage.h"

namespace labelvoice {

namespace {

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'　';
}

} // namespace

CString ReadLoginAnswer(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::u16string key = StripTags(CString(MbToWide(bytes, CP_ACP))).str();
    std::size_t first = 0;
    while (first < key.size() && IsWhiteSpace(key[first]))
        ++first;
    // In blank text first has reached key.size(), so the key comes out empty.
    std::size_t last = key.size();
    while (last > first && IsWhiteSpace(key[last - 1]))
        --last;
    return CString(key.substr(first, last - first));
}

} // namespace labelvoice
