// Level, typed-address and establishment-name searches over the fixture town, as the
// table in tests/data/level_cases.tsv gives them.
#include "LevelSearch.h"
#include "AddressParse.h"
#include "EstabSearch.h"
#include "IndexFixture.h"
#include "IndexSession.h"

#include <gtest/gtest.h>
#include <map>

namespace geodex {
namespace {

using test::FromSjis;
using test::Sjis;

// Empty text gives no parts, which lets a "next" case ask with no level given. Otherwise empty
// parts are kept: "a||b" gives "a", "" and "b".
std::vector<std::string> SplitBars(const std::string& text)
{
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(text.substr(start, bar - start));
    parts.push_back(text.substr(start));
    return parts;
}

// "0", "1" (the bare code) or "module:reason".
void ExpectCode(Code code, const std::string& expected)
{
    auto colon = expected.find(':');
    if (colon == std::string::npos) {
        EXPECT_EQ(code, std::stoul(expected));
        return;
    }
    EXPECT_EQ(code / 10000000, std::stoul(expected.substr(0, colon))) << code;
    EXPECT_EQ(ReasonOf(code), std::stoul(expected.substr(colon + 1))) << code;
}

// Compares answers with the source CSV rather than with the index: m_positions maps each
// comma-joined address of the town to its position.
class LevelSearch : public testing::Test {
protected:
    void SetUp() override
    {
        // Set again for each test, since other tests in the process may have chosen another
        // folder.
        SetIndexFolder(test::FixtureTown().c_str());
        for (const auto& row : test::AddressCsv("town_addresses.csv")) {
            std::string address;
            // Once the address has text, each further name brings a comma even when it is empty,
            // so a row without a sixth name gets a key ending in ",".
            for (const auto& name : row.names)
                address += (address.empty() ? "" : ",") + FromSjis(name);
            m_positions[address] = { row.latitude * 0.000001, row.longitude * 0.000001 };
        }
    }

    void ExpectPlace(Code code, const GeodexResult& result, const std::string& expected)
    {
        // A failing code has been checked by ExpectCode already, and the result is then not looked
        // at.
        if (code != kSuccess) return;
        EXPECT_EQ(FromSjis(result.address), expected);
        EXPECT_EQ(result.name[0], '\0');
        EXPECT_EQ(result.distance, 0);
        // A trailing comma with no such row in the CSV means the names were recognised but belong
        // to no record: id -1 and position 0, 0. With a row it is a real place and goes on to the
        // checks below.
        if (expected.ends_with(",") && !m_positions.count(expected)) {
            EXPECT_EQ(result.id, -1);
            EXPECT_EQ(result.latitude, 0);
            EXPECT_EQ(result.longitude, 0);
            return;
        }
        // Must come before the lookups, because operator[] would add a missing key with position
        // 0, 0.
        ASSERT_TRUE(m_positions.count(expected)) << expected;
        EXPECT_GE(result.id, 0);
        // Exact comparison works because both sides are whole micro-degrees times the same
        // 0.000001.
        EXPECT_EQ(result.latitude, m_positions[expected].first);
        EXPECT_EQ(result.longitude, m_positions[expected].second);
    }

    // The names in CP932 and N arguments pointing at them, null after the last.
    template <std::size_t N> struct LevelArgs {
        // The pointers are taken only after the last push_back, since a growing vector moves its
        // strings. For the same reason a copy of this object would still point into the original's
        // names.
        explicit LevelArgs(const std::vector<std::string>& utf8)
        {
            for (const auto& name : utf8)
                names.push_back(Sjis(name));
            for (std::size_t i = 0; i < names.size() && i < N; ++i)
                levels[i] = names[i].c_str();
        }
        std::vector<std::string> names;
        const char* levels[N] = {};
    };

