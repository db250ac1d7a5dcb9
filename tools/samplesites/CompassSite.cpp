// The navigator's sample web services over a small table of places of みどり野.
#include "CompassSite.h"

#include <cstdio>

namespace samplesites {
namespace {

// The town's start crossing 駅前 and metres to degrees there.
constexpr double kOriginLat = 35.68986564518177;
constexpr double kOriginLon = 139.6916793762527;
// Degrees per metre, fixed for this one town. The figures differ because a degree of longitude is
// shorter than one of latitude here; a place far from 駅前 would need its own pair.
constexpr double kLatPerMetre = 1.0 / 110950.0;
constexpr double kLonPerMetre = 1.0 / 90420.0;

struct TownPlace {
    const char* name;
    const char* address;
    const char* phone;
    // Negative values lie west of the crossing, or south of it for north: 市役所 at -220, 20 is 220 m
    // west and 20 m north.
    double east; // metres from 駅前
    double north;
};

// The order matters: answers list places in it, and CompassMapFeatures derives each node id from
// the position.
constexpr TownPlace kPlaces[] = {
    { "みどり野駅", "みどり野1-1", "03-0000-0001", 0, 40 },
    { "駅前交番", "みどり野1-2", "03-0000-0110", 30, -20 },
    { "市役所", "みどり野2-1", "03-0000-0002", -220, 20 },
    { "中央図書館", "みどり野2-5", "03-0000-0003", -120, 170 },
    { "みどり野薬局", "中央一丁目3", "03-0000-0004", 20, -170 },
};

// Seven decimals are about a centimetre on the ground, so the short distances in the table survive
// rounding.
std::string Number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7f", value);
    return buffer;
}

// For みどり野駅, 40 m north: 40 / 110950 = 0.0003605 degrees, which Number writes as 35.6902262.
double Latitude(const TownPlace& place)
{
    return kOriginLat + place.north * kLatPerMetre;
}

double Longitude(const TownPlace& place)
{
    return kOriginLon + place.east * kLonPerMetre;
}

// A query parameter's value, decoded.
std::string Param(const tiv::test::LoopbackRequest& request, const std::string& name)
{
    const std::size_t question = request.target.find('?');
    // An absent parameter and an empty one both come back as an empty string, so a caller that
    // must tell them apart has to look at the target itself.
    if (question == std::string::npos) return {};
    const std::string query = request.target.substr(question + 1);
    std::size_t at = 0;
    // The step to end + 1 passes the size after the last pair and so ends the loop. The first pair
    // with the name wins, and the "=" in the comparison keeps a longer name from matching.
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        if (pair.rfind(name + "=", 0) == 0) return PercentDecode(pair.substr(name.size() + 1));
        at = end + 1;
    }
    return {};
}

// A plain substring test on UTF-8 bytes, with case significant; an empty word takes every place.
bool Matches(const TownPlace& place, const std::string& word)
{
    return word.empty() || std::string(place.name).find(word) != std::string::npos;
}

HandlerAnswer Xml(std::string body)
{
    return { 200, "text/xml; charset=UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body };
}

} // namespace

HandlerAnswer CompassGenres(const Route&, const tiv::test::LoopbackRequest& request)
{
    const std::string parent = Param(request, "gc");
    std::vector<std::pair<const char*, const char*>> genres;
    // Tests the target, not parent: a bare "gc=" also leaves parent empty, but must answer a count
    // of 0 instead of the top level.
    if (request.target.find("gc=") == std::string::npos)
        genres = { { "01", "グルメ" }, { "02", "ショッピング" }, { "03", "公共施設" } };
    else if (parent == "01")
        genres = { { "0101", "和食" }, { "0115", "カフェ" } };
    std::string body = "<ResultSet><ResultInfo><Count>" + std::to_string(genres.size()) + "</Count></ResultInfo>\n";
    for (const auto& [code, name] : genres)
        body += std::string("<Feature><Id>") + code + "</Id><Name>" + name + "</Name></Feature>\n";
    return Xml(body + "</ResultSet>\n");
}

