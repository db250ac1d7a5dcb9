// The web answers of the navigator: the body bytes turned into text by their character set,
// and the text read into genre lists or places. Pure functions over bytes and text, so any
// thread may call them; the frame announces and lists what they return.
#pragma once

#include "PlaceRecords.h"

#include "afxstr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a web request asks for.
enum WebRequestKinds : int32_t {
    kWebGenreLevel0 = 0, // the genre lists of the local-search service, levels 0 to 2
    kWebGenreLevel1 = 1,
    kWebGenreLevel2 = 2,
    kWebLocalSearch = 3, // places of the local-search service
    kWebMapFeatures = 4, // nodes and ways of the map-feature service
    kWebPlaces = 5, // places of the places service
};

// ---- Decoding ---------------------------------------------------------------------------

// The character set an answer is read in, lower-cased: the header's charset, always "utf-8"
// for the map-feature and places answers, else the encoding of the body's last XML
// declaration that names "utf-8", "euc-jp" or "iso-2022-jp"; empty when none says.
std::string WebBodyCharset(std::string_view body, std::string_view contentType, int kind);

// The body as text in that character set: UTF-8 with each minus sign U+2212 read as the
// full-width hyphen-minus U+FF0D, EUC-JP, ISO-2022-JP through Shift-JIS, and anything else
// as Shift-JIS. Broken sequences never stop the decoding.
std::u16string DecodeWebBody(std::string_view body, std::string_view contentType, int kind);

// True for the content types whose answers are accepted: XML and the map-feature XML.
bool IsAcceptedWebContentType(std::string_view contentType);

// ---- XML scanning ------------------------------------------------------------------------

inline constexpr size_t kXmlNone = std::u16string_view::npos;

// An element found by name: `start` is just after its name, `end` just after the element
// (its "/>" or its end tag), kXmlNone when it has no end.
struct XmlElementSpan {
    size_t start = kXmlNone;
    size_t end = kXmlNone;
    bool Found() const { return start != kXmlNone; }
};

// The first "<" + tag followed by a blank or ">" at `from` or later.
XmlElementSpan FindXmlElement(std::u16string_view text, std::u16string_view tag, size_t from);
// The same within text[from, limit): a name ending after the limit is not found, and an end
// past the limit is none.
XmlElementSpan FindXmlElementBefore(std::u16string_view text, std::u16string_view tag, size_t from, size_t limit);
// The value of attribute `name` in the start tag that holds `position`; empty when the tag
// has none or its value has no end.
std::u16string_view GetXmlAttribute(std::u16string_view text, size_t position, std::u16string_view name);
// Cuts the first "<tag>" … "</tag>" out of `text` and gives its inner text; false, with the
// text unchanged, when either is missing.
bool TakeXmlElement(std::u16string& text, std::u16string_view tag, std::u16string& inner);

// ---- Parsing ----------------------------------------------------------------------------

struct WebGenre {
    CString name;
    CString code;
};

// The genres of a genre-list answer, in answer order.
std::vector<WebGenre> ParseWebGenres(std::u16string_view text);
// The places of a local-search, places or map-feature answer, in answer order. A map-feature
// search with a circle keeps only what lies nearer than its radius to its centre.
std::vector<PlacePoint> ParseWebPlaces(std::u16string_view text, int kind, const SearchCondition& condition);
