// Random databases and searches, answered again in SQL by the oracle.
//
// Names are made of tokens. Dictionary words are tokens of kanji used nowhere else, and
// every character's second CP932 byte is below 0x80, so a byte search finds only whole
// characters: the coded search then agrees with a plain text search as long as a keyword
// holds whole dictionary words, each at most once (the coding's own limits).
#include "PoiFinderApp.h"
#include "PoiTestDatabase.h"
#include "SpotOracle.h"

#include "codepage.h"
#include "tivtest.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

using poifinder::CPoiFinder;

namespace {

// Spots are scattered up to 30000 either way in latitude and 45000 in longitude around this point,
// which is 1000 circle units of 30 and 45 on each axis.
constexpr std::int32_t kOracleLat = 128452000;
constexpr std::int32_t kOracleLon = 502900000;
// Records and queries draw from the same eight codes, so a category query nearly always names
// categories that have spots.
const int kCodes[] = { 1, 5, 12, 29, 34, 39, 48, 99 };

// Characters of a CP932 range whose second byte runs 0x40 to 0x7E.
std::vector<std::string> Characters(int firstLead, int lastLead)
{
    std::vector<std::string> out;
    for (int lead = firstLead; lead <= lastLead; ++lead)
        for (int trail = 0x40; trail <= 0x7E; ++trail) {
            std::string bytes { static_cast<char>(lead), static_cast<char>(trail) };
            // Keeps a byte pair only if it decodes to one UTF-16 unit and encodes back to the same
            // two bytes. Unassigned pairs and second codings of a character drop out, so the text
            // means the same in both code pages.
            std::u16string wide = MbToWide(bytes, CP_ACP);
            if (wide.size() == 1 && wide[0] != u'?' && WideToMb(wide, CP_ACP) == bytes)
                out.push_back(WideToMb(wide, CP_UTF8));
        }
    return out;
}

struct Vocabulary {
    std::vector<std::string> words; // dictionary words (UTF-8)
    std::vector<std::string> tokens; // every token, words first
};

Vocabulary MakeVocabulary(std::mt19937& rng)
{
    std::vector<std::string> kanji = Characters(0x89, 0x96);
    std::vector<std::string> kana = Characters(0x83, 0x83);
    std::shuffle(kanji.begin(), kanji.end(), rng);
    Vocabulary v;
    for (int w = 0; w < 20; ++w)
        v.words.push_back(kanji[2 * w] + kanji[2 * w + 1]);
    v.tokens = v.words;
    for (int t = 0; t < 40; ++t) {
        std::string token;
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n)
            token += rng() % 4 ? kana[rng() % kana.size()] : kanji[40 + rng() % 60];
        v.tokens.push_back(token);
    }
    // Numbers 0, 7, 14 up to 77 add single-byte characters. A digit is below 0x40, so it can't
    // equal the second byte of a kanji or kana used here, yet keyword "7" still matches inside
    // "77".
    for (int d = 0; d < 12; ++d)
        v.tokens.push_back(std::to_string(d * 7));
    return v;
}

struct Spots {
    std::string csv;
    // Indexes into Vocabulary::tokens; an index below words.size() is a dictionary word.
    std::vector<std::vector<int>> nameTokens; // per record
};

Spots MakeSpots(std::mt19937& rng, const Vocabulary& v, int count)
{
    Spots s;
    s.csv = "code,latitude,longitude,name\n";
    std::vector<std::vector<int>> pool;
    for (int i = 0; i < count; ++i) {
        std::vector<int> tokens;
        // About one record in five repeats the tokens of an earlier one, so several rows carry the
        // same name. The pool keeps the first 60 new names.
        if (!pool.empty() && rng() % 5 == 0) {
            tokens = pool[rng() % pool.size()]; // a shared text
        } else {
            for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n)
                tokens.push_back(static_cast<int>(rng() % v.tokens.size()));
            if (pool.size() < 60) pool.push_back(tokens);
        }
        std::string name;
        for (int t : tokens)
            name += v.tokens[static_cast<size_t>(t)];
        // The cast comes before the subtraction because rng() is unsigned and would wrap below
        // zero. Steps of 10 and 15 are a third of a circle unit, so many spots lie between whole
        // units and the truncation matters.
        std::int32_t lat = kOracleLat + (static_cast<std::int32_t>(rng() % 6001) - 3000) * 10;
        std::int32_t lon = kOracleLon + (static_cast<std::int32_t>(rng() % 6001) - 3000) * 15;
        s.csv += std::to_string(kCodes[rng() % std::size(kCodes)]) + "," + std::to_string(lat) + ","
            + std::to_string(lon) + "," + name + "\n";
        s.nameTokens.push_back(tokens);
    }
    return s;
}

// A keyword of whole tokens of some name, each dictionary word at most once.
std::string PickKeyword(std::mt19937& rng, const Vocabulary& v, const Spots& s)
{
    // One keyword in six is a token drawn without looking at the names, so it may match nothing.
    if (rng() % 6 == 0) return v.tokens[rng() % v.tokens.size()];
    const auto& tokens = s.nameTokens[rng() % s.nameTokens.size()];
    size_t first = rng() % tokens.size();
    size_t last = std::min(tokens.size() - 1, first + rng() % 2);
    std::string keyword;
    std::set<int> words;
    for (size_t i = first; i <= last; ++i) {
        int t = tokens[i];
        // Stops before a dictionary word repeats, since only its first occurrence in a keyword is
        // coded. Tokens 3, 3 give word 3 once. The first token always passes, so the keyword is
        // never empty.
        if (t < static_cast<int>(v.words.size()) && !words.insert(t).second) break;
        keyword += v.tokens[static_cast<size_t>(t)];
    }
    return keyword;
}

