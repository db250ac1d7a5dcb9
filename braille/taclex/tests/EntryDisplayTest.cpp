// The entry display of a slot on written dictionaries: loading and preparing entries,
// browsing, paging, mark jumps and cross references.
#include "DicIndex.h"
#include "TestData.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace taclex {
namespace {

using test::Wide;
using tiv::test::Utf8;

// A dictionary of the kind written from "word|flag|body" lines and opened in a slot of its own.
std::unique_ptr<DicIndex> Written(int dicNo, const std::string& records, int width = 32,
    SharedDisplayState* shared = nullptr, const std::string& name = "display.dic")
{
    // The file name is the same for calls that don't pass one, so two dictionaries open at once in
    // a test need different names, as "other.dic" in BrowsingFromTheHit. A record's body follows
    // its second "|".
    const CString path = test::InstallFile("written\\" + name,
        test::WriteDic("dic " + std::to_string(dicNo) + "\ncells 32\nwidth 16\n" + records));
    auto index = std::make_unique<DicIndex>(path, dicNo, width, shared);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and so can't stand in a
    // function that returns the index.
    EXPECT_TRUE(index->IsOpen());
    return index;
}

// One entry shown in a slot of the kind.
std::unique_ptr<DicIndex> Showing(int dicNo, const std::string& body, int width = 32, bool ueb = true)
{
    // Static because the slot goes on using this state after the function has returned: command 40
    // writes the code into it. The calls share the one object, so the code is set anew each time
    // before the entry is shown.
    static SharedDisplayState shared;
    shared.ueb = ueb;
    auto index = Written(dicNo, "WORD||" + body + "\n", width, &shared);
    // The lookup has to come first: command 22 shows the hit that DisplayWord has found.
    index->DisplayWord(u"WORD");
    index->DisplayString(22);
    return index;
}

TEST(EntryDisplay, LoadEntryTable)
{
    // Columns of a row: kind, display mode, stored body, expected prepared text and the reason for
    // the case.
    for (const auto& row : test::ReadRows("load_entry.tsv")) {
        SharedDisplayState shared;
        auto index = Written(std::stoi(row.at(0)), "WORD||" + row.at(2) + "\n", 32, &shared);
        // The mode is set before LoadEntry, which picks the preparation and the line builder by
        // it.
        index->displayMode = std::stoi(row.at(1));
        ASSERT_EQ(index->DisplayWord(u"WORD"), 1);
        const CString first = index->LoadEntry(22);
        EXPECT_EQ(Utf8(index->text.str()), row.at(3)) << row.at(4);
        EXPECT_EQ(index->textLength, index->text.GetLength());
        EXPECT_EQ(index->lineStart, 0);
        EXPECT_EQ(first, index->line) << "the first line is the result";
    }
}

// The first step from a hit starts at the hit, later steps go on from the word shown; a hit
// shown in any slot starts that again.
TEST(EntryDisplay, BrowsingFromTheHit)
{
    SharedDisplayState shared;
    const std::string records = "AA||FIRST\nBOW||BOW ONE\nBOW||BOW TWO\nCAT||CAT\nDOG||DOG\nEEL||EEL\n";
    auto index = Written(13, records, 32, &shared);
    auto other = Written(13, records, 32, &shared, "other.dic");
    // The records hold no "  _*", so that tail comes from preparing the entry. Cutting there
    // leaves the stored body to compare.
    auto body = [&](DicIndex& d) { return Utf8(d.text.Left(d.text.Find(u"  _*")).str()); };
    ASSERT_EQ(index->DisplayWord(u"BOW"), 2);
    // DisplayWord reports two hits for BOW. After this call command 22 shows the second one, which
    // is then the hit that the steps below start from.
    index->ContentIn(20);
    index->DisplayString(22);
    EXPECT_EQ(body(*index), "BOW TWO");
    index->DisplayString(23);
    EXPECT_EQ(body(*index), "CAT");
    index->DisplayString(23);
    EXPECT_EQ(body(*index), "DOG");
    // DOG was the last word shown, so going on from it would give EEL. Showing the hit BOW TWO
    // again makes the next step CAT.
    index->DisplayString(22);
    index->DisplayString(23);
    EXPECT_EQ(body(*index), "CAT") << "the hit shown in between starts again";
    index->DisplayString(24);
    EXPECT_EQ(body(*index), "BOW TWO");
    index->DisplayString(24);
    EXPECT_EQ(body(*index), "BOW ONE");
    // This slot last showed BOW ONE, and one more step back from there would give FIRST. The hit
    // shown through the same shared state makes command 24 start at this slot's hit BOW TWO, one
    // step before which is BOW ONE.
    other->DisplayWord(u"EEL");
    other->DisplayString(22);
    index->DisplayString(24);
    EXPECT_EQ(body(*index), "BOW ONE") << "a hit shown in another slot starts again from this slot's hit";
}

TEST(EntryDisplay, MarkJumps)
{
    // The marks "#4/" stand at 2 and 7 of the text. Command 25 goes forward to the next one and
    // stays at 7 when no other follows; 26 goes back in the same way and stays at 2.
    auto index = Showing(1, "AB#4/CD#4/EF");
    for (int expected : { 2, 7, 7 }) {
        index->DisplayString(25);
        EXPECT_EQ(index->lineStart, expected) << "25";
    }
    for (int expected : { 2, 2 }) {
        index->DisplayString(26);
        EXPECT_EQ(index->lineStart, expected) << "26";
    }

    // The pattern begins with a blank, so the jump lands on the blank before the number: "WORT
    // EINS" fills 0 to 8 and the first mark starts at 9, the second at 18.
    index = Showing(16, "WORT EINS #A4 ZWEI #B4 DREI");
    index->DisplayString(27);
    EXPECT_EQ(index->lineStart, 9) << "the definition number between blanks";
    index->DisplayString(27);
    EXPECT_EQ(index->lineStart, 18);
    index->DisplayString(28);
    EXPECT_EQ(index->lineStart, 9);

    index = Showing(17, "_HW,# ABC#7/DEF#X/GHI");
    // 29 and 30 are left out of this list because they are the pair that does find marks in this
    // kind, as the steps below show.
    for (int command : { 25, 26, 27, 28, 31, 32 }) {
        index->DisplayString(command);
        EXPECT_EQ(index->lineStart, 0) << command << " has no list in kind 17";
    }
    index->DisplayString(29);
    EXPECT_EQ(index->lineStart, 4);
    index->DisplayString(29);
    EXPECT_EQ(index->lineStart, 10);
    index->DisplayString(30);
    EXPECT_EQ(index->lineStart, 4);

    // The text holds "7#" twice, yet command 25 leaves the start at 0. A kind without patterns
    // gives the search nothing to find, and a search without a result keeps its start.
    index = Showing(13, "A 7# B 7# C");
    index->DisplayString(25);
    EXPECT_EQ(index->lineStart, 0) << "the level-1 list of kind 13 holds no pattern";
}

// Level 2 takes the nearer of its own marks and those of level 1.
TEST(EntryDisplay, NearerOfTwoLevels)
{
    // The level-1 marks "#=" stand at 6 and 29, the level-2 marks "##" at 13, 21 and 36. Command
    // 27 merges both into 6, 13, 21, 29, 36 and then stays on the last.
    auto index = Showing(2, "HEAD# #=NOUN ##A ONE ##B TWO #=VERB ##A THREE");
    std::vector<int> starts;
    for (int i = 0; i < 6; ++i) {
        index->DisplayString(27);
        starts.push_back(index->lineStart);
    }
    EXPECT_EQ(starts, (std::vector<int> { 6, 13, 21, 29, 36, 36 }));
    // Back from 36 the nearest mark is the level-1 mark at 29, not the level-2 mark at 21.
    index->DisplayString(28);
    EXPECT_EQ(index->lineStart, 29);
    // From 29 the level-1 command passes over the marks at 21 and 13 and goes straight to 6.
    index->DisplayString(26);
    EXPECT_EQ(index->lineStart, 6) << "level 1 alone";
}

TEST(EntryDisplay, CommandFortySwitchesTheCodeAndShowsTheFirstLine)
{
    SharedDisplayState shared;
    auto index = Written(13, "WORD||ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT\n", 12, &shared);
    index->DisplayWord(u"WORD");
    const CString first = index->DisplayString(22);
    // Leaves the first line, so that the return to it after the switch can be told from staying in
    // place.
    index->DisplayString(10);
    // The answer to 40 is a message and not a line of the entry. Its 14 cells are more than the
    // slot's width of 12, so it isn't cut to the width.
    EXPECT_EQ(Utf8(index->DisplayString(40).str()), ";,,EBAE @!3\"\\4");
    EXPECT_FALSE(shared.ueb);
    EXPECT_EQ(index->DisplayString(10), first) << "the next command shows the first line";
    // The 10 given after the switch is carried out, and remembered, as command 13.
    EXPECT_EQ(index->lastCommand, 13);
    EXPECT_EQ(Utf8(index->DisplayString(40).str()), ";,,UEB @!3\"\\4");
    // The message for EBAE has 14 cells and the one for UEB 13, so the length alone tells that
    // this second 40 switched back to EBAE.
    EXPECT_EQ(index->DisplayString(40).GetLength(), 14) << "40 twice: the second is a switch too";
}

TEST(EntryDisplay, ArrowsMarksAndNotes)
{
    auto index = Showing(8, "A 33O B##/C");
    // The arrow "33O" fills cells 2 to 4 of this line. Position 4 is therefore on it and position
    // 0 is not; -1 stands for no position.
    EXPECT_EQ(Utf8(index->line.str()), "A 33O B");
    EXPECT_EQ(Utf8(index->SearchOnArrow(34, 4, -1).str()), "B");
    EXPECT_EQ(Utf8(index->SearchOnArrow(34, 0, -1).str()), "");
    EXPECT_EQ(Utf8(index->SearchOnArrow(34, -1, 2).str()), "B") << "either position on the arrow";
    EXPECT_EQ(index->lineStart, 0) << "request 34 moves nothing";

    // Shown in EBAE, so the English run keeps its stored cells. The line starts with four blanks,
    // which moves the arrow from 2 in the text to 6 in the line, and the word comes back without
    // the 8 and 0 around it.
    index = Showing(2, "X 33O 8CAT0 Y", 32, false);
    EXPECT_EQ(index->line.Find(u"33O"), 6);
    EXPECT_EQ(Utf8(index->SearchOnArrow(34, 6, -1).str()), "CAT");

    index = Showing(13, "A 33O B##/C");
    EXPECT_EQ(Utf8(index->SearchOnArrow(34, 4, -1).str()), "") << "kind 13 has no arrows to follow";

    index = Showing(1, "AB CD");
    // Request 35 takes both end positions as included and drops blanks: cells 0 to 4 of "AB CD"
    // give "ABCD".
    EXPECT_EQ(Utf8(index->SearchOnArrow(35, 0, 4).str()), "ABCD");
    EXPECT_EQ(Utf8(index->SearchOnArrow(35, 3, 99).str()), "CD78END07") << "to held to the line";
    EXPECT_EQ(Utf8(index->SearchOnArrow(35, 99, 100).str()), "");
    // A start behind the end, a start past the line and a negative start give an empty string
    // rather than a corrected range.
    EXPECT_EQ(Utf8(index->SearchOnArrow(35, 4, 3).str()), "");
    EXPECT_EQ(Utf8(index->SearchOnArrow(35, -1, 3).str()), "");
    EXPECT_EQ(Utf8(index->SearchOnArrow(36, 0, 3).str()), "") << "no such request";

    index = Showing(4, "A #B C");
    const int hash = index->line.Find(u'#');
    ASSERT_GE(hash, 0);
    EXPECT_EQ(Utf8(index->SearchOnArrow(38, hash, hash).str()), "") << "no #/L in the entry";
}

// Kind 4: a mark in the note list leads to its note and the note back to the list.
TEST(EntryDisplay, NotesOfKindFour)
{
    auto index = Showing(4, "WORD #L/7=@M37#-/#A X#-/#B Y#/L BODY#-/#A NOTE A#-/#B NOTE B", 60);
    // Find returns -1 when the mark is missing, which makes this 0, so the check below asks for
    // more than 0. The added 1 steps over the blank onto the "#".
    const int mark = index->line.Find(u" #B ") + 1;
    ASSERT_GT(mark, 0) << Utf8(index->line.str());
    EXPECT_EQ(Utf8(index->SearchOnArrow(38, mark, mark - 1).str()), "") << "both cells must be the #";
    EXPECT_EQ(Utf8(index->SearchOnArrow(38, mark, mark).str()), "#");
    // Marks in the list are stored as "#-/" like those of the notes, but preparing turns the ones
    // in the list into "#=/". That is how the two places can be told apart here and on the way
    // back.
    EXPECT_EQ(index->lineStart, index->text.Find(u"#-/#B "));
    // The request only moves the position and returns "#". The line itself is built by the command
    // 11 that follows.
    EXPECT_EQ(index->linePos, index->lineStart);
    EXPECT_EQ(Utf8(index->DisplayString(11).Left(9).str()), "#B NOTE B");
    EXPECT_EQ(Utf8(index->SearchOnArrow(38, 0, 0).str()), "#");
    EXPECT_EQ(index->lineStart, index->text.Find(u"#=/#B "));
    EXPECT_EQ(Utf8(index->DisplayString(11).str()).substr(0, 4), "#B Y");

    // The reference of a mark at the line's end is its cells and a blank.
    index = Showing(4, "W #L/7=@M37#-/#C#/L #-/#C NOTE", 18);
    ASSERT_EQ(Utf8(index->line.str()), "  W 7=@M377#A7 #C");
    // Nothing follows the mark on this line, so a search for it with a blank on both sides, as
    // above, would miss it.
    const int last = index->line.Find(u"#C");
    EXPECT_EQ(Utf8(index->SearchOnArrow(38, last, last).str()), "#");
    EXPECT_EQ(index->lineStart, index->text.Find(u"#-/#C "));
}

TEST(EntryDisplay, PagingAndTheRawView)
{
    auto index = Showing(13, "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN", 12);
    std::vector<int> starts { index->lineStart };
    std::vector<CString> lines { index->line };
    // The end shows by lineStart staying the same after command 10, not by an empty result.
    for (;;) {
        const CString next = index->DisplayString(10);
        if (index->lineStart == starts.back()) {
            EXPECT_EQ(next, lines.back()) << "10 on the last line shows it again";
            break;
        }
        starts.push_back(index->lineStart);
        lines.push_back(next);
    }
    // The steps below go to the third line and back, so the entry has to fill at least three.
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(index->DisplayString(13), lines.front());
    EXPECT_EQ(index->DisplayString(14), lines.back());
    index->DisplayString(13);
    index->DisplayString(10);
    index->DisplayString(10);
    EXPECT_EQ(index->DisplayString(12), lines[1]) << "from the third line to the second";
    EXPECT_EQ(index->DisplayString(12), lines[0]);
    EXPECT_EQ(index->DisplayString(12), lines[0]) << "the first line stays";
    EXPECT_EQ(index->DisplayString(11), lines[0]);
    EXPECT_EQ(index->DisplayString(99), lines[0]) << "an unknown command shows the line again";

    index->DisplayString(10);
    // The raw view cuts at the width of 12 even inside a word, and it starts at the beginning
    // although the second line was shown before.
    EXPECT_EQ(Utf8(index->DisplayString(33).str()), "ONE TWO THRE")
        << "raw: the text as stored from its start";
    EXPECT_EQ(index->displayMode, 1);
    EXPECT_EQ(index->DisplayString(33), lines[0]) << "prepared again without reloading";
    EXPECT_EQ(index->displayMode, 0);
}

// A width change lays the entry out anew.
TEST(EntryDisplay, WidthChange)
{
    auto index = Showing(2, "HEAD# ONE TWO THREE FOUR", 12);
    index->DisplayString(14);
    const int narrowEnd = index->lineStart;
    index->DisplaySize(40);
    index->DisplayString(13);
    // The whole entry takes 36 cells with its indent and end sign, so it fits on one line of 40,
    // and the last line now starts earlier than it did at 12 cells.
    EXPECT_EQ(Utf8(index->DisplayString(11).str()), "    HEAD ONE TWO THREE FOUR  78END07");
    index->DisplayString(14);
    EXPECT_LT(index->lineStart, narrowEnd);
}

} // namespace
} // namespace taclex
