// The web answers read by plain text search: the genre lists and the places of the
// local-search, places and map-feature services.
#include "WebAnswers.h"

#include "HtmlEntities.h"
#include "NavEngine.h"
#include "NavigatorSettings.h"

#include <cstdlib>
#include <unordered_map>

namespace {

bool IsXmlBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// "<" + tag + a blank or ">" within text[from, limit); kXmlNone when none.
size_t FindElementName(std::u16string_view text, std::u16string_view tag, size_t from, size_t limit)
{
    limit = std::min(limit, text.size());
    while (from < limit) {
        const size_t lt = text.substr(0, limit).find(u'<', from);
        if (lt == std::u16string_view::npos) return kXmlNone;
        const size_t after = lt + 1 + tag.size();
        // The name and the character behind it must both lie before the limit; a later "<" would
        // leave even less room, so the search can end here.
        if (after >= limit) return kXmlNone;
        if (text.substr(lt + 1, tag.size()) == tag && (IsXmlBlank(text[after]) || text[after] == u'>'))
            return after;
        from = lt + 1;
    }
    return kXmlNone;
}

// The end of the element whose name ends at `start`.
size_t ElementEnd(std::u16string_view text, std::u16string_view tag, size_t start)
{
    // start is the place just behind the name. An element closed in its own start tag ends right
    // after the ">"; otherwise the first closing tag of that name ends it, so an element read this
    // way must not contain one of its own name.
    const size_t gt = text.find(u'>', start);
    if (gt == std::u16string_view::npos) return kXmlNone;
    if (gt > start && text[gt - 1] == u'/') return gt + 1;
    std::u16string close = u"</";
    close += tag;
    close += u'>';
    const size_t at = text.find(close, gt);
    return at == std::u16string_view::npos ? kXmlNone : at + close.size();
}

// The bare tag, with no room for attributes: InnerOf, ForEachPair and TakeXmlElement search for
// this text and so pass over a start tag that carries attributes. The map-feature reader needs
// attributes and uses FindXmlElement instead.
std::u16string Tagged(std::u16string_view tag, bool closing)
{
    std::u16string s = closing ? u"</" : u"<";
    s += tag;
    s += u'>';
    return s;
}

// The inner text of the first "<tag>" … "</tag>" of `text`; empty when either is missing.
std::u16string_view InnerOf(std::u16string_view text, std::u16string_view tag)
{
    const std::u16string open = Tagged(tag, false);
    const size_t at = text.find(open);
    if (at == std::u16string_view::npos) return {};
    const size_t begin = at + open.size();
    const size_t end = text.find(Tagged(tag, true), begin);
    return end == std::u16string_view::npos ? std::u16string_view() : text.substr(begin, end - begin);
}

// Calls `each` with the inner text of every "<tag>" … "</tag>" pair in turn.
template <typename Each>
void ForEachPair(std::u16string_view text, std::u16string_view tag, Each each)
{
    const std::u16string open = Tagged(tag, false);
    const std::u16string close = Tagged(tag, true);
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(open, from);
        if (at == std::u16string_view::npos) return;
        const size_t begin = at + open.size();
        const size_t end = text.find(close, begin);
        if (end == std::u16string_view::npos) return;
        each(text.substr(begin, end - begin));
        // Goes on behind the closing tag, so nothing within a pair is visited again; a start tag
        // without a closing one ends the walk.
        from = end + close.size();
    }
}

// Moves the inner text out: the element is gone from text afterwards. The result is empty both for
// a missing and for an empty element.
std::u16string TakeInner(std::u16string& text, std::u16string_view tag)
{
    std::u16string inner;
    TakeXmlElement(text, tag, inner);
    return inner;
}

// The leading decimal number of a text, as "%lf" reads it; 0 when there is none.
double ReadDouble(std::u16string_view text)
{
    std::string narrow;
    for (char16_t c : text.substr(0, 64)) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return std::strtod(narrow.c_str(), nullptr);
}

