/*
 * Appends a random city to a description: rows times cols crossings, links between neighbours and
 * some turn regulations. AddGridCity first draws which rows and columns are main roads, then
 * places the crossings, then links them, then picks the turns. Every step takes its numbers from
 * one shared generator, so adding, dropping or reordering a single draw changes everything
 * generated after it for the same seed.
 */
#include "GridCity.h"

#include "KindTable.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace mapgen {

namespace {

// Draws from one seeded generator, the same on every machine.
class Random {
public:
    explicit Random(std::uint32_t seed)
        : m_engine(seed)
    {
    }
    // Keeps the top 27 of 32 bits and divides by 2^27, so the result is at least 0 and below 1.
    // The C++ standard fixes the output of mt19937 but not that of its distributions, hence the
    // arithmetic by hand.
    double Unit() { return (m_engine() >> 5) * (1.0 / 134217728.0); }
    // As Unit stays below 1, a share of 1 always succeeds and a share of 0 never does.
    bool Chance(double share) { return Unit() < share; }
    // Gives 0 to n - 1; with n = 1 the result is 0, but a draw is still used up.
    int Below(int n) { return static_cast<int>(Unit() * n); }
    double Signed() { return 2 * Unit() - 1; }

private:
    std::mt19937 m_engine;
};

struct Word {
    std::u16string_view text;
    std::u16string_view reading;
};

constexpr Word kTowns[] = {
    { u"桜町", u"ｻｸﾗﾏﾁ" },
    { u"若葉台", u"ﾜｶﾊﾞﾀﾞｲ" },
    { u"緑が丘", u"ﾐﾄﾞﾘｶﾞｵｶ" },
    { u"青葉町", u"ｱｵﾊﾞﾁｮｳ" },
    { u"旭町", u"ｱｻﾋﾁｮｳ" },
    { u"栄町", u"ｻｶｴﾏﾁ" },
    { u"富士見台", u"ﾌｼﾞﾐﾀﾞｲ" },
    { u"本町", u"ﾎﾝﾁｮｳ" },
    { u"港町", u"ﾐﾅﾄﾏﾁ" },
    { u"花園", u"ﾊﾅｿﾞﾉ" },
    { u"松風台", u"ﾏﾂｶｾﾞﾀﾞｲ" },
    { u"梅ヶ丘", u"ｳﾒｶﾞｵｶ" },
    { u"山手町", u"ﾔﾏﾃﾏﾁ" },
    { u"川端", u"ｶﾜﾊﾞﾀ" },
    { u"春日町", u"ｶｽｶﾞﾁｮｳ" },
    { u"柳町", u"ﾔﾅｷﾞﾏﾁ" },
};

constexpr Word kBlocks[] = {
    { u"一丁目", u"ｲｯﾁｮｳﾒ" },
    { u"二丁目", u"ﾆﾁｮｳﾒ" },
    { u"三丁目", u"ｻﾝﾁｮｳﾒ" },
    { u"四丁目", u"ﾖﾝﾁｮｳﾒ" },
    { u"五丁目", u"ｺﾞﾁｮｳﾒ" },
};

// The empty first entry leaves about one crossing name in five without a side part.
constexpr Word kSides[] = {
    { u"", u"" },
    { u"北", u"ｷﾀ" },
    { u"南", u"ﾐﾅﾐ" },
    { u"東交差点", u"ﾋｶﾞｼｺｳｻﾃﾝ" },
    { u"西交差点", u"ﾆｼｺｳｻﾃﾝ" },
};

constexpr Word kStreets[] = {
    { u"通り", u"ﾄﾞｵﾘ" },
    { u"大通り", u"ｵｵﾄﾞｵﾘ" },
    { u"並木通り", u"ﾅﾐｷﾄﾞｵﾘ" },
    { u"街道", u"ｶｲﾄﾞｳ" },
};

template <class T, std::size_t N> const T& Pick(Random& random, const T (&pool)[N])
{
    return pool[random.Below(static_cast<int>(N))];
}

// A main road line: kind, number and name shared by all its links.
struct MainLine {
    bool main = false;
    int kind = 0;
    int route = 0;
    std::u16string name;
    std::u16string reading;
};

// A line that is not main costs one draw and leaves the other fields at their defaults, which
// addLink does not read.
MainLine DrawLine(Random& random, double share)
{
    static const char* const kMainKinds[] = { "national", "mainlocal", "prefectural", "main" };
    MainLine line;
    line.main = random.Chance(share);
    if (!line.main) return line;
    // The index is stored unchecked, so every name in kMainKinds must be one that FindLinkKind
    // knows.
    line.kind = FindLinkKind(Pick(random, kMainKinds));
    line.route = 1 + random.Below(499);
    const Word& town = Pick(random, kTowns);
    const Word& street = Pick(random, kStreets);
    line.name = std::u16string(town.text) + std::u16string(street.text);
    line.reading = std::u16string(town.reading) + std::u16string(street.reading);
    return line;
}

void NameCrossing(Random& random, NodeItem& node)
{
    const Word& town = Pick(random, kTowns);
    const Word& block = Pick(random, kBlocks);
    const Word& side = Pick(random, kSides);
    node.name = std::u16string(town.text) + std::u16string(block.text) + std::u16string(side.text);
    node.reading
        = std::u16string(town.reading) + std::u16string(block.reading) + std::u16string(side.reading);
}

// Kind and directions of a link that is not part of a main road.
void DrawSideLink(Random& random, const GridParams& params, LinkItem& link)
{
    static const char* const kNotGuided[] = { "leadin", "insidecrossing", "transition" };
    // Repeating "general" is its weight: three picks in five.
    static const char* const kSideKinds[] = { "general", "general", "general", "premises", "arcade" };
    // One roll is measured against the shares laid end to end. With footpath 0.1 and crosswalk
    // 0.2, a roll of 0.25 falls to 0.15, then to -0.05, and gives a crosswalk. Shares adding up to
    // more than 1 crowd out the later kinds.
    double roll = random.Unit();
    if ((roll -= params.footpath) < 0) {
        link.kind = FindLinkKind("footpath");
    } else if ((roll -= params.crosswalk) < 0) {
        link.kind = FindLinkKind("crosswalk");
    } else if ((roll -= params.stairs) < 0) {
        link.kind = FindLinkKind("stairs");
        link.oneway = 1 + random.Below(2);
    } else if ((roll -= params.notguided) < 0) {
        link.kind = FindLinkKind(Pick(random, kNotGuided));
    } else {
        link.kind = FindLinkKind(Pick(random, kSideKinds));
        if (random.Chance(params.oneway)) link.traffic = 1 + random.Below(2);
    }
}

} // namespace