    // Joins the listed names with bars, so one comparison checks their number, text and order.
    void Next(const std::vector<std::string>& args, const std::string& code, const std::string& expected)
    {
        LevelArgs<5> levels(args);
        GeodexResult2 list;
        ExpectCode(NextLevelAddr(levels.levels, &list), code);
        std::string got;
        for (std::uint32_t i = 0; i < list.Count(); ++i)
            got += (i ? "|" : "") + FromSjis(list.At(i)->text);
        EXPECT_EQ(got, expected);
    }

    void Levels(const std::vector<std::string>& args, const std::string& code, const std::string& expected)
    {
        LevelArgs<6> levels(args);
        GeodexResult result {};
        Code got = PosByLevelAddr(levels.levels, &result);
        ExpectCode(got, code);
        ExpectPlace(got, result, expected);
    }

    void Full(const std::string& text, const std::string& code, const std::string& expected)
    {
        GeodexResult result {};
        Code got = PosByFullAddr(Sjis(text), &result);
        ExpectCode(got, code);
        ExpectPlace(got, result, expected);
    }

    // The expected column is a count and must be a number even for a failing code, as std::stoul
    // throws on other text. Establishments sharing a name must come in the order of the CSV file.
    void Establishments(const std::string& name, const std::string& code, const std::string& expected)
    {
        GeodexResult3 list;
        ExpectCode(EstabByName(Sjis(name), &list), code);
        std::vector<std::pair<double, double>> positions;
        for (const auto& row : test::EstabCsv("town_establishments.csv"))
            if (row.name == Sjis(name))
                positions.emplace_back(row.latitude * 0.000001, row.longitude * 0.000001);
        // Both counts are asserted before the loop, which reads positions[i] for each list entry.
        ASSERT_EQ(list.Count(), std::stoul(expected));
        ASSERT_EQ(positions.size(), list.Count());
        for (std::uint32_t i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.At(i)->name, Sjis(name));
            EXPECT_EQ(list.At(i)->address, "");
            EXPECT_EQ(list.At(i)->latitude, positions[i].first);
            EXPECT_EQ(list.At(i)->longitude, positions[i].second);
        }
    }

    std::map<std::string, std::pair<double, double>> m_positions;
};

TEST_F(LevelSearch, Cases)
{
    for (const auto& row : test::ReadTsv("level_cases.tsv")) {
        // Columns are op, arguments, code and expected answer; a row of another length ends the
        // test before row[3] is read.
        ASSERT_EQ(row.size(), 4u) << row[0];
        SCOPED_TRACE(row[0] + " " + row[1]);
        if (row[0] == "next")
            Next(SplitBars(row[1]), row[2], row[3]);
        else if (row[0] == "levels")
            Levels(SplitBars(row[1]), row[2], row[3]);
        else if (row[0] == "full")
            Full(row[1], row[2], row[3]);
        else if (row[0] == "estab")
            Establishments(row[1], row[2], row[3]);
        else
            ADD_FAILURE() << "unknown op " << row[0];
    }
}

// With five nulls the search lists the first level. The town has four names there, which with the
// one already held makes 5.
TEST_F(LevelSearch, AListKeepsWhatItHeldBefore)
{
    GeodexResult2 list;
    list.Append({ 7, "before" });
    const char* none[5] = {};
    ASSERT_EQ(NextLevelAddr(none, &list), kSuccess);
    ASSERT_EQ(list.Count(), 5u);
    EXPECT_EQ(list.At(0)->text, "before");
}

// Level names are stored one after another in byte order, and a name's id is the byte offset where
// it starts.
TEST_F(LevelSearch, ALevelIdIsTheOffsetOfItsName)
{
    IndexSession session;
    std::int32_t id = -1;
    ASSERT_EQ(LevelIdOf(session, 1, Sjis("神奈川県"), &id), kSuccess);
    EXPECT_EQ(id, 0); // the first name in byte order
    ASSERT_EQ(LevelIdOf(session, 1, Sjis("大阪府"), &id), kSuccess);
    // Four characters of two bytes and one byte after the name: 4 * 2 + 1 = 9.
    EXPECT_EQ(id, static_cast<std::int32_t>(Sjis("神奈川県").size() + 1));
}

} // namespace
} // namespace geodex