// A node or way id: a decimal number of up to 64 bits with an optional sign.
bool ReadOsmId(std::u16string_view text, int64_t& id)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative) ++i;
    uint64_t value = 0;
    const size_t first = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const unsigned digit = text[i] - u'0';
        // Tests before multiplying that value * 10 + digit still fits 64 bits; unsigned arithmetic
        // would wrap silently and turn a long id into another one.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // At least one digit is needed, so a lone "-" fails. The magnitude must fit int64_t, which
    // keeps the conversion and negation below in range. Characters behind the digits are ignored,
    // and id is left as it was on failure.
    if (i == first || value > static_cast<uint64_t>(INT64_MAX)) return false;
    id = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return true;
}

PlacePoint MakePlace(std::u16string_view name, const CString& detail, double latitude, double longitude)
{
    PlacePoint place;
    place.name = CString(name);
    place.detail = detail;
    place.latitude = latitude;
    place.longitude = longitude;
    return place;
}

// A line of a detail: prefix, value and CRLF when the value is not empty.
void AddDetail(CString& detail, const char16_t* prefix, std::u16string_view value)
{
    if (value.empty()) return;
    detail += prefix;
    detail += CString(value);
    detail += u"\r\n";
}

// Decodes, cuts out the tags, then decodes again. The first pass turns escaped tags into real ones
// that can be cut; the second resolves entities that were escaped twice: "&amp;amp;" becomes
// "&amp;" and then "&".
CString PlainDescription(std::u16string_view text)
{
    const CString decoded = DecodeHtmlEntities(CString(text));
    std::u16string_view s = decoded.str();
    std::u16string plain;
    size_t from = 0;
    for (;;) {
        const size_t lt = s.find(u'<', from);
        const size_t gt = lt == std::u16string_view::npos ? lt : s.find(u'>', lt);
        // A "<" with no ">" behind it is not a tag; it stays in the text with all that follows.
        if (gt == std::u16string_view::npos) {
            plain += s.substr(from);
            break;
        }
        plain += s.substr(from, lt - from);
        from = gt + 1;
    }
    return DecodeHtmlEntities(CString(std::move(plain)));
}

// Takes a copy of the feature apart by removing elements from it. The order matters: Genre and
// Station have Names of their own inside Property, so Property is taken out before the feature's
// own Name is looked for.
void ReadLocalSearchFeature(std::u16string_view featureText, std::vector<PlacePoint>& places)
{
    std::u16string feature(featureText);
    std::u16string property = TakeInner(feature, u"Property");
    std::u16string genreElement = TakeInner(property, u"Genre");
    const std::u16string genre = TakeInner(genreElement, u"Name");
    std::u16string stations[3];
    for (std::u16string& line : stations) {
        std::u16string station;
        if (!TakeXmlElement(property, u"Station", station)) break;
        std::u16string name, exit, time;
        const bool whole = TakeXmlElement(station, u"Name", name) && TakeXmlElement(station, u"Exit", exit)
            && TakeXmlElement(station, u"Time", time);
        // A station that lacks a part leaves its line empty and AddDetail then drops it, while
        // later stations keep their numbers.
        if (whole) line = name + u"(" + exit + u")から徒歩約" + time + u"分";
    }
    const std::u16string address = TakeInner(property, u"Address");
    const std::u16string phone = TakeInner(property, u"Tel1");
    std::u16string geometry = TakeInner(feature, u"Geometry");
    const std::u16string coordinates = TakeInner(geometry, u"Coordinates");
    const std::u16string name = TakeInner(feature, u"Name");
    const std::u16string description = TakeInner(feature, u"Description");
    if (name.empty() || coordinates.empty()) return;

    const size_t comma = coordinates.find(u',');
    // Coordinates hold the longitude first: "139.767,35.681" gives 139.767 here, as the number
    // ends at the comma, and 35.681 from the text behind it.
    const double longitude = ReadDouble(coordinates);
    const double latitude = comma == std::u16string::npos ? 0 : ReadDouble(std::u16string_view(coordinates).substr(comma + 1));
    CString detail;
    AddDetail(detail, u"住所: ", address);
    AddDetail(detail, u"電話: ", phone);
    AddDetail(detail, u"\r\n最寄駅1: ", stations[0]);
    AddDetail(detail, u"最寄駅2: ", stations[1]);
    AddDetail(detail, u"最寄駅3: ", stations[2]);
    AddDetail(detail, u"ジャンル: ", genre);
    if (!description.empty()) AddDetail(detail, u"概要: ", PlainDescription(description).str());
    places.push_back(MakePlace(name, detail, latitude, longitude));
}

