/*
 * Fills the area list and the two guide templates from the built-in table, a configuration reply
 * or the saved copy. Both XML sources end in ParseConfigXml; they differ in how the bytes become
 * text, which DeclaredEncoding decides from the XML declaration. ParseConfigXml gathers the areas
 * in a local list and touches the members only when at least one is complete, so a failed load
 * leaves the earlier configuration in use. LoadSavedConfig reads the file and passes it to
 * DecodeSavedConfig.
 */
#include "ChannelConfig.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "JapaneseCharsets.h"
#include "ProgramFilePath.h"
#include "XmlReaders.h"
#include "codepage.h"
#include "winfile.h"

namespace skytuner {

namespace {

constexpr const char16_t* kCdataStart = u"<![CDATA[";
constexpr const char16_t* kCdataEnd = u"]]>";

CString WithoutCdata(CString address)
{
    address.Replace(kCdataStart, u"");
    address.Replace(kCdataEnd, u"");
    return address;
}

// A scheme-relative template in a CDATA section gains "http:".
CString GuideTemplate(const CString& text, const char16_t* tag)
{
    CString address = GetXmlChildText(text, tag);
    // The prefix replaces the section's opening mark, so a template without a CDATA section is
    // returned without "http:" added.
    address.Replace(kCdataStart, u"http:");
    address.Replace(kCdataEnd, u"");
    return address;
}

// ---- The saved copy's encoding ----

enum class Encoding { SystemCodePage, Utf8, EucJp, Iso2022Jp };

// Only the text's letters are folded, so name has to be in lower case. The test of at comes first
// because the unsigned subtraction after it would wrap round for a position past the end.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view name)
{
    if (at > text.size() || text.size() - at < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i]) return false;
    }
    return true;
}

// The encoding that the XML declarations name: at each "encoding=" of a declaration the name
// is looked for right after the "=" and one byte later (after a quote); the last one wins.
Encoding DeclaredEncoding(std::string_view text)
{
    static constexpr struct {
        std::string_view name;
        Encoding encoding;
    } kNames[] = { { "utf-8", Encoding::Utf8 }, { "euc-jp", Encoding::EucJp },
        { "iso-2022-jp", Encoding::Iso2022Jp } };
    // Stays in force for a text with no declaration and for a name outside the table, such as
    // Shift_JIS.
    Encoding found = Encoding::SystemCodePage;
    for (std::size_t xml = text.find("<?xml"); xml != std::string_view::npos;
         xml = text.find("<?xml", xml + 5)) {
        const std::size_t close = text.find('>', xml + 5);
        const std::size_t stop = close == std::string_view::npos ? text.size() : close;
        // Nine is the length of "encoding=". For a quoted "UTF-8" the name test at 9 meets the
        // quote and fails, and the one at 10 matches. A search without a result gives npos, which
        // is never below stop, so the loop ends.
        for (std::size_t at = text.find("encoding=", xml + 5); at < stop; at = text.find("encoding=", at + 1))
            for (std::size_t skip : { 9, 10 })
                for (const auto& name : kNames)
                    if (StartsWithNoCase(text, at + skip, name.name)) found = name.encoding;
    }
    return found;
}

// U+2212 MINUS SIGN becomes U+FF0D FULLWIDTH HYPHEN-MINUS, as the system code page has it.
void ReplaceMinusSigns(std::string& utf8)
{
    // Both sequences are three bytes long, so the text keeps its length and the search can go on
    // right after the replacement.
    for (std::size_t at = utf8.find("\xE2\x88\x92"); at != std::string::npos;
         at = utf8.find("\xE2\x88\x92", at + 3))
        utf8.replace(at, 3, "\xEF\xBC\x8D");
}

