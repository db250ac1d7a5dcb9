// Opening, searching and reading .dic files: the hand-written fixtures, written dictionaries
// and damaged headers.
#include "DicIndexFile.h"
#include "TestData.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <random>

namespace taclex {
namespace {

using test::Fixture;
using test::InstallFile;
using test::WriteDic;

// Bodies come padded with blanks to whole 3-byte groups; the display trims them.
std::string Text(const CString& s)
{
    // TrimRight changes its string in place, so a copy is trimmed and the caller's stays as read.
    // Without the trimming, a short body would never equal a plain literal such as "A3".
    CString trimmed(s);
    trimmed.TrimRight(u' ');
    return tiv::test::Utf8(trimmed.str());
}

// Each row: fixture, key, hit count, the bodies of the hits joined by "|".
TEST(DicIndexFileSearch, TableOfSearches)
{
    // The count is asserted before the bodies are read, so a row with a wrong count stops the
    // table at that row instead of comparing bodies of other hits.
    for (const auto& row : test::ReadRows("dic_searches.tsv")) {
        SCOPED_TRACE(row[0] + " key " + row[1]);
        DicIndexFile file(InstallFile(row[0] + ".dic", Fixture(row[0] + ".hex")), 58);
        ASSERT_TRUE(file.IsOpen()) << file.OpenError();
        ASSERT_EQ(file.Search(row[1]), std::stoi(row[2]));
        std::string bodies;
        for (int k = 1; k <= file.HitCount(); ++k)
            bodies += (k > 1 ? "|" : "") + Text(file.HitBody(k));
        // A row may end after the hit count, and then no body text is expected.
        EXPECT_EQ(bodies, row.size() > 3 ? row[3] : "");
        // Hits are numbered from 1 to HitCount(). The numbers just outside, 0 and HitCount() + 1,
        // must give an empty body; with no hits these are 0 and 1.
        EXPECT_EQ(Text(file.HitBody(0)), "");
        EXPECT_EQ(Text(file.HitBody(file.HitCount() + 1)), "");
    }
}

// The fixture holds 5 records in two groups of 4 and 1. The group counts must add up to the record
// count, and DamagedHeaders below breaks just this rule with 5 and 1.
TEST(DicIndexFileSearch, HeaderValues)
{
    DicIndexFile file(InstallFile("plain.dic", Fixture("plain.hex")), 58);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Serial(), 7);
    EXPECT_EQ(file.Header().recordCount, 5);
    EXPECT_EQ(file.Header().groupCounts, (std::vector<int> { 4, 1 }));
    EXPECT_EQ(file.Header().values.size(), 64u);
    // An empty key finds nothing even in an open file, unlike an unknown key, which still gives
    // one nearest record.
    EXPECT_EQ(file.Search(""), 0);
}

// Browsing passes over flags 9, 1, 3, 4 and 5, crosses group ends and stops at both ends.
TEST(DicIndexFileBrowse, StepsThroughTheDictionary)
{
    // Each line is key, flag and body. Only AA, AC and CA carry no flag, so the steps can stop at
    // just A1, A3 and C1.
    const std::string source = "cells 8\nwidth 8\n"
                               "AA||A1\nAB|1|A2\nAC||A3\nAD|9|A4\n"
                               "BA|3|B1\nBB|5|B2\n"
                               "CA||C1\nCB|4|C2-AA\n";
    DicIndexFile file(InstallFile("browse.dic", WriteDic(source)), 58);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_EQ(file.Search("AA"), 1);
    // From AA the step passes AB (flag 1) to A3. The next one passes AD (flag 9) and all of group
    // B to reach C1, and after that only CB (flag 4) is left, so C1 stays.
    EXPECT_EQ(Text(file.NextBodyOfHit(1)), "A3");
    EXPECT_EQ(Text(file.NextBody()), "C1");
    EXPECT_EQ(Text(file.NextBody()), "C1") << "the last browsable record stays";
    EXPECT_EQ(Text(file.PreviousBody()), "A3");
    EXPECT_EQ(Text(file.PreviousBody()), "A1");
    EXPECT_EQ(Text(file.PreviousBody()), "A1") << "the first record of the first group stays";
    ASSERT_EQ(file.Search("CA"), 1);
    EXPECT_EQ(Text(file.PreviousBodyOfHit(1)), "A3");
    EXPECT_EQ(Text(file.NextBodyOfHit(1)), "C1") << "again from the hit, not from the word shown";
}

// Groups after the current one without a browsable record: the step ends where it began.
TEST(DicIndexFileBrowse, NoBrowsableRecordAhead)
{
    // AA is the only record without a flag. The step looks through groups B and C in vain, and the
    // group and position must then be those of AA again, or the following step would start from
    // the wrong place.
    DicIndexFile file(InstallFile("tail.dic", WriteDic("cells 8\nAA||A1\nBA|1|B1\nCA|3|C1\n")), 58);
    ASSERT_EQ(file.Search("AA"), 1);
    EXPECT_EQ(Text(file.NextBodyOfHit(1)), "A1");
    EXPECT_EQ(file.GroupIndex(), 0);
    EXPECT_EQ(file.Position(), 1);
}

TEST(DicIndexFileSearch, OnlyTheFirst58ExactMatches)
{
    // Sixty records share one key, two more than the limit of 58 given to the constructor.
    std::string source = "cells 8\nwidth 8\n";
    for (int i = 0; i < 60; ++i)
        source += "KEY||" + std::string(1, char('A' + i % 26)) + std::to_string(i % 10) + "\n";
    DicIndexFile file(InstallFile("many.dic", WriteDic(source)), 58);
    ASSERT_EQ(file.Search("KEY"), 58);
    // Hits count from 1 and records from 0, so hit 58 is record 57. Beyond the last hit the record
    // number is -1.
    EXPECT_EQ(file.HitRecord(58), 57);
    EXPECT_EQ(file.HitRecord(59), -1);
}

// A prefix-only key gives the first record, in file order, with the longest common prefix; a
// flag-9 record is never found.
TEST(DicIndexFileSearch, NearestAndHiddenRecords)
{
    // The keys are deliberately out of alphabetical order, since "first" means first in the file.
    const std::string source = "cells 8\nwidth 8\nMAT||1\nMAN||2\nMANY||3\nMANGO||4\nMANDO|9|5\nMAND||6\n";
    DicIndexFile file(InstallFile("near.dic", WriteDic(source)), 58);
    // No key equals MANG. MAT shares 2 signs with it, MAN, MANY and MAND share 3 and MANGO shares
    // all 4, so MANGO is the one hit.
    ASSERT_EQ(file.Search("MANG"), 1);
    EXPECT_EQ(Text(file.HitBody(1)), "4");
    ASSERT_EQ(file.Search("MANX"), 1);
    EXPECT_EQ(Text(file.HitBody(1)), "2") << "MAN, MANY, MANGO share 3 signs; MAN comes first";
    // MANDO itself exists but has flag 9. MAND shares 4 signs with the key, more than the 3 of
    // MAN, MANY and MANGO, so its body "6" is given.
    ASSERT_EQ(file.Search("MANDO"), 1);
    EXPECT_EQ(Text(file.HitBody(1)), "6") << "the flag-9 record is passed over";
    ASSERT_EQ(file.Search("Q"), 1);
    EXPECT_EQ(Text(file.HitBody(1)), "1") << "an unknown initial searches group 0; nothing near: record 1";
}

// A body over several blocks continues through the flag-9 records the writer adds.
TEST(DicIndexFileBodies, ContinuationBlocks)
{
    // Four blocks of 12 take 48 of the 50 signs and a fifth takes the last 2, which makes 5
    // records for LONG. With LOT the file has 6.
    std::string body;
    for (int i = 0; i < 50; ++i)
        body += static_cast<char>('A' + i % 26);
    DicIndexFile file(
        InstallFile("long.dic", WriteDic("cells 16\nwidth 8\nLONG||" + body + "\nLOT||X\n")), 58);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Header().recordCount, 6) << "50 signs in blocks of 12: the owner and 4 flag-9 records";
    ASSERT_EQ(file.Search("LONG"), 1);
    EXPECT_EQ(Text(file.HitBody(1)), body);
    ASSERT_EQ(file.Search("LOT"), 1);
    EXPECT_EQ(Text(file.HitBody(1)), "X");
    // Stepping back from LOT passes the four continuation records and stops at their owner, whose
    // body is joined again from all its blocks.
    EXPECT_EQ(Text(file.PreviousBodyOfHit(1)), body);
}

