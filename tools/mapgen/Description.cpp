// Map descriptions: one statement a line; "#" starts a comment outside quotes; tokens are
// separated by blanks, and a text with blanks is written in double quotes.
//
//   origin LAT LON [wgs84] [scale METRES]
//       Reference point of "@" positions, in degrees of the map datum (Tokyo), or of WGS 84
//       when "wgs84" follows (converted to the map datum). "@" offsets are multiplied by the
//       scale (default 1 metre), so a drawing on squares of 10 metres uses "scale 10".
//   node ID POINT [name TEXT] [reading KANA]
//       A node (a crossing when several links meet). POINT is "LAT,LON" in degrees of the
//       map datum or "@EAST,NORTH", metres from the origin. The name is the crossing's name,
//       the reading its half-width kana.
//   link FROM TO [via POINT ...] [kind KIND] [roadkind C] [netkind CODE] [name TEXT]
//        [reading KANA] [bridge] [route N] [oneway 1|2] [traffic 1|2|3]
//       A link between two nodes, its shape running through the via points. KIND is one of
//       the kinds of KindTable.cpp (default general); roadkind and netkind replace the
//       kind's base-map road kind character and network link kind code. bridge puts the
//       name in the bridge and tunnel master. route is the road's number. oneway is the
//       direction attribute of the networks (1 forward, 2 backward: stairs up or down);
//       traffic the direction a vehicle may pass (1 only forward, 2 only backward, 3 closed).
//   turn A B C [D ...]
//       Turn regulation: no passage from A through B to C (and on to D ...). A, B and C are
//       neighbours joined by links.
//   grid seed N|auto size COLSxROWS spacing METRES [jitter F] [shape N] [main F] [oneway F]
//        [footpath F] [crosswalk F] [stairs F] [notguided F] [names F] [turns F] [prefix P]
//       A seeded city with its south-west crossing at the origin (see GridCity.h). "auto"
//       takes a random seed; the seed used is kept with the description.
#include "Description.h"

#include "GridCity.h"
#include "KindTable.h"

#include "Geodesy.h"
#include "codepage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <random>
#include <unordered_map>

namespace mapgen {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error)
{
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return error = "unclosed quote", false;
            tokens.push_back({ std::string(line.substr(i + 1, end - i - 1)), true });
            i = end + 1;
        } else {
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            tokens.push_back({ std::string(line.substr(i, end - i)), false });
            i = end;
        }
    }
    return true;
}

