// The URLs and the map-feature query of the web searches.
#include "WebRequests.h"

#include "HttpRequest.h"
#include "Vocabulary.h"
#include "codepage.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The high four bits come first: 0xE3 gives "%E3".
void AppendHexByte(CString& out, unsigned char byte)
{
    out += u'%';
    out += static_cast<char16_t>(kHexDigits[byte >> 4]);
    out += static_cast<char16_t>(kHexDigits[byte & 15]);
}

// printf formatting of numbers, whose output is ASCII.
template <typename... Args>
CString FormatAscii(const char* format, Args... args)
{
    char buffer[128];
    // snprintf cuts a longer result off at 127 characters and does not write past the buffer.
    std::snprintf(buffer, sizeof buffer, format, args...);
    return CString(buffer);
}

// Brings a longitude into [-180, 180) by whole turns.
double WrapLongitude(double degrees)
{
    // An infinity would keep the loops below running for ever, since adding or taking 360 leaves
    // it unchanged. Not-a-number is returned as it is too.
    if (!std::isfinite(degrees)) return degrees;
    // Shortens a huge value first, so the loops need only a limited number of turns. They take 190
    // to -170 and 180 to -180.
    if (std::fabs(degrees) > 1e6) degrees = std::fmod(degrees, 360.0);
    while (degrees < -180) degrees += 360;
    while (degrees >= 180) degrees -= 360;
    return degrees;
}

} // namespace

CString MaskWebSecrets(const CString& text, const WebServiceSettings& services)
{
    CString masked = text;
    for (const CString* secret : { &services.appId, &services.placesKey }) {
        // Looks for the encoded form, because that is how the URL builders write both values; a
        // secret with a "/" stands in the URL as "%2F". An empty secret is skipped.
        const CString encoded = PercentEncodeUtf8(*secret);
        if (!encoded.IsEmpty()) masked.Replace(encoded, u"***");
    }
    return masked;
}

CString WebServiceUrl(const CString& base, const char16_t* path)
{
    if (base.IsEmpty()) return CString();
    CString url = base.Find(u"://") < 0 ? u"https://" + base : base;
    while (!url.IsEmpty() && url[url.GetLength() - 1] == u'/') url = url.Left(url.GetLength() - 1);
    return url + path;
}

CString PercentEncodeUtf8(const CString& text)
{
    CString out;
    for (const char c : WideToMb(text.str(), CP_UTF8)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // For example, "a b&" becomes "a+b%26", and a character of three UTF-8 bytes becomes three
        // escapes.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-'
            || byte == '_' || byte == '.')
            out += static_cast<char16_t>(byte);
        else if (byte == ' ')
            out += u'+';
        else
            AppendHexByte(out, byte);
    }
    return out;
}

CString EncodeWebKeyword(const CString& keyword)
{
    CString out;
    // Letters and digits are escaped as well, so "A1" becomes "%41%31" and a blank "%20" where
    // PercentEncodeUtf8 would write "+".
    for (const char c : WideToMb(keyword.str(), CP_UTF8)) AppendHexByte(out, static_cast<unsigned char>(c));
    return out;
}

CString BuildGenreCodeUrl(const CString& base, const CString& appId, const CString* parentCode)
{
    const CString url = WebServiceUrl(base, u"/OpenLocalPlatform/V1/genreCode");
    if (url.IsEmpty()) return url;
    CString query = u"?appid=" + PercentEncodeUtf8(appId);
    if (parentCode) query += u"&gc=" + PercentEncodeUtf8(*parentCode);
    return url + query;
}

CString BuildLocalSearchUrl(const CString& base, const CString& appId, const SearchCondition& condition)
{
    const CString url = WebServiceUrl(base, u"/OpenLocalPlatform/V1/localSearch");
    if (url.IsEmpty()) return url;
    CString query = u"?appid=" + PercentEncodeUtf8(appId) + u"&sort=dist&output=xml&results=100";
    // The range packs the circle bit and the radius into one number. The radius is scaled by 0.001
    // here, so 500 is sent as 0.500000, while BuildPlacesUrl sends it unscaled.
    if (condition.range & kSearchCircle)
        query += FormatAscii("&lat=%lf&lon=%lf&dist=%lf", condition.latitude, condition.longitude,
            (condition.range & kSearchRadiusMask) * 0.001);
    query += u"&gc=" + PercentEncodeUtf8(condition.genreCode);
    query += u"&query=" + EncodeWebKeyword(condition.keyword);
    return url + query;
}