// location is taken out of geometry first, so lat and lng come from it and not from another pair
// that geometry may hold. A result without a name, lat or lng adds no place; one without an
// address does, with an empty detail.
void ReadPlacesResult(std::u16string_view resultText, std::vector<PlacePoint>& places)
{
    std::u16string result(resultText);
    std::u16string geometry = TakeInner(result, u"geometry");
    std::u16string location = TakeInner(geometry, u"location");
    const std::u16string lat = TakeInner(location, u"lat");
    const std::u16string lng = TakeInner(location, u"lng");
    const std::u16string name = TakeInner(result, u"name");
    const std::u16string address = TakeInner(result, u"formatted_address");
    if (name.empty() || lat.empty() || lng.empty()) return;
    CString detail;
    AddDetail(detail, u"住所: ", address);
    places.push_back(MakePlace(name, detail, ReadDouble(lat), ReadDouble(lng)));
}

// A node as read, kept even when it is no place itself, because ways refer to their corners by
// node id.
struct OsmNode {
    int64_t id = 0;
    double latitude = 0;
    double longitude = 0;
};

// The tags of a node or way whose name ends at `start` and which ends at `end`: a place
// named by its name tag, or none.
bool ReadOsmTags(std::u16string_view text, size_t start, size_t end, double latitude, double longitude,
    std::vector<PlacePoint>& places)
{
    std::u16string_view name, full, house, branch, phone;
    size_t from = start;
    for (;;) {
        // The search runs from behind the element's name to its end, so the tags of a following
        // node or way are not taken; an element closed in its start tag has none.
        const XmlElementSpan tag = FindXmlElementBefore(text, u"tag", from, end);
        if (!tag.Found() || tag.end == kXmlNone) break;
        const std::u16string_view key = GetXmlAttribute(text, tag.start, u"k");
        const std::u16string_view value = GetXmlAttribute(text, tag.start, u"v");
        if (key == u"name") name = value;
        else if (key == u"addr:full") full = value;
        else if (key == u"addr:housename") house = value;
        else if (key == u"branch") branch = value;
        else if (key == u"phone") phone = value;
        from = tag.end;
    }
    if (name.empty()) return false;
    CString label(name);
    if (!branch.empty()) label += u' ' + CString(branch);
    CString detail;
    if (!full.empty()) {
        detail = u"住所: " + CString(full);
        if (!house.empty()) detail += u' ' + CString(house);
        detail += u"\r\n";
    }
    AddDetail(detail, u"電話: ", phone);
    PlacePoint place = MakePlace({}, detail, latitude, longitude);
    place.name = label;
    places.push_back(std::move(place));
    return true;
}

// The centre of the box of a closed way's nodes, its last (the first again) left out; a
// way near the date line is measured on 0 to 360 degrees.
void ClosedWayCentre(const std::vector<const OsmNode*>& nodes, double& latitude, double& longitude)
{
    const double offset = nodes[0]->longitude < -90 || nodes[0]->longitude > 90 ? 360 : 0;
    double minLat = nodes[0]->latitude, maxLat = minLat;
    double minLon = 0, maxLon = 0;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const double lat = nodes[i]->latitude;
        double lon = nodes[i]->longitude;
        if (lon < 0) lon += offset;
        if (i == 0) minLon = maxLon = lon;
        minLat = std::min(minLat, lat);
        maxLat = std::max(maxLat, lat);
        minLon = std::min(minLon, lon);
        maxLon = std::max(maxLon, lon);
    }
    latitude = (minLat + maxLat) * 0.5;
    longitude = NormalizeAngle((minLon + maxLon) * 0.5);
}

