/*
 * Checks how the address is read from the bytes of an Internet shortcut, and how media extensions
 * are read from lines that name the player. The second test parses each line alone and then all of
 * them joined, and both ways must give the same extensions in the same order.
 */
#include <gtest/gtest.h>

#include "UrlShortcut.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

TEST(UrlShortcut, UrlOfTheFile)
{
    struct Case {
        std::string bytes;
        std::string url;
    };
    // The section name has to be the very first bytes, and "URL=" matches only in capitals. Blanks
    // before the address are skipped, and a blank, a line end or a NUL ends it. The count 37 is 18
    // + 2 + 4 + 12 for the text up to the address plus 1 for the NUL. An address is cut at 1023
    // characters.
    const Case cases[] = {
        { "[InternetShortcut]\r\nURL=http://a.jp/x\r\n", "http://a.jp/x" },
        { std::string("[InternetShortcut]\r\nURL=http://a.jp/\0junk", 37),
            "http://a.jp/" }, // the hand-off file
        { "[InternetShortcut]URL=  http://a.jp/ more", "http://a.jp/" },
        { "[InternetShortcut]\n\n  URL=\thttp://a.jp/\n", "http://a.jp/" },
        { "[InternetShortcut]\r\nURL=", "" },
        { "[InternetShortcut]\r\nurl=http://a.jp/", "" },
        { " [InternetShortcut]\r\nURL=http://a.jp/", "" },
        { "[Shortcut]\r\nURL=http://a.jp/", "" },
        { "", "" },
        { "[InternetShortcut]\r\nURL=" + std::string(1500, 'x'), std::string(1023, 'x') },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pagewalk::UrlOfShortcut(c.bytes), c.url) << c.bytes;
}

TEST(UrlShortcut, MediaExtensionsOfFileExtLines)
{
    const auto rows = tiv::test::ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/fileext.tsv");
    ASSERT_GT(rows.size(), 6u);
    std::string file;
    std::vector<CString> want;
    for (const auto& row : rows) {
        const std::vector<CString> got = pagewalk::MediaExtensionsOf(row[0]);
        if (row.size() > 1 && !row[1].empty()) {
            ASSERT_EQ(got.size(), 1u) << row[0];
            EXPECT_EQ(got[0], MbToCString(row[1], CP_UTF8));
            want.push_back(got[0]);
        } else {
            EXPECT_TRUE(got.empty()) << row[0];
        }
        // Adds a line end only where the row lacks one, so that joined rows stay separate lines.
        file += row[0] + (row[0].back() == '\n' ? "" : "\n");
    }
    EXPECT_EQ(pagewalk::MediaExtensionsOf(file), want) << "the whole file, line by line";
    // A line longer than a read is read in pieces, each taken as a line.
    EXPECT_TRUE(pagewalk::MediaExtensionsOf(std::string(2040, 'x') + " TivMedia.exe mp3 y").empty());
    // With pieces of 2047 characters, the x's fill the first and the second is a whole valid line.
    // With 2040 x's above, the cut falls inside "TivMedia.exe", so neither piece matches.
    EXPECT_EQ(pagewalk::MediaExtensionsOf(std::string(2047, 'x') + "1 TivMedia.exe ogg y").size(), 1u);
}

} // namespace