CString DecodeConfigText(std::string_view bytes)
{
    switch (DeclaredEncoding(bytes)) {
    case Encoding::Utf8: {
        std::string utf8(bytes);
        ReplaceMinusSigns(utf8);
        return CString(MbToWide(utf8, CP_UTF8));
    }
    case Encoding::Iso2022Jp: {
        // The converter takes a C string and a view promises no terminator, hence the copy. Its
        // result belongs to this function and is released with free once decoded has been built
        // from it.
        const std::string text(bytes);
        char* sjis = ConvertIso2022JpToSjis(text.c_str());
        if (!sjis) return CString();
        CString decoded(MbToWide(sjis, CP_ACP));
        std::free(sjis);
        return decoded;
    }
    case Encoding::EucJp:
        return CString(EucJpToUnicode(bytes));
    case Encoding::SystemCodePage:
        break;
    }
    return CString(MbToWide(bytes, CP_ACP));
}

} // namespace

// Replaces all three members unconditionally, so a configuration loaded earlier is lost; call it
// before a load that is meant to override it.
void CChannelConfig::UseBuiltIn(const ServiceSettings& service)
{
    m_strNowUrlTemplate = BuiltInNowTemplate(service);
    m_strListUrlTemplate = BuiltInListTemplate(service);
    m_areas = BuiltInAreas(service);
}

int CChannelConfig::ParseConfigXml(const CString& text)
{
    if (text.IsEmpty()) return kConfigEmpty;
    std::vector<AreaStreams> areas;
    int end = 0;
    // Each search starts at the end of the element before it, and at and end confine the field
    // lookups to one element, so an area cannot pick up its neighbour's values.
    for (int at = FindXmlElement(text, u"data", 0, end); at >= 0 && end >= 0;
         at = FindXmlElement(text, u"data", end, end)) {
        AreaStreams area;
        area.areajp = GetXmlChildText(text, u"areajp", at, end);
        area.area = GetXmlChildText(text, u"area", at, end);
        area.apikey = GetXmlChildText(text, u"apikey", at, end);
        area.areakey = GetXmlChildText(text, u"areakey", at, end);
        area.r1hls = WithoutCdata(GetXmlChildText(text, u"r1hls", at, end));
        area.r2hls = WithoutCdata(GetXmlChildText(text, u"r2hls", at, end));
        area.fmhls = WithoutCdata(GetXmlChildText(text, u"fmhls", at, end));
        // The area and apikey fields may be empty. An element lacking one of the five others is
        // skipped, and the rest are still read.
        if (!area.areajp.IsEmpty() && !area.areakey.IsEmpty() && !area.r1hls.IsEmpty()
            && !area.r2hls.IsEmpty() && !area.fmhls.IsEmpty())
            areas.push_back(std::move(area));
    }
    // This return has to stay ahead of the assignments below: it is what keeps the old areas and
    // templates together.
    if (areas.empty()) return kConfigNoArea;
    m_areas = std::move(areas);
    m_strNowUrlTemplate = GuideTemplate(text, u"url_program_noa");
    m_strListUrlTemplate = GuideTemplate(text, u"url_program_day");
    return kConfigParsed;
}

int CChannelConfig::DecodeSavedConfig(const char* bytes, std::size_t size)
{
    if (!bytes) return kSavedConfigNoBytes;
    // strnlen stops at size, so the bytes need no terminator of their own.
    const std::string_view text(bytes, strnlen(bytes, size));
    if (text.empty()) return kSavedConfigEmptyText;
    const CString decoded = DecodeConfigText(text);
    // A failed ISO-2022-JP conversion also arrives here as an empty text.
    if (decoded.IsEmpty()) return kConfigEmpty;
    return ParseConfigXml(decoded);
}

int CChannelConfig::ParseConfigReply(std::string_view bytes, const CString& bodyText)
{
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    // SystemCodePage here means that no listed encoding was named, so the reply's own charset,
    // already applied to bodyText, decides.
    if (DeclaredEncoding(text) == Encoding::SystemCodePage) return ParseConfigXml(bodyText);
    return ParseConfigXml(DecodeConfigText(text));
}

bool CChannelConfig::LoadSavedConfig()
{
    std::string bytes;
    if (!ReadDeviceFile(GetProgramFilePath(kSavedConfigName).str(), bytes)) return false;
    return DecodeSavedConfig(bytes.c_str(), bytes.size()) == kConfigParsed;
}

} // namespace skytuner
