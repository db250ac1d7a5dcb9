/*
 * Works out a file name for a download. An offered name comes first, then the part of the address
 * after its last slash, then the caller's fallback. The choice is percent-decoded to bytes, read
 * in the page's charset and cut at the first character a file name cannot hold.
 */
#include "DownloadName.h"

#include <cstdlib>
#include <string>

#include "JapaneseCharsets.h"
#include "codepage.h"

namespace pagewalk {
namespace {

constexpr int kUrlLastSlashMin = 7;

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands; %41 becomes A.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0
            && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::u16string FromIso2022Jp(const std::string& bytes)
{
    char* sjis = ConvertIso2022JpToSjis(bytes.c_str());
    if (!sjis) return std::u16string();
    std::u16string text = MbToWide(sjis, CP_ACP);
    // The converter's buffer belongs to the caller and is released once the text is copied.
    std::free(sjis);
    return text;
}

bool EndsName(char16_t c)
{
    return c < 0x20 || c == 0x7F || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos;
}

} // namespace

// Charset names are matched exactly, in lower case; any other is read in the ANSI code page.
CString DecodeFileName(const CString& name, const CString& charset)
{
    const std::string bytes = PercentDecode(WideToMb(name.str(), CP_ACP));
    if (charset == u"utf-8") return CString(MbToWide(bytes, CP_UTF8));
    if (charset == u"euc-jp") return CString(EucJpToUnicode(bytes));
    if (charset == u"iso-2022-jp") return CString(FromIso2022Jp(bytes));
    return CString(MbToWide(bytes, CP_ACP));
}

CString ProposedFileName(
    const CString& offered, const CString& url, const CString& charset, const CString& fallback)
{
    CString name = offered;
    if (name.IsEmpty()) {
        name = fallback;
        const int slash = url.ReverseFind(u'/');
        if (slash >= kUrlLastSlashMin) name = url.Mid(slash + 1);
    }
    // Decoding precedes the cut, so an encoded slash ends the name too: a%2Fb gives a.
    name = DecodeFileName(name, charset);
    for (int i = 0; i < name.GetLength(); ++i) {
        if (EndsName(name[i])) {
            name = name.Left(i);
            break;
        }
    }
    if (name.IsEmpty() || name == u"." || name == u"..") return fallback;
    return name;
}

} // namespace pagewalk