bool ToDouble(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool ToInt(const std::string& text, long& out)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// The parser's state between statements.
class Parser {
public:
    Parser(MapDescription& out, std::optional<std::uint32_t> seed)
        : m_out(out)
        , m_seed(seed)
    {
    }

    bool Statement(const std::vector<Token>& tokens, std::string& error);

private:
    using Handler = bool (Parser::*)(const std::vector<Token>&, std::string&);

    bool Origin(const std::vector<Token>& t, std::string& error);
    bool Node(const std::vector<Token>& t, std::string& error);
    bool Link(const std::vector<Token>& t, std::string& error);
    bool Turn(const std::vector<Token>& t, std::string& error);
    bool Grid(const std::vector<Token>& t, std::string& error);

    bool Point(const std::string& text, GeoPoint& out, std::string& error) const;
    bool NodeIndex(const std::string& id, int& out, std::string& error) const;
    bool Text(const Token& token, std::u16string& out, std::string& error) const;
    bool SetOrigin(GeoPoint origin, std::string& error);

    MapDescription& m_out;
    std::optional<std::uint32_t> m_seed;
    bool m_hasOrigin = false;
    GeoPoint m_origin {};
    double m_scale = 1;
    double m_metresPerDegreeLat = 0;
    double m_metresPerDegreeLon = 0;
    std::unordered_map<std::string, int> m_nodes;
};

bool Parser::Statement(const std::vector<Token>& tokens, std::string& error)
{
    static const std::pair<std::string_view, Handler> kStatements[] = {
        { "origin", &Parser::Origin },
        { "node", &Parser::Node },
        { "link", &Parser::Link },
        { "turn", &Parser::Turn },
        { "grid", &Parser::Grid },
    };
    for (const auto& [keyword, handler] : kStatements)
        if (!tokens[0].quoted && tokens[0].text == keyword) return (this->*handler)(tokens, error);
    error = "unknown statement \"" + tokens[0].text + "\"";
    return false;
}

bool Parser::SetOrigin(GeoPoint origin, std::string& error)
{
    if (std::fabs(origin.lat) >= 89 || std::fabs(origin.lon) > 360)
        return error = "origin out of range", false;
    m_origin = origin;
    m_hasOrigin = true;
    m_metresPerDegreeLat = GeoDistance(origin.lat - 0.1, origin.lon, origin.lat + 0.1, origin.lon) / 0.2;
    m_metresPerDegreeLon = GeoDistance(origin.lat, origin.lon - 0.1, origin.lat, origin.lon + 0.1) / 0.2;
    return true;
}

bool Parser::Origin(const std::vector<Token>& t, std::string& error)
{
    GeoPoint at {};
    if (t.size() < 3 || !ToDouble(t[1].text, at.lat) || !ToDouble(t[2].text, at.lon))
        return error = "origin needs a latitude and a longitude", false;
    for (std::size_t i = 3; i < t.size(); ++i) {
        if (t[i].text == "wgs84") {
            double z = 0;
            ConvertWgsToTokyo(at.lat, at.lon, 0, &at.lat, &at.lon, &z);
        } else if (t[i].text == "scale" && i + 1 < t.size() && ToDouble(t[i + 1].text, m_scale)
            && m_scale > 0) {
            ++i;
        } else {
            return error = "unknown origin option \"" + t[i].text + "\"", false;
        }
    }
    return SetOrigin(at, error);
}

bool Parser::Point(const std::string& text, GeoPoint& out, std::string& error) const
{
    const bool relative = !text.empty() && text[0] == '@';
    const std::size_t comma = text.find(',');
    double a = 0, b = 0;
    if (comma == std::string::npos || !ToDouble(text.substr(relative, comma - relative), a)
        || !ToDouble(text.substr(comma + 1), b))
        return error = "bad position \"" + text + "\"", false;
    if (!relative) {
        out = { a, b };
        return true;
    }
    if (!m_hasOrigin) return error = "an @ position needs an origin", false;
    out = { m_origin.lat + b * m_scale / m_metresPerDegreeLat,
        m_origin.lon + a * m_scale / m_metresPerDegreeLon };
    return true;
}

bool Parser::NodeIndex(const std::string& id, int& out, std::string& error) const
{
    auto it = m_nodes.find(id);
    if (it == m_nodes.end()) return error = "unknown node \"" + id + "\"", false;
    out = it->second;
    return true;
}

bool Parser::Text(const Token& token, std::u16string& out, std::string& error) const
{
    out = MbToWide(token.text, CP_UTF8);
    if (MbToWide(WideToMb(out, CP_ACP), CP_ACP) != out)
        return error = "\"" + token.text + "\" cannot be written in Shift-JIS", false;
    return true;
}

bool Parser::Node(const std::vector<Token>& t, std::string& error)
{
    if (t.size() < 3) return error = "node needs an id and a position", false;
    NodeItem node;
    node.id = t[1].text;
    if (m_nodes.count(node.id)) return error = "node \"" + node.id + "\" given twice", false;
    if (!Point(t[2].text, node.at, error)) return false;
    for (std::size_t i = 3; i < t.size(); i += 2) {
        if (i + 1 >= t.size()) return error = "\"" + t[i].text + "\" needs a value", false;
        if (t[i].text == "name") {
            if (!Text(t[i + 1], node.name, error)) return false;
        } else if (t[i].text == "reading") {
            if (!Text(t[i + 1], node.reading, error)) return false;
        } else {
            return error = "unknown node option \"" + t[i].text + "\"", false;
        }
    }
    m_nodes.emplace(node.id, static_cast<int>(m_out.nodes.size()));
    m_out.nodes.push_back(std::move(node));
    return true;
}

bool Parser::Link(const std::vector<Token>& t, std::string& error)
{
    if (t.size() < 3) return error = "link needs two nodes", false;
    LinkItem link;
    link.kind = FindLinkKind("general");
    if (!NodeIndex(t[1].text, link.from, error) || !NodeIndex(t[2].text, link.to, error)) return false;
    std::size_t i = 3;
    auto value = [&](long low, long high, int& out) {
        long v = 0;
        if (i + 1 >= t.size() || !ToInt(t[i + 1].text, v) || v < low || v > high)
            return error = "\"" + t[i].text + "\" needs a number from " + std::to_string(low) + " to "
                       + std::to_string(high),
                   false;
        out = static_cast<int>(v);
        i += 2;
        return true;
    };
    auto text = [&](std::u16string& out) {
        if (i + 1 >= t.size()) return error = "\"" + t[i].text + "\" needs a text", false;
        i += 2;
        return Text(t[i - 1], out, error);
    };
    while (i < t.size()) {
        const std::string& key = t[i].text;
        bool ok = true;
        if (key == "via") {
            for (++i; i < t.size() && !t[i].quoted && t[i].text.find(',') != std::string::npos; ++i)
                if (!Point(t[i].text, link.via.emplace_back(), error)) return false;
        } else if (key == "kind" && i + 1 < t.size()) {
            link.kind = FindLinkKind(t[i + 1].text);
            if (link.kind < 0) return error = "unknown kind \"" + t[i + 1].text + "\"", false;
            i += 2;
        } else if (key == "roadkind" && i + 1 < t.size() && t[i + 1].text.size() == 1) {
            link.roadKind = t[i + 1].text[0];
            i += 2;
        } else if (key == "netkind" && i + 1 < t.size() && t[i + 1].text.size() == 7) {
            link.netKind = t[i + 1].text;
            i += 2;
        } else if (key == "name") {
            ok = text(link.name);
        } else if (key == "reading") {
            ok = text(link.reading);
        } else if (key == "bridge") {
            link.bridge = true;
            ++i;
        } else if (key == "route") {
            ok = value(0, 9999, link.route);
        } else if (key == "oneway") {
            ok = value(0, 2, link.oneway);
        } else if (key == "traffic") {
            ok = value(0, 3, link.traffic);
        } else {
            return error = "unknown or incomplete link option \"" + key + "\"", false;
        }
        if (!ok) return false;
    }
    m_out.links.push_back(std::move(link));
    return true;
}

bool Parser::Turn(const std::vector<Token>& t, std::string& error)
{
    if (t.size() < 4) return error = "turn needs three nodes or more", false;
    TurnItem turn;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (!NodeIndex(t[i].text, turn.nodes.emplace_back(), error)) return false;
    m_out.turns.push_back(std::move(turn));
    return true;
}

bool Parser::Grid(const std::vector<Token>& t, std::string& error)
{
    if (!m_hasOrigin) return error = "grid needs an origin", false;
    GridParams params;
    std::string prefix = "g";
    bool seeded = false;
    static const std::pair<std::string_view, double GridParams::*> kShares[] = {
        { "jitter", &GridParams::jitter },
        { "main", &GridParams::main },
        { "oneway", &GridParams::oneway },
        { "footpath", &GridParams::footpath },
        { "crosswalk", &GridParams::crosswalk },
        { "stairs", &GridParams::stairs },
        { "notguided", &GridParams::notguided },
        { "names", &GridParams::names },
        { "turns", &GridParams::turns },
    };
    for (std::size_t i = 1; i < t.size(); i += 2) {
        if (i + 1 >= t.size()) return error = "\"" + t[i].text + "\" needs a value", false;
        const std::string& key = t[i].text;
        const std::string& v = t[i + 1].text;
        long n = 0;
        double d = 0;
        if (key == "seed") {
            if (v == "auto") {
                params.seed = std::random_device {}();
            } else if (ToInt(v, n) && n >= 0 && n <= 0xFFFFFFFFL) {
                params.seed = static_cast<std::uint32_t>(n);
            } else {
                return error = "bad seed \"" + v + "\"", false;
            }
            seeded = true;
        } else if (key == "size") {
            const std::size_t x = v.find('x');
            long cols = 0, rows = 0;
            if (x == std::string::npos || !ToInt(v.substr(0, x), cols) || !ToInt(v.substr(x + 1), rows)
                || cols < 2 || rows < 2 || cols * rows > 4000000)
                return error = "bad grid size \"" + v + "\"", false;
            params.cols = static_cast<int>(cols);
            params.rows = static_cast<int>(rows);
        } else if (key == "spacing") {
            if (!ToDouble(v, params.spacing) || params.spacing < 1)
                return error = "bad spacing \"" + v + "\"", false;
        } else if (key == "shape") {
            if (!ToInt(v, n) || n < 0 || n > 50) return error = "bad shape count \"" + v + "\"", false;
            params.shape = static_cast<int>(n);
        } else if (key == "prefix") {
            prefix = v;
        } else {
            auto share = std::find_if(
                std::begin(kShares), std::end(kShares), [&](auto& s) { return s.first == key; });
            if (share == std::end(kShares)) return error = "unknown grid option \"" + key + "\"", false;
            if (!ToDouble(v, d) || d < 0 || d > 1) return error = "bad share \"" + v + "\"", false;
            params.*(share->second) = d;
        }
    }
    if (!seeded || params.cols == 0) return error = "grid needs a seed and a size", false;
    if (m_seed) params.seed = *m_seed;
    m_out.gridSeeds.push_back(params.seed);
    const std::size_t first = m_out.nodes.size();
    AddGridCity(params, m_origin, m_metresPerDegreeLat, m_metresPerDegreeLon, prefix, m_out);
    for (std::size_t i = first; i < m_out.nodes.size(); ++i)
        if (!m_nodes.emplace(m_out.nodes[i].id, static_cast<int>(i)).second)
            return error = "node \"" + m_out.nodes[i].id + "\" given twice", false;
    return true;
}

} // namespace

bool ParseDescription(
    std::string_view text, MapDescription& out, std::string& error, std::optional<std::uint32_t> seed)
{
    out = {};
    Parser parser(out, seed);
    std::vector<Token> tokens;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        std::string message;
        if (!Tokenize(text.substr(start, end - start), tokens, message)
            || (!tokens.empty() && !parser.Statement(tokens, message))) {
            error = "line " + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        start = end + 1;
    }
    return true;
}

char RoadKindOf(const LinkItem& link)
{
    return link.roadKind ? link.roadKind : LinkKinds()[static_cast<std::size_t>(link.kind)].roadKind;
}

std::string NetKindOf(const LinkItem& link)
{
    return link.netKind.empty() ? std::string(LinkKinds()[static_cast<std::size_t>(link.kind)].netKind)
                                : link.netKind;
}

int RoadClassOf(const LinkItem& link)
{
    const std::string code = NetKindOf(link);
    for (const LinkKind& kind : LinkKinds())
        if (kind.netKind == code) return kind.roadClass;
    return -1;
}

} // namespace mapgen