// Draws one search: a circle, a keyword or both, with or without a category list. The slots field
// leaves here holding codes, and the caller must convert them before asking the oracle.
spotbuild::OracleQuery PickQuery(
    std::mt19937& rng, const Vocabulary& v, const Spots& s, const std::vector<spotbuild::SpotRecord>& records)
{
    // 46340 is the largest radius whose square, 2147395600, fits a signed 32-bit integer.
    static const std::int32_t radii[] = { 0, 1, 5, 20, 60, 150, 400, 2000, 46340 };
    static const int limits[] = { 1, 2, 5, 10, 50, 1000 };
    spotbuild::OracleQuery q;
    int kind = static_cast<int>(rng() % 10); // 0-3 circle, 4-6 keyword, 7-9 both
    q.circle = kind < 4 || kind > 6;
    // The centre lies within about three units of a real spot, so even a radius of 5 has a chance
    // of hits.
    const auto& near = records[rng() % records.size()];
    q.lat = near.lat + static_cast<std::int32_t>(rng() % 200) - 100;
    q.lon = near.lon + static_cast<std::int32_t>(rng() % 300) - 150;
    q.radius = radii[rng() % std::size(radii)];
    if (kind >= 4) q.keyword = PickKeyword(rng, v, s);
    q.allCategories = rng() % 2 == 0;
    // Codes are drawn with replacement, so a list may name the same category twice.
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0 && !q.allCategories; --n)
        q.slots.push_back(kCodes[rng() % std::size(kCodes)]); // codes here; slots below
    q.limit = limits[rng() % std::size(limits)];
    return q;
}

TEST(PoiOracle, SearchesAgreeWithSqlOnRandomDatabases)
{
    std::mt19937 rng(tiv::test::Seed());
    Vocabulary v = MakeVocabulary(rng);
    ASSERT_GE(v.words.size(), 20u);
    Spots s = MakeSpots(rng, v, 2500);
    std::vector<spotbuild::SpotRecord> records;
    std::string error;
    ASSERT_TRUE(spotbuild::ParseSpotCsv(s.csv, records, error)) << error;
    std::vector<std::string> words;
    for (const auto& word : v.words) {
        std::string coded;
        ASSERT_TRUE(spotbuild::Utf8ToCp932(word, coded));
        words.push_back(coded);
    }
    std::string folder = ResolveDevicePath(u"\\flashdisk\\po_random\\spotdata");
    ASSERT_TRUE(spotbuild::WriteSpotDatabase(folder, spotbuild::BuildSpotColumns(records, words), error))
        << error;
    spotbuild::CSpotOracle oracle(records);

    CPoiFinder finder(u"\\flashdisk\\nowhere");
    finder.SetDatabaseFolder(u"\\flashdisk\\po_random\\");
    // The oracle isn't told the buffer limit: the results must be the same for each of these.
    static const std::uint32_t bufferLimits[] = { 0, 4096, 32768, 1u << 30 };
    int withHits = 0;
    for (int n = 0; n < 400; ++n) {
        spotbuild::OracleQuery q = PickQuery(rng, v, s, records);
        // The finder keeps its filter between searches, so without this a keyword-only query would
        // still be bound by the last circle or category list.
        finder.ClearFilter();
        if (q.circle) finder.SetCircleArea(q.lat, q.lon, q.radius);
        // Circle-only queries pass an empty keyword here, which counts as no keyword.
        finder.SetKeyword(MbToWide(q.keyword, CP_UTF8).c_str());
        if (!q.allCategories) {
            ASSERT_EQ(finder.SetCategoryCode(q.slots.data(), static_cast<int>(q.slots.size())), 1);
        }
        // The finder takes category codes but the oracle takes slots, so this conversion has to
        // come after SetCategoryCode.
        for (int& slot : q.slots)
            slot = spotbuild::SlotOfCode(slot);
        finder.SetLimitCount(q.limit);
        finder.SetMaxBufferSize(bufferLimits[rng() % std::size(bufferLimits)]);

        std::vector<poitest::Hit> expected;
        for (const auto& hit : oracle.Search(q))
            expected.push_back({ hit.lat, hit.lon, hit.name });
        int count = finder.Search();
        SCOPED_TRACE("query " + std::to_string(n) + ": circle " + std::to_string(q.circle) + " at "
            + std::to_string(q.lat) + "," + std::to_string(q.lon) + " r " + std::to_string(q.radius)
            + ", keyword '" + q.keyword + "', limit " + std::to_string(q.limit));
        ASSERT_EQ(count, static_cast<int>(expected.size()));
        // Compares order as well as content, because the limit makes the order decide which spots
        // are returned.
        ASSERT_EQ(poitest::Results(finder, count), expected);
        withHits += count > 0;
    }
    EXPECT_GT(withHits, 100); // the queries are not all empty
}

} // namespace
