/*
 * Checks how the book file headers store page counts and geometry as text or bytes, and what they
 * read back from odd or overlong fields. The helper Bytes cuts a field out of the header text so
 * that it can be compared at its exact offset.
 */
#include "BetHeader.h"
#include "BmtHeader.h"
#include "NabHeader.h"

#include <gtest/gtest.h>

namespace {

// Keeps the low 8 bits of each character, so header bytes such as 0xFF compare as they are. substr
// throws when the offset lies past the end, which is why lengths are asserted first where the text
// is kept.
std::string Bytes(const CString& text, int offset, int length)
{
    std::string out;
    for (char16_t c : text.str().substr(offset, length))
        out += static_cast<char>(c & 0xFF);
    return out;
}

TEST(HeaderNumbers, ParseAndFormat)
{
    // "3 2" gives 2 and "32 " gives 0: a space starts the number afresh. Other characters that are
    // not digits give -1, and a number too large stops at the largest int.
    struct {
        const char* field;
        int value;
    } parsed[] = {
        { "0005", 5 },
        { "  32", 32 },
        { "3 2", 2 },
        { "32 ", 0 },
        { "    ", 0 },
        { "", 0 },
        { "-1", -1 },
        { "1a", -1 },
        { "2\n", -1 },
        { "99999999999999", 2147483647 },
    };
    for (const auto& row : parsed)
        EXPECT_EQ(pgmt::ParseHeaderNumber(row.field), row.value) << '"' << row.field << '"';
    EXPECT_EQ(pgmt::FormatHeaderNumber(5, 4), "0005");
    EXPECT_EQ(pgmt::FormatHeaderNumber(12345, 4), "12345");
    EXPECT_EQ(pgmt::FormatHeaderNumber(-3, 2), "00");
}

TEST(NabHeader, FieldsAtTheirOffsets)
{
    NabHeader header;
    // With 9 in all 512 places, a blank or another digit in a checked field shows that it was
    // written.
    header.SetText(CString(std::u16string(512, u'9')));
    EXPECT_EQ(header.SetPages(5), 5);
    EXPECT_EQ(header.SetWidth(32), 32);
    EXPECT_EQ(header.SetLines(22), 22);
    EXPECT_EQ(header.SetMarkLine(7), 7);
    EXPECT_EQ(header.SetMarkPage(3), 3);
    CString text = header.GetText();
    ASSERT_EQ(text.GetLength(), 512);
    EXPECT_EQ(Bytes(text, 450, 7), "M000307");
    EXPECT_EQ(Bytes(text, 494, 10), std::string(10, ' '));
    EXPECT_EQ(Bytes(text, 504, 8), "00053222");
    // The page field has four digits, so 12345 is cut to 1234.
    EXPECT_EQ(header.SetPages(12345), 1234);
    EXPECT_EQ(header.SetMarkPage(0), -1);
    EXPECT_EQ(Bytes(header.GetText(), 450, 7), "     07");
    EXPECT_EQ(header.GetMarkPage(), 1);
    EXPECT_EQ(header.GetMarkLine(), 1);
}

TEST(BetHeader, PageFieldAndGeometry)
{
    struct {
        int pages;
        const char* field;
    } rows[] = {
        { 1, " 0   " },
        { 3, " 2   " },
        { 10, " 9   " },
        { 9999, " 9998" },
        { 10000, "09999" },
        { 100001, "10000" },
    };
    // The field holds the page count less one: 3 is stored as 2. For 100001 the value 100000 is
    // cut to "10000", which reads back as 10001.
    for (const auto& row : rows) {
        BetHeader header(BetHeader::Kind::Bet);
        int back = header.SetPages(row.pages);
        EXPECT_EQ(Bytes(header.GetText(), 30, 5), row.field) << row.pages;
        EXPECT_EQ(back, row.pages == 100001 ? 10001 : row.pages);
    }
    BetHeader bes(BetHeader::Kind::Bes);
    EXPECT_EQ(bes.SetWidth(32), 32);
    EXPECT_EQ(bes.SetLines(22), 22);
    CString text = bes.GetText();
    ASSERT_EQ(text.GetLength(), 1024);
    // The width is stored one higher, so 32 cells appear as 33, followed by the 22 lines.
    EXPECT_EQ(Bytes(text, 0, 26), "%BET400%2013/12/25    3322");
    EXPECT_EQ(Bytes(text, 512, 4), "\xFF\xFF\xFFT");
    BetHeader bet(BetHeader::Kind::Bet);
    bet.SetText(CString(u"%BET400%2013/12/25    33x2    1 2"));
    EXPECT_EQ(bet.GetText().GetLength(), 512);
    EXPECT_EQ(Bytes(bet.GetText(), 0, 10), "%BET200%20");
    EXPECT_EQ(bet.GetWidth(), 32);
    EXPECT_EQ(bet.GetLines(), -1);
    // The page field reads "1 2": its digits join to 12 across the space, and one is added.
    EXPECT_EQ(bet.GetPages(), 13);
}

TEST(BmtHeader, SignedGeometryBytes)
{
    std::u16string record(127, u' ');
    record[82] = 0x16;
    record[83] = 0xFF;
    BmtHeader header;
    EXPECT_EQ(header.SetText(CString(record)), 128);
    EXPECT_EQ(header.GetLines(), 22);
    EXPECT_EQ(header.GetWidth(), -1);
}

} // namespace