void AddGridCity(const GridParams& params, GeoPoint origin, double metresPerDegreeLat,
    double metresPerDegreeLon, const std::string& prefix, MapDescription& out)
{
    Random random(params.seed);
    const int first = static_cast<int>(out.nodes.size());
    // Node index by rows: with 3 columns, column 1 of row 2 is first + 7. The loop that creates
    // the nodes must keep this order.
    auto at = [&](int c, int r) { return first + r * params.cols + c; };
    auto position = [&](double east, double north) {
        return GeoPoint { origin.lat + north / metresPerDegreeLat, origin.lon + east / metresPerDegreeLon };
    };
    std::vector<MainLine> rows, cols;
    for (int r = 0; r < params.rows; ++r)
        rows.push_back(DrawLine(random, params.main));
    for (int c = 0; c < params.cols; ++c)
        cols.push_back(DrawLine(random, params.main));
    // Crossing positions in metres, in node order, so that link shapes can be worked out on a flat
    // plane before conversion to degrees.
    std::vector<std::pair<double, double>> metres;
    for (int r = 0; r < params.rows; ++r)
        for (int c = 0; c < params.cols; ++c) {
            // Jitter 0.2 with spacing 100 moves a crossing by up to 20 metres along each axis.
            const double east = c * params.spacing + random.Signed() * params.jitter * params.spacing;
            const double north = r * params.spacing + random.Signed() * params.jitter * params.spacing;
            metres.emplace_back(east, north);
            NodeItem& node = out.nodes.emplace_back();
            node.id = prefix + std::to_string(c) + "_" + std::to_string(r);
            node.at = position(east, north);
            // Where two main roads meet, the name is certain and the || skips the chance draw.
            if ((rows[r].main && cols[c].main) || random.Chance(params.names)) NameCrossing(random, node);
        }
    auto addLink = [&](int from, int to, const MainLine& line) {
        LinkItem& link = out.links.emplace_back();
        link.from = from;
        link.to = to;
        if (line.main) {
            link.kind = line.kind;
            link.route = line.route;
            link.name = line.name;
            link.reading = line.reading;
        } else {
            DrawSideLink(random, params, link);
        }
        const auto [e0, n0] = metres[static_cast<std::size_t>(from - first)];
        const auto [e1, n1] = metres[static_cast<std::size_t>(to - first)];
        // Between 0 and params.shape points, both included.
        const int points = random.Below(params.shape + 1);
        for (int k = 1; k <= points; ++k) {
            // Spaces the points evenly without the ends, which the nodes supply: three points lie
            // at 0.25, 0.5 and 0.75.
            const double t = static_cast<double>(k) / (points + 1);
            const double wobble = random.Signed() * 0.05 * params.spacing;
            // Sideways from the straight line: (n1 - n0, e0 - e1) is its normal.
            const double length = std::max(1e-9, std::hypot(e1 - e0, n1 - n0));
            link.via.push_back(position(e0 + (e1 - e0) * t + (n1 - n0) / length * wobble,
                n0 + (n1 - n0) * t + (e0 - e1) / length * wobble));
        }
    };
    // Linking only towards the next column and the next row creates each link once: 3 columns by 2
    // rows give 4 + 3 = 7 links.
    for (int r = 0; r < params.rows; ++r)
        for (int c = 0; c < params.cols; ++c) {
            if (c + 1 < params.cols) addLink(at(c, r), at(c + 1, r), rows[r]);
            if (r + 1 < params.rows) addLink(at(c, r), at(c, r + 1), cols[c]);
        }
    // Border crossings are left out because they lack one of the four neighbours; a grid two wide
    // or two high gets no turns.
    for (int r = 1; r + 1 < params.rows; ++r)
        for (int c = 1; c + 1 < params.cols; ++c) {
            if (!random.Chance(params.turns)) continue;
            const int neighbours[4] = { at(c - 1, r), at(c + 1, r), at(c, r - 1), at(c, r + 1) };
            const int from = random.Below(4);
            // Adding 1 to 3 modulo 4 never leads back to from, so no U-turn is listed: from 2 with
            // a draw of 1 gives 0.
            const int to = (from + 1 + random.Below(3)) % 4;
            out.turns.push_back({ { neighbours[from], at(c, r), neighbours[to] } });
        }
}

} // namespace mapgen
