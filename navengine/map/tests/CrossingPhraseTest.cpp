// Crossing phrases from crossing records of small route files, and the filler of their
// placeholders.
#include "MapTestUtil.h"
#include "PhraseFormat.h"
#include "RouteGuidance.h"
#include "RouteSketch.h"

#include "windows.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace guidetest;
using tiv::test::Utf8;

// One link at the crossing, given by its direction from the centre and its road. The first link of
// a list is the way in and the last the way out.
struct CrossingLinkSpec {
    double degrees = 0;
    Road road;
    bool user = false; // the side link the user stands on
};

// getline yields no part after a final separator, so that empty part is added by hand: "a,b,"
// gives three parts. An empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// Reads an optional ">" and then six comma-separated fields: the direction and the five values of
// Road in their order. Another number of fields is recorded as a failure and leaves the direction
// and road at their defaults.
CrossingLinkSpec ParseLink(std::string text)
{
    CrossingLinkSpec spec;
    if (!text.empty() && text[0] == '>') {
        spec.user = true;
        text.erase(0, 1);
    }
    const std::vector<std::string> f = Split(text, ',');
    EXPECT_EQ(f.size(), 6u) << text;
    if (f.size() != 6) return spec;
    spec.degrees = std::stod(f[0]);
    spec.road
        = { std::stoi(f[1]), std::stoi(f[2]), maptest::Wide(f[3]), maptest::Wide(f[4]), std::stoi(f[5]) };
    return spec;
}

// Sine goes to east and cosine to north, so degrees run clockwise from north: 90 gives a point 300
// to the east.
Xy Away(double degrees)
{
    const double r = degrees * M_PI / 180;
    return { 300 * std::sin(r), 300 * std::cos(r) };
}

// The route: in from the first link's far end to the crossing, the side links, out along
// the last link. Link numbers: 1 in, 2 and on for the side links in order, 99 out.
RouteSketch CrossingRoute(const std::vector<CrossingLinkSpec>& links, const std::u16string& crossingName)
{
    const Xy centre;
    RouteSketch route;
    route.Start(Away(links.front().degrees))
        .Link(1, links.front().road, { Away(links.front().degrees), centre });
    // The count passed is one more than the number of links: way in, one side link and way out
    // give 4.
    route.Node(100, centre, static_cast<int>(links.size()) + 1, crossingName);
    // Skips the first and last entries, so a list of two links has no side link.
    for (std::size_t i = 1; i + 1 < links.size(); ++i)
        route.Side(static_cast<int>(i) + 1, links[i].road, { centre, Away(links[i].degrees) });
    route.Link(99, links.back().road, { centre, Away(links.back().degrees) }).End(Away(links.back().degrees));
    return route;
}

// Cells of a row: label, which call to make, links split by semicolons, crossing name, expected
// phrase, and the filled phrase or nothing.
TEST(CrossingPhraseTest, Phrases)
{
    const auto cases = maptest::ReadCases("crossing_phrases.tsv");
    ASSERT_GT(cases.size(), 30u);
    for (const auto& c : cases) {
        ASSERT_EQ(c.size(), 6u) << c[0];
        std::vector<CrossingLinkSpec> links;
        int userLink = -1;
        for (const std::string& text : Split(c[2], ';')) {
            links.push_back(ParseLink(text));
            // The size after the push is the link's number in CrossingRoute: the second entry is
            // side link 2. The last entry would not match, as the way out is 99. Without a mark -1
            // is passed.
            if (links.back().user) userLink = static_cast<int>(links.size());
        }
        ASSERT_GE(links.size(), 2u) << c[0];
        CRouteGuidance guidance;
        ASSERT_EQ(PrepareGuidance(guidance, CrossingRoute(links, maptest::Wide(c[3])).File()), S_OK) << c[0];
        constexpr int node = 4; // after S, L and its two shape points
        // Guards the fixed index: if the file layout changed, the phrase calls below would be
        // asked about another kind of point.
        ASSERT_EQ(guidance.RoutePoints().GetAt(node)->kind, routepoint::kNode);
        std::u16string phrase;
        if (c[1] == "L")
            phrase = guidance.BuildCrossingPhraseAt(node);
        else if (c[1] == "X")
            phrase = guidance.BuildReturnPhrase(node, kMesh, userLink);
        else
            phrase = guidance.BuildCrossingPhrase(kMesh, 100, kMesh, 999, kMesh, 99, phrasemode::kOnRoute);
        EXPECT_EQ(Utf8(phrase), c[4]) << c[0];
        if (!c[5].empty()) {
            EXPECT_EQ(Utf8(navmap::FillPhrase(phrase, u"次は", u"北10メートル先、")), c[5]) << c[0];
        }
    }
}

TEST(CrossingPhraseTest, TheFillerTakesOnlyItsTwoTexts)
{
    using navmap::FillPhrase;
    using navmap::FormatPhrase;
    // Inserted texts are not scanned again, so their own %d and %s%% come out unchanged, while %%
    // in the phrase itself becomes one percent sign.
    EXPECT_EQ(FillPhrase(u"%s右折。%s100%%の道", u"%d", u"%s%%"), u"%d右折。%s%%100%の道");
    EXPECT_EQ(FillPhrase(u"%s%s%s", u"a", u"b"), u"ab%s") << "a third placeholder has no text";
    // Only %s and %% are treated specially; other percent signs, even one at the end, pass
    // through.
    EXPECT_EQ(FillPhrase(u"%d%n%x 100%", u"a", u"b"), u"%d%n%x 100%");
    EXPECT_EQ(FormatPhrase(u"%s%dメートル先、", { u"北東", 120 }), u"北東120メートル先、");
    EXPECT_EQ(FormatPhrase(u"%%s%s%d%d", { u"%s", -5 }), u"%s%s-5%d");
    // Doubling lets a text with percent signs pass through a later fill as plain characters.
    EXPECT_EQ(navmap::DoublePercent(u"%s%%n"), u"%%s%%%%n");
}

} // namespace
