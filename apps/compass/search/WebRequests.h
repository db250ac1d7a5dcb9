// The requests of the navigator's web searches, built from a search condition and the
// service settings. Pure functions over text.
#pragma once

#include "PlaceRecords.h"

#include "afxstr.h"

// The services of the web searches: base URLs (scheme, host, optional port and path prefix),
// the local-search service's application id and the places key, in the clear.
struct WebServiceSettings {
    CString localSearchBase;
    CString genreCodeBase;
    CString placesBase;
    CString mapFeatureBase;
    CString appId;
    CString placesKey;
};

// A text with the application id and the places key (as they go into a URL) masked, for any
// copy of a request but the request itself.
CString MaskWebSecrets(const CString& text, const WebServiceSettings& services);

// The base of a service joined with a path: "https://" is put before a base without a
// scheme, and a slash between them. Empty when the base is empty.
CString WebServiceUrl(const CString& base, const char16_t* path);

// Each UTF-8 byte of the text: letters, digits, "-", "_" and "." as they are, a blank as
// "+", any other byte as "%" and two upper-case hexadecimal digits.
CString PercentEncodeUtf8(const CString& text);
// Each UTF-8 byte of a keyword as "%" and two upper-case hexadecimal digits.
CString EncodeWebKeyword(const CString& keyword);

// The genre codes of level 1 (an empty parent) or below the genre `parentCode`.
CString BuildGenreCodeUrl(const CString& base, const CString& appId, const CString* parentCode);
// The local search around the condition's position.
CString BuildLocalSearchUrl(const CString& base, const CString& appId, const SearchCondition& condition);
// The places search: nearby with the circle bit, by text without it.
CString BuildPlacesUrl(const CString& base, const CString& key, const SearchCondition& condition);

// The map-feature query of a category 0 to 16 (empty for another), names matching the
// keyword when there is one, within the box when south is -90 or more. West and east are
// brought into [-180, 180) first.
CString BuildOverpassQuery(unsigned category, const CString& keyword, double south, double west, double north,
    double east);
// The form body that carries a map-feature query.
CString OverpassRequestBody(const CString& query);

struct HttpRequestOptions;

// Where every answer that is not kept in memory goes.
inline constexpr const char16_t* kWebTempFile = u"\\flashdisk\\PROGRAM\\compassWeb_Temp.txt";
// The navigator's transaction: the five text types kept in memory, every other answer to
// kWebTempFile through its part file, both bounded to 64 MiB.
HttpRequestOptions CompassWebRequestOptions();