// Works in two passes. The first stores the nodes that have an id and coordinates and adds the
// named ones as places; the second builds closed ways from the stored nodes, so places from nodes
// come before those from ways. An element without an end stops its pass.
void ReadMapFeatures(std::u16string_view text, const SearchCondition& condition, std::vector<PlacePoint>& places)
{
    // Without the circle flag the radius is negative, and outside then answers false for any
    // point.
    const double radius = condition.range & kSearchCircle ? condition.range & kSearchRadiusMask : -100;
    // A point exactly on the circle counts as outside, since only a distance less than the radius
    // is inside.
    auto outside = [&](double latitude, double longitude) {
        return radius >= 0
            && !(NVE_GetGeoDistance(latitude, longitude, condition.latitude, condition.longitude) < radius);
    };

    std::vector<OsmNode> nodes;
    // Holds indexes, not pointers, since the nodes may move in memory while the vector grows.
    std::unordered_map<int64_t, size_t> firstNode; // id to the first node of that id
    for (XmlElementSpan node = FindXmlElement(text, u"node", 0); node.Found() && node.end != kXmlNone;
         node = FindXmlElement(text, u"node", node.end)) {
        const std::u16string_view id = GetXmlAttribute(text, node.start, u"id");
        const std::u16string_view lat = GetXmlAttribute(text, node.start, u"lat");
        const std::u16string_view lon = GetXmlAttribute(text, node.start, u"lon");
        if (id.empty() || lat.empty() || lon.empty()) continue;
        OsmNode entry;
        if (!ReadOsmId(id, entry.id)) continue;
        entry.latitude = ReadDouble(lat);
        entry.longitude = ReadDouble(lon);
        nodes.push_back(entry);
        firstNode.emplace(entry.id, nodes.size() - 1);
        // Comes after the node is stored: a way whose centre is inside the circle may have corners
        // outside it.
        if (outside(entry.latitude, entry.longitude)) continue;
        ReadOsmTags(text, node.start, node.end, entry.latitude, entry.longitude, places);
    }

    // Pointers into nodes stay good here because the vector no longer changes.
    std::vector<const OsmNode*> wayNodes;
    for (XmlElementSpan way = FindXmlElement(text, u"way", 0); way.Found() && way.end != kXmlNone;
         way = FindXmlElement(text, u"way", way.end)) {
        wayNodes.clear();
        for (XmlElementSpan nd = FindXmlElementBefore(text, u"nd", way.start, way.end); nd.Found();
             nd = FindXmlElementBefore(text, u"nd", nd.start, way.end)) {
            int64_t ref = 0;
            if (!ReadOsmId(GetXmlAttribute(text, nd.start, u"ref"), ref)) continue;
            const auto found = firstNode.find(ref);
            if (found != firstNode.end()) wayNodes.push_back(&nodes[found->second]);
        }
        // A triangle is the smallest area and takes four references, its first node repeated at
        // the end. References whose node was not found have been left out by now, so the test sees
        // only the nodes that were.
        if (wayNodes.size() < 4 || wayNodes.back()->id != wayNodes.front()->id) continue;
        double latitude = 0, longitude = 0;
        ClosedWayCentre(wayNodes, latitude, longitude);
        if (outside(latitude, longitude)) continue;
        ReadOsmTags(text, way.start, way.end, latitude, longitude, places);
    }
}

} // namespace

XmlElementSpan FindXmlElement(std::u16string_view text, std::u16string_view tag, size_t from)
{
    return FindXmlElementBefore(text, tag, from, text.size());
}