HandlerAnswer CompassLocalSearch(const Route&, const tiv::test::LoopbackRequest& request)
{
    const std::string word = Param(request, "query");
    std::string body = "<YDF><ResultInfo><Status>200</Status></ResultInfo>\n";
    for (const TownPlace& place : kPlaces) {
        if (!Matches(place, word)) continue;
        // Coordinates go longitude first. The description's tags are escaped, so an XML reader
        // gets them as text with "<b>" in it, not as child elements.
        body += std::string("<Feature><Name>") + place.name + "</Name><Geometry><Type>point</Type><Coordinates>"
            + Number(Longitude(place)) + "," + Number(Latitude(place)) + "</Coordinates></Geometry>"
            + "<Description>&lt;b&gt;みどり野&lt;/b&gt;の施設</Description><Property><Address>" + place.address
            + "</Address><Tel1>" + place.phone
            + "</Tel1><Station><Name>みどり野</Name><Exit>北口</Exit><Time>3</Time></Station>"
            + "<Genre><Name>公共施設</Name><Code>03</Code></Genre></Property></Feature>\n";
    }
    return Xml(body + "</YDF>\n");
}

HandlerAnswer CompassPlaces(const Route&, const tiv::test::LoopbackRequest& request)
{
    std::string word = Param(request, "query");
    // "keyword" counts just when "query" is absent or empty.
    if (word.empty()) word = Param(request, "keyword");
    std::string body = "<PlaceSearchResponse><status>OK</status>\n";
    for (const TownPlace& place : kPlaces) {
        if (!Matches(place, word)) continue;
        body += std::string("<result><name>") + place.name + "</name><formatted_address>" + place.address
            + "</formatted_address><geometry><location><lat>" + Number(Latitude(place)) + "</lat><lng>"
            + Number(Longitude(place)) + "</lng></location></geometry></result>\n";
    }
    return Xml(body + "</PlaceSearchResponse>\n");
}

HandlerAnswer CompassMapFeatures(const Route&, const tiv::test::LoopbackRequest& request)
{
    // Everything after "data=" is taken as the query, with no split at "&". A body that starts
    // otherwise leaves data empty and ends in the 400 below.
    const std::string data = request.body.rfind("data=", 0) == 0 ? PercentDecode(request.body.substr(5)) : "";
    if (data.find("out;") == std::string::npos)
        return { 400, "text/html; charset=UTF-8", "<html><body>no query</body></html>" };
    // The keyword of the name clause ["name"~"..."], when there is one.
    std::string word;
    const std::size_t clause = data.find("[\"name\"~\"");
    if (clause != std::string::npos) {
        // The clause's opening has 9 characters, so ["name"~"駅"] gives 駅. Without a closing "] the
        // rest of the query becomes the word. The word is then matched as plain text, not as a
        // pattern.
        const std::size_t begin = clause + 9;
        word = data.substr(begin, data.find("\"]", begin) - begin);
    }
    std::string body = "<osm version=\"0.6\" generator=\"samplesites\">\n";
    long long id = 5000000001LL; // above 2^32, as real ids are
    for (const TownPlace& place : kPlaces) {
        // Counted before the filter, so a place keeps its id whatever the search: 市役所, third in
        // the table, is 5000000004 even when it is the sole match.
        ++id;
        if (!Matches(place, word)) continue;
        body += "<node id=\"" + std::to_string(id) + "\" lat=\"" + Number(Latitude(place)) + "\" lon=\""
            + Number(Longitude(place)) + "\">\n  <tag k=\"name\" v=\"" + place.name + "\"/>\n  <tag k=\"addr:full\" v=\""
            + place.address + "\"/>\n  <tag k=\"phone\" v=\"" + place.phone + "\"/>\n</node>\n";
    }
    // The park goes through the same name test with a throwaway place; its position is unused,
    // since the corners below give the shape.
    if (Matches({ "みどり野中央公園", "", "", 0, 0 }, word)) {
        // The park east of the station: a closed way of four corners.
        const double corners[4][2] = { { 150, 60 }, { 250, 60 }, { 250, 140 }, { 150, 140 } };
        for (int i = 0; i < 4; ++i)
            body += "<node id=\"" + std::to_string(6000000001LL + i) + "\" lat=\""
                + Number(kOriginLat + corners[i][1] * kLatPerMetre) + "\" lon=\""
                + Number(kOriginLon + corners[i][0] * kLonPerMetre) + "\"/>\n";
        body += "<way id=\"700\">\n";
        // The first node's reference comes again at the end, which is what closes the way. The ids
        // are those of the nodes just written.
        for (int i : { 0, 1, 2, 3, 0 }) body += "  <nd ref=\"" + std::to_string(6000000001LL + i) + "\"/>\n";
        body += "  <tag k=\"leisure\" v=\"park\"/>\n  <tag k=\"name\" v=\"みどり野中央公園\"/>\n</way>\n";
    }
    return { 200, "application/osm3s+xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body + "</osm>\n" };
}

} // namespace samplesites
