// Road class numbers from both codings of the map data.
#include "RoadClass.h"
#include "MapTestUtil.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Checks both ways to a road class number. The first test sends each row of a case file through a
// function picked by the row's first field. The second builds a small kind-code table in memory
// and looks codes up in it: Build has to run before Find, and after Clear nothing is found.
TEST(RoadClassTest, CasesOfTheTable)
{
    const std::map<std::string, std::function<int(const std::string&)>> kinds = {
        { "path", [](const std::string& s) { return RoadClassOfPath(maptest::Wide(s)); } },
        { "roadkind", [](const std::string& s) { return BaseMapRoadClass(s[0]); } },
        { "traffic", [](const std::string& s) { return BaseMapTrafficRule(s[0]); } },
        { "excluded", [](const std::string& s) { return IsMatchExcludedKind(s) ? 1 : 0; } },
    };
    const auto cases = maptest::ReadCases("road_classes.tsv");
    // A floor on the row count keeps an empty or cut-down case file from passing with hardly a
    // check run.
    ASSERT_GT(cases.size(), 50u);
    for (const auto& c : cases) {
        ASSERT_EQ(c.size(), 3u);
        // at throws on an unknown first field, so a mistyped row fails the test instead of being
        // skipped.
        EXPECT_EQ(kinds.at(c[0])(c[1]), std::stoi(c[2])) << c[0] << " " << c[1];
    }
}

// A kind code takes the class of its last "21" row whose path is known.
TEST(RoadClassTest, LinkKindTableRows)
{
    CCsvTable table;
    table.LoadText(maptest::Sjis(std::string_view("10,code,path\r\n"
                                                  "21,bfaaa@@,道路/一般道路/国道\r\n"
                                                  "21,bfaaa@@,道路/一般道路/有料道路\r\n"
                                                  "21,bfaab@@,道路/一般道路/国道\r\n"
                                                  "21,bfaab@@,地図記号/その他\r\n"
                                                  "22,bfaac@@,道路/一般道路/国道\r\n"
                                                  "21,bfaad@@\r\n"
                                                  "21,,道路/高速道路\r\n")));
    CLinkKindClasses classes;
    classes.Build(table);
    EXPECT_EQ(classes.Find(u"bfaaa@@"), roadclass::kTollRoad) << "the later row wins";
    EXPECT_EQ(classes.Find(u"bfaab@@"), roadclass::kNationalRoad) << "a later row of no known path";
    EXPECT_EQ(classes.Find(u"bfaac@@"), roadclass::kNone) << "only rows of kind 21 count";
    EXPECT_EQ(classes.Find(u"bfaad@@"), roadclass::kNone) << "a row of two fields";
    EXPECT_EQ(classes.Find(u"bfzzz@@"), roadclass::kNone) << "no row";
    // The table does hold a row with an empty code and an expressway path, so this shows that such
    // a row never answers.
    EXPECT_EQ(classes.Find(u""), roadclass::kNone) << "no kind code";
    classes.Clear();
    EXPECT_EQ(classes.Find(u"bfaaa@@"), roadclass::kNone);
}

} // namespace