CString BuildPlacesUrl(const CString& base, const CString& key, const SearchCondition& condition)
{
    // The circle bit decides the path, whether a position is sent, and the name of the keyword
    // parameter, so the three have to agree.
    const bool nearby = condition.range & kSearchCircle;
    const CString url
        = WebServiceUrl(base, nearby ? u"/maps/api/place/nearbysearch/xml" : u"/maps/api/place/textsearch/xml");
    if (url.IsEmpty()) return url;
    CString query = u"?key=" + PercentEncodeUtf8(key) + u"&language=ja";
    if (nearby)
        query += FormatAscii("&location=%lf,%lf&radius=%ld", condition.latitude, condition.longitude,
            static_cast<long>(condition.range & kSearchRadiusMask));
    if (condition.placeGroup >= 1 && condition.placeGroup <= 11)
        query += u"&types=" + GetGooglePlaceTypeCode(condition.placeGroup, condition.placeType);
    if (!condition.keyword.IsEmpty())
        query += (nearby ? u"&keyword=" : u"&query=") + EncodeWebKeyword(condition.keyword);
    return url + query;
}

CString BuildOverpassQuery(unsigned category, const CString& keyword, double south, double west, double north,
    double east)
{
    // Each side is wrapped on its own, so a box across the 180th meridian gets a west greater than
    // its east: 179.6 and 180.2 become 179.6 and -179.8.
    west = WrapLongitude(west);
    east = WrapLongitude(east);
    if (category >= static_cast<unsigned>(kOsmCategoryCount)) return CString();
    // Without a keyword the filter only asks that the element has a name.
    CString name = u"\n[\"name\"]";
    if (!keyword.IsEmpty()) {
        name = u"\n[\"name\"~\"";
        for (const char16_t c : keyword.str()) {
            // A quote or backslash would otherwise end or alter the quoted string. Other
            // characters pass unchanged, and as "~" matches by regular expression, a "." in the
            // keyword matches any character.
            if (c == u'"' || c == u'\\') name += u'\\';
            name += c;
        }
        name += u"\"]";
    }
    const CString box = south >= -90 ? FormatAscii("\n(%lf,%lf,%lf,%lf)", south, west, north, east) : CString();
    CString text = u"(\n";
    const char16_t* const* clauses = OsmCategoryTable[category];
    // Entry 0 of the category's row is not used as a filter; the clauses start at 1 and end at a
    // null or empty entry.
    for (int i = 1; clauses[i] && clauses[i][0]; ++i) {
        const CString filter = u"\n" + CString(clauses[i]);
        text += u"node" + filter + name + box + u";\n";
        // The ">" adds the nodes of the ways just found, since a way in the output refers to its
        // nodes and carries no coordinates itself.
        text += u"way" + filter + name + box + u";\n>;\n";
    }
    return text + u");\nout;";
}

CString OverpassRequestBody(const CString& query)
{
    return u"data=" + PercentEncodeUtf8(query);
}

HttpRequestOptions CompassWebRequestOptions()
{
    // HTML is kept in memory too, although IsAcceptedWebContentType refuses it, so such an answer
    // still ends as a failed search.
    static constexpr const char16_t* kMemoryTypes[]
        = { u"text/html", u"text/x-server-parsed-html", u"application/xml", u"text/xml", u"application/osm3s+xml" };
    HttpRequestOptions options;
    for (const char16_t* type : kMemoryTypes) options.memoryTypes.push_back(type);
    options.bodyFile = kWebTempFile;
    options.maxFileBody = ULONGLONG { 64 } << 20;
    return options;
}