// A result can have a start and no end, when the element is unclosed or runs past limit. Callers
// that need the whole element test end as well as Found.
XmlElementSpan FindXmlElementBefore(std::u16string_view text, std::u16string_view tag, size_t from, size_t limit)
{
    XmlElementSpan span;
    span.start = FindElementName(text, tag, from, limit);
    if (span.start == kXmlNone) return span;
    const size_t end = ElementEnd(text, tag, span.start);
    if (end != kXmlNone && end <= limit) span.end = end;
    return span;
}

// position is the place behind an element's name, as a span's start gives it. The result is a view
// into text, so text must outlive it. A missing attribute and an empty one both give an empty
// view.
std::u16string_view GetXmlAttribute(std::u16string_view text, size_t position, std::u16string_view name)
{
    if (position > text.size()) return {};
    const size_t gt = text.find(u'>', position);
    if (gt == std::u16string_view::npos) return {};
    // Only the start tag is searched, so a missing attribute is never taken from a later
    // element.
    const std::u16string_view tag = text.substr(position, gt - position);
    size_t at = 0;
    for (;;) {
        at = tag.find(name, at);
        if (at == std::u16string_view::npos) return {};
        const size_t eq = at + name.size();
        // The name begins at a blank and is followed by "=".
        if (eq < tag.size() && tag[eq] == u'=' && (at == 0 || IsXmlBlank(tag[at - 1]))) break;
        // A hit inside a longer name or a value is stepped over: "lat" is not taken from "xlat".
        at = eq;
    }
    // With position 5 and the name "id" found at 1 in the tag, this is 5 + 1 + 2 + 1 = 9, the
    // place right behind the "=".
    size_t begin = position + at + name.size() + 1;
    char16_t quote = u' ';
    if (begin < text.size() && text[begin] == u'\'') quote = text[begin++];
    if (begin < text.size() && text[begin] == u'"') quote = text[begin++];
    const size_t end = text.find(quote, begin);
    return end == std::u16string_view::npos ? std::u16string_view() : text.substr(begin, end - begin);
}

// Cuts the first such element out of text, both its tags included, and puts what stood between
// them in inner. On false both strings are unchanged. text and inner must be different strings,
// since inner is written while positions in text are still needed.
bool TakeXmlElement(std::u16string& text, std::u16string_view tag, std::u16string& inner)
{
    const std::u16string open = Tagged(tag, false);
    const size_t at = text.find(open);
    if (at == std::u16string::npos) return false;
    const size_t begin = at + open.size();
    const std::u16string close = Tagged(tag, true);
    const size_t end = text.find(close, begin);
    if (end == std::u16string::npos) return false;
    inner.assign(text, begin, end - begin);
    text.erase(at, end + close.size() - at);
    return true;
}

// The first Name and the first Id within a Feature are used; a feature that lacks either, or has
// it empty, is left out.
std::vector<WebGenre> ParseWebGenres(std::u16string_view text)
{
    std::vector<WebGenre> genres;
    ForEachPair(text, u"Feature", [&](std::u16string_view feature) {
        const std::u16string_view name = InnerOf(feature, u"Name");
        const std::u16string_view code = InnerOf(feature, u"Id");
        if (!name.empty() && !code.empty()) genres.push_back({ CString(name), CString(code) });
    });
    return genres;
}

// kind chooses the reader, and a value other than the three gives an empty list. condition matters
// only to the map features, where it limits the places by distance; the other two readers do not
// look at it.
std::vector<PlacePoint> ParseWebPlaces(std::u16string_view text, int kind, const SearchCondition& condition)
{
    std::vector<PlacePoint> places;
    if (kind == kWebLocalSearch)
        ForEachPair(text, u"Feature", [&](std::u16string_view f) { ReadLocalSearchFeature(f, places); });
    else if (kind == kWebPlaces)
        ForEachPair(text, u"result", [&](std::u16string_view r) { ReadPlacesResult(r, places); });
    else if (kind == kWebMapFeatures)
        ReadMapFeatures(text, condition, places);
    return places;
}