// A continuation marker in the last block ends at the last block instead of running on.
TEST(DicIndexFileBodies, ContinuationPastTheLastBlock)
{
    std::string bytes = Fixture("plain.hex");
    // An 8-cell block of the fixture takes 6 bytes, so size() - 6 is the first byte of the last
    // block.
    bytes[bytes.size() - 6] = 0x10; // last block's first cell "0"
    DicIndexFile file(InstallFile("cont.dic", bytes), 58);
    // The key is still found, because the change touches the body and not the record. Only the
    // body reads as empty.
    ASSERT_EQ(file.Search("B"), 1);
    EXPECT_EQ(Text(file.HitBody(1)), "");
}

// Headers that fail the checks leave the file closed.
TEST(DicIndexFileOpen, DamagedHeaders)
{
    const std::string good = Fixture("plain.hex");
    // Only the first occurrence is replaced. If the fixture no longer holds the text, find gives
    // npos and replace throws, so a case can't pass by testing an undamaged file.
    auto patched = [&good](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        return bytes.replace(at, from.size(), to);
    };
    // Each patch is as long as the text it replaces, so no later byte moves and only the named
    // field is wrong. For example, the counts 5 and 1 add up to 6 while the header still says 5
    // records.
    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "cut inside the header", good.substr(0, 40) },
        { "cut inside the blocks", good.substr(0, good.size() - 1) },
        { "header length 9", patched("DIC_00225_", "DIC_00009_") },
        { "header length past the end", patched("DIC_00225_", "DIC_99999_") },
        { "no field 1 in 10 bytes", patched("DIC_00225_", "DICX00225X") },
        { "cells per block 6", patched("_8_0_5_6_", "_6_0_5_6_") },
        { "cells per block 4", patched("_8_0_5_6_", "_4_0_5_6_") },
        { "record width 0", patched("_8_0_5_6_0_0_", "_8_0_5_0_0_0_") },
        { "group counts add up to 6", patched("_2_4_1_65", "_2_5_1_65") },
        { "no group", patched("_0_0_2_4_1_65_66_", "_0_0_0_4_1_65_66_") },
        { "K points past the fields", patched("DIC_00225_11_", "DIC_00225_99_") },
        { "records past the end of the file", patched("_8_0_5_6_0_0_", "_8_0_5_9_0_0_") },
    };
    // A file that failed to open must still answer calls: a search finds nothing and a step gives
    // an empty body.
    for (const auto& [why, bytes] : cases) {
        DicIndexFile file(InstallFile("bad.dic", bytes), 58);
        EXPECT_FALSE(file.IsOpen()) << why;
        EXPECT_EQ(file.Search("AB"), 0) << why;
        EXPECT_EQ(Text(file.NextBody()), "") << why;
    }
    // No file is installed under this name, unlike the "empty" case, where the file exists with no
    // bytes in it.
    DicIndexFile missing(CString(u"\\flashdisk\\taclex\\none.dic"), 58);
    EXPECT_FALSE(missing.IsOpen());
}

