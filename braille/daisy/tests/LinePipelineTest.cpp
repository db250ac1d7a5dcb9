// The pipeline's steps on single lines: box drawing in braille, tidying of translated text,
// sentences and page numbers. Texts are Shift-JIS; half-width kana are written as bytes.
#include "LinePipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LinePipeline, BoxDrawingIsBlankedBeforeTranslation)
{
    const char* rows[][2] = {
        { "PCCCCCC?", "        " },
        { "AB[3333O CD", "AB       CD" },
        { "[O[O[O[O", "        " },
        { "=  AB  =", "   AB   " }, // the sides of a box, the text between kept
        { "R----W", "      " },
        { "=    A", "=    A" }, // no closing part
        { "AB-CD 33 #A", "AB-CD 33 #A" },
    };
    for (const auto& row : rows) {
        std::string line = row[0];
        daisy::RemoveBoxLines(line);
        EXPECT_EQ(line, row[1]) << row[0];
    }
}

TEST(LinePipeline, TidyingShortensRunsOrBlanksContentsLeaders)
{
    const struct {
        const char* text;
        bool contents;
        const char* tidied;
    } rows[] = {
        { "------", false, "---" }, // outside a table of contents
        { "\xB1\xB1\xB1\xB1\xB1", false, "\xB1\xB1\xB1" }, // ｱｱｱｱｱ
        { "A     B 111111", false, "A     B 111111" }, // blanks and digits stay
        { "\x81\x6B\x81\x6B\x81\x6B\x81\x6B", false, "\x81\x6B\x81\x6B\x81\x6B" }, // 〔〔〔〔
        { "\x81\x81\x81\x81\x81\x81\x81\x81", false, "\x81\x81\x81\x81\x81\x81" }, // ＝ four times
        { "\xC0\xB2\xC4\xD9\xA5\xA5\xA5\xA5 12", true, "\xC0\xB2\xC4\xD9     12" }, // ﾀｲﾄﾙ････ 12
        { "AB ...... #12  ", true, "AB        #12  " },
        { "AB \xAF\xAF\xAF 12", true, "AB     12" }, // ｯｯｯ after a blank
        { "AB\xAF\xAF\xAF 12", true, "AB\xAF\xAF\xAF 12" }, // ｯｯｯ without one
        { "AB\xA5 12", true, "AB\xA5 12" }, // one middle dot is no leader
        { "AB------", true, "AB---" }, // no page number: runs are shortened
    };
    for (const auto& row : rows) {
        std::string text = row.text;
        daisy::TidyLine(text, row.contents);
        EXPECT_EQ(text, row.tidied) << row.text;
    }
}

std::vector<std::string> Sentences(std::string_view text)
{
    std::vector<std::string> out;
    daisy::SplitSentences(text, [&](std::string_view s) {
        out.emplace_back(s);
        return 0;
    });
    return out;
}

TEST(LinePipeline, SentencesEndAtTheFullStopWithClosersAndTwoBlanks)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Sentences("\xB1\xA1\xB2\xA1"), (V { "\xB1\xA1", "\xB2\xA1" }));
    EXPECT_EQ(Sentences("\xB1\xA1\xA3)   \xB2"), (V { "\xB1\xA1\xA3)  ", " \xB2" }));
    // 〉 and 】 close; 〈 opens the next sentence.
    EXPECT_EQ(Sentences("\xB1\xA1\x81\x72\x81\x7A\xB2\xA1\x81\x71\xB3"),
        (V { "\xB1\xA1\x81\x72\x81\x7A", "\xB2\xA1", "\x81\x71\xB3" }));
    EXPECT_EQ(Sentences("\xB1\xB2"), (V { "\xB1\xB2" }));
    // 0xA1 as the second byte of a two-byte character ends nothing.
    EXPECT_EQ(Sentences("\x81\xA1\xB1"), (V { "\x81\xA1\xB1" }));
    EXPECT_EQ(Sentences(""), V {});
    EXPECT_EQ(daisy::SplitSentences("\xB1\xA1\xB2", [](std::string_view) { return 3; }), 3);
}

TEST(LinePipeline, PageNumbersSplitFromTheirLines)
{
    const struct {
        const char* line;
        int result;
        const char* heading;
        const char* page;
    } rows[] = {
        { "  \xC0\xB2\xC4\xD9   12  ", 2, "\xC0\xB2\xC4\xD9", "12" },
        { "   #12", 1, "", "#12" },
        { "\xC0\xB2\xC4\xD9", 0, "", "" },
        { "\xD3\xB8\xBC\xDE \xD3\xB8\x31", 2, "\xD3\xB8\xBC\xDE", "\xD3\xB8\x31" }, // ﾓｸｼﾞ ﾓｸ1
        { "", 0, "", "" },
    };
    for (const auto& row : rows) {
        std::string heading = "x", page = "x";
        EXPECT_EQ(daisy::SplitPageNumber(row.line, heading, page), row.result) << row.line;
        EXPECT_EQ(heading, row.heading) << row.line;
        EXPECT_EQ(page, row.page) << row.line;
    }
}

} // namespace
