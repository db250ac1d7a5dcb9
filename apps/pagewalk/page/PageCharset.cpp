/*
 * Works out which charset a page body is in and turns that body into Shift-JIS. The Content-Type
 * header is asked first, and whatever text follows its "charset=" settles the matter, even a name
 * not handled here. Without it, the meta tag passes run from strict to loose until one yields a
 * name. That name then picks the branch of BodyToShiftJis by exact comparison, so it has to arrive
 * in lower case. The XML declaration is a separate source that PageCharsetOf does not consult.
 */
#include "PageCharset.h"

#include <cstdlib>

#include "JapaneseCharsets.h"
#include "codepage.h"

namespace pagewalk {

namespace {

constexpr std::string_view kNames[] = { "utf-8", "euc-jp", "iso-2022-jp" };

// The body as zero-terminated text: up to its first zero byte.
std::string_view UpToZero(std::string_view body)
{
    // Without a zero byte find gives npos, and substr then keeps the whole body.
    return body.substr(0, body.find('\0'));
}

bool At(std::string_view body, std::size_t p, std::string_view literal)
{
    // p is compared with the size first because the subtraction is unsigned and would wrap for a p
    // past the end.
    return p <= body.size() && body.size() - p >= literal.size()
        && body.compare(p, literal.size(), literal) == 0;
}

// The charset name at p followed by the terminator (a double quote, or nothing when the
// terminator is empty); empty when none matches.
std::string_view NameAt(std::string_view body, std::size_t p, std::string_view terminator)
{
    // An empty terminator matches at any position up to the end, so the name then counts whatever
    // follows it.
    for (std::string_view name : kNames)
        if (At(body, p, name) && At(body, p + name.size(), terminator)) return name;
    return {};
}

// One tag's scan: returns where it ended and sets value (and flag) as the pass finds them.
struct TagScan {
    bool flag = false;
    std::string_view value;
};

// The result is the index of the closing ">", the body's size when the tag never closes, or the
// spot where pass 1 gave up. Flag and value are judged after the scan, so the order of the
// attributes does not matter.
std::size_t ScanTag(std::string_view body, std::size_t p, int pass, TagScan& tag)
{
    constexpr std::string_view kHttpEquiv = "http-equiv=";
    constexpr std::string_view kContentType = "\"content-type\"";
    constexpr std::string_view kContent = "content=\"text/html; charset=";
    constexpr std::string_view kCharset = "charset=";
    for (; p < body.size() && body[p] != '>'; ++p) {
        if (pass == 1 && At(body, p, kHttpEquiv)) {
            if (!At(body, p + kHttpEquiv.size(), kContentType)) return p;
            tag.flag = true;
        } else if (pass == 1 && At(body, p, kContent)) {
            if (auto name = NameAt(body, p + kContent.size(), "\""); !name.empty()) tag.value = name;
        } else if (pass == 2 && At(body, p, kHttpEquiv)) {
            tag.flag = true;
        } else if (pass == 2 && At(body, p, kCharset)) {
            // The quote expected here is the one closing the content attribute: charset=utf-8"
            // matches, while charset="utf-8" is left to pass 3.
            if (auto name = NameAt(body, p + kCharset.size(), "\""); !name.empty()) tag.value = name;
        } else if (pass == 3 && At(body, p, kCharset)) {
            std::size_t q = p + kCharset.size();
            if (At(body, q, "\"")) ++q;
            if (auto name = NameAt(body, q, ""); !name.empty()) tag.value = name;
        }
    }
    return p;
}

} // namespace

CString CharsetFromContentType(const CString& contentType)
{
    CString type = contentType;
    type.MakeLower();
    int at = type.Find(u"charset=");
    // 8 is the length of "charset=": in "text/html; charset=UTF-8" it is found at 11, and the text
    // from 19 on is "utf-8".
    return at < 0 ? CString() : type.Mid(at + 8);
}

std::string MetaCharsetPass(std::string_view body, int pass)
{
    body = UpToZero(body);
    std::string charset;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '<' || !At(body, i + 1, "meta")) continue;
        TagScan tag;
        // Scanning starts behind the five characters of "<meta"; the loop's own increment then
        // steps over the character where the scan stopped.
        i = ScanTag(body, i + 5, pass, tag);
        if (!tag.value.empty() && (pass == 3 || tag.flag)) charset = tag.value;
    }
    return charset;
}

std::string FindMetaCharset(std::string_view body)
{
    std::string charset;
    for (int pass = 1; pass <= 3 && charset.empty(); ++pass)
        charset = MetaCharsetPass(body, pass);
    return charset;
}

CString PageCharsetOf(const CString& contentType, std::string_view body)
{
    CString charset = CharsetFromContentType(contentType);
    if (charset.IsEmpty()) charset = MbToCString(FindMetaCharset(body), CP_ACP);
    return charset;
}

CString XmlDeclaredCharset(std::string_view body)
{
    static constexpr std::string_view kNames[] = { "utf-8", "euc-jp", "iso-2022-jp" };
    static constexpr std::string_view kEncoding = "encoding=";
    CString charset;
    for (size_t at = body.find("<?xml"); at != std::string_view::npos; at = body.find("<?xml", at + 1)) {
        const size_t end = body.find('>', at);
        const std::string_view declaration = body.substr(at, end == std::string_view::npos ? end : end - at);
        for (size_t e = declaration.find(kEncoding); e != std::string_view::npos;
             e = declaration.find(kEncoding, e + 1)) {
            std::string_view value = declaration.substr(e + kEncoding.size());
            if (!value.empty() && (value[0] == '"' || value[0] == '\'')) value.remove_prefix(1);
            // Only the beginning of the value is compared, so the closing quote needs no handling.
            for (std::string_view name : kNames)
                if (value.substr(0, name.size()) == name) charset = CString(std::string(name).c_str());
        }
    }
    return charset;
}

std::string BodyToShiftJis(std::string_view body, const CString& charset)
{
    body = UpToZero(body);
    if (charset == u"utf-8") {
        if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
        return Utf16ToShiftJis(MbToWide(body, CP_UTF8));
    }
    if (charset == u"euc-jp") return Utf16ToShiftJis(EucJpToUnicode(body));
    if (charset == u"iso-2022-jp") {
        // A view need not end in a zero byte, so the converter gets a terminated copy. Its result
        // is heap memory that has to be freed here once copied.
        std::string text(body);
        char* converted = ConvertIso2022JpToSjis(text.c_str());
        if (!converted) return {};
        std::string out(converted);
        std::free(converted);
        return out;
    }
    return std::string(body);
}

} // namespace pagewalk