// The search through the group's index against the walk of every record, on random
// dictionaries full of shared prefixes, duplicates, flags, tails, "3" and "-": the same hits,
// and the same group and position for the steps after.
TEST(DicIndexFileSearch, IndexedSearchIsTheWalkOfEveryRecord)
{
    std::mt19937 random(tiv::test::Seed());
    auto pick = [&](std::string_view from) { return from[random() % from.size()]; };
    // One initial and 0 to 5 signs from an alphabet of eight, small enough that words often repeat
    // or share a prefix.
    auto word = [&](char initial) {
        std::string w(1, initial);
        for (int n = random() % 6; n > 0; --n)
            w += pick("ABC3-8#1");
        return w;
    };
    // Odd dictionaries are written in mode 20. Every third one has a limit of 2 hits, and as 0, 3,
    // 6 and so on alternate between even and odd, the low limit meets both modes.
    for (int dictionary = 0; dictionary < 60; ++dictionary) {
        const bool mode20 = dictionary % 2 == 1;
        std::string source = "cells 8\nwidth 16\nmode " + std::string(mode20 ? "20" : "0") + "\n";
        std::vector<std::string> words;
        for (char initial : std::string("ABC")) {
            // A group gets 0 to 39 records, so an initial may have none at all. The words are
            // written as drawn, in no sorted order.
            for (int n = random() % 40; n > 0; --n) {
                std::string w = word(initial);
                if (random() % 4 == 0) w += pick("-#8") + std::string(random() % 2 ? "1B" : "#A");
                // The cast comes before the subtraction, which would wrap around in unsigned
                // arithmetic. The result runs from -4 to 9: the four negative values write no
                // flag, and 0 to 9 are written as they are.
                const int flag = static_cast<int>(random() % 14) - 4;
                source += w + "|" + (flag >= 0 && flag <= 9 ? std::to_string(flag) : "") + "|X\n";
                // Words with a flag are kept as keys too, so searches also aim at records that
                // have to be passed over.
                words.push_back(w);
            }
        }
        const std::string name = "random" + std::to_string(dictionary) + ".dic";
        const int maxHits = dictionary % 3 == 0 ? 2 : 58;
        const CString path = InstallFile(name, WriteDic(source));
        DicIndexFile indexed(path, maxHits);
        DicIndexFile walked(path, maxHits);
        // Both objects read the same file with the same limit and differ only in this switch.
        walked.SetIndexed(false);
        ASSERT_TRUE(indexed.IsOpen() && walked.IsOpen()) << source;
        for (int search = 0; search < 80; ++search) {
            // Two keys in three are words of the dictionary. The others are random, and their
            // initial may be "D", for which no group is written.
            std::string key
                = words.empty() || random() % 3 == 0 ? word(pick("ABCD")) : words[random() % words.size()];
            // The key holds at least its initial, so the modulus is never 0 and the cut leaves 1
            // to key.size() signs. The sign that may be added next turns a word into a near miss.
            if (random() % 3 == 0) key = key.substr(0, 1 + random() % key.size());
            if (random() % 4 == 0) key += pick("ABC3");
            // Equal counts are needed first, because the loop below uses one file's HitCount() to
            // read the hits of both.
            ASSERT_EQ(indexed.Search(key), walked.Search(key)) << key << "\n" << source;
            for (int k = 1; k <= indexed.HitCount(); ++k)
                ASSERT_EQ(indexed.HitRecord(k), walked.HitRecord(k)) << key << " hit " << k << "\n" << source;
            // NextBody and PreviousBody go on from this group and position, so a difference here
            // would show only in later steps.
            ASSERT_EQ(indexed.GroupIndex(), walked.GroupIndex()) << key << "\n" << source;
            ASSERT_EQ(indexed.Position(), walked.Position()) << key << "\n" << source;
        }
    }
}

} // namespace
} // namespace taclex
