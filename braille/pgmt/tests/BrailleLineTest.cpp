#include "BrailleLine.h"

#include <gtest/gtest.h>

namespace {

TEST(BrailleLine, SetCellTakesBrailleAsciiAndRefusesTheRest)
{
    struct Row {
        int character;
        char16_t stored; // 0: refused, the cell keeps "X"
    } rows[] = {
        { u'a', u'A' }, // lower case is taken as upper case
        { u'A', u'A' },
        { u' ', u' ' },
        { u'_', u'_' },
        { u'{', u'[' }, // 96..127 are lowered by 32
        { 127, u'_' },
        { u'\t', 0 }, // control characters are refused
        { 0, 0 },
        { 0x80, 0 }, // the low 8 bits as a signed value
        { 0x161, u'A' },
        { 0x3042, u'B' },
    };
    for (const Row& row : rows) {
        BrailleLine line(4);
        line.SetCell(1, u'X');
        char16_t old = line.SetCell(1, row.character);
        EXPECT_EQ(old, row.stored ? u'X' : u'\0') << row.character;
        EXPECT_EQ(line.GetCell(1), row.stored ? row.stored : u'X') << row.character;
    }
}

TEST(BrailleLine, IndexesOutsideTheLineAreRefused)
{
    BrailleLine line(4);
    EXPECT_EQ(line.SetCell(-1, u'A'), 0);
    EXPECT_EQ(line.SetCell(4, u'A'), 0);
    EXPECT_EQ(line.GetCell(4), 0);
    EXPECT_EQ(line.Text(), CString(u"    "));
}

TEST(BrailleLine, SetTextPadsCutsAndKeepsRefusedCells)
{
    BrailleLine line(5);
    line.SetText(u"VWXYZ");
    EXPECT_EQ(line.SetText(u"ab\x01"), CString(u"VWXYZ"));
    EXPECT_EQ(line.Text(), CString(u"ABX  "));
    line.SetText(u"1234567");
    EXPECT_EQ(line.Text(), CString(u"12345"));
}

} // namespace
