// libFuzzer entry for what Pagewalk reads from servers and their files. The input's lines:
// the page's charset, the server's file name, the URL, then a refresh content (UTF-8). The
// whole input is also read as a shortcut file and as the file-type table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "DownloadName.h"
#include "MetaRefresh.h"
#include "PageForm.h"
#include "UrlShortcut.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsFormByte(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
        || std::u16string_view(u"-_.+").find(c) != std::u16string_view::npos;
}

// Only the bytes a form sends as they are, and "%" with two hexadecimal digits.
bool IsFormEncoded(const CString& text)
{
    const std::u16string& s = text.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsFormByte(s[i])) continue;
        if (s[i] != u'%' || i + 2 >= s.size() || !IsHexDigit(s[i + 1]) || !IsHexDigit(s[i + 2])) return false;
        i += 2;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view rest = input;
    const CString charset = MbToCString(tiv::test::TakeLine(rest), CP_UTF8);
    const CString offered = MbToCString(tiv::test::TakeLine(rest), CP_UTF8);
    const CString url = MbToCString(tiv::test::TakeLine(rest), CP_UTF8);
    const CString content = MbToCString(rest, CP_UTF8);

    for (const CString& name : { pagewalk::ProposedFileName(offered, url, charset, u"index.html"),
             pagewalk::ProposedFileName(CString(), url, charset, u"index.html") })
        if (!tiv::test::IsPlainFileName(name.str())) std::abort();
    (void)pagewalk::DecodeFileName(content, charset).GetLength();
    (void)pagewalk::RefreshTarget(content).GetLength();
    if (!IsFormEncoded(pagewalk::UrlEncodeForPage(content, charset))) std::abort();

    const std::string shortcut = pagewalk::UrlOfShortcut(input);
    if (shortcut.size() > 1023 || shortcut.find_first_of(std::string_view(" \t\r\n\0", 5)) != std::string::npos)
        std::abort();
    for (const CString& extension : pagewalk::MediaExtensionsOf(input))
        if (extension.IsEmpty()) std::abort();
    return 0;
}
