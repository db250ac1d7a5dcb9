// The text decoder: the case table of tests/data/decoder.tsv, line budgets, texts printed once
// per argument, and tokens cut at 511 bytes.
#include "LexTestSupport.h"

#include "tivtest.h"

#include <sstream>

namespace lextest {
namespace {

using Decoder = LexTest;

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

TEST_F(Decoder, CaseTable)
{
    const auto rows = tiv::test::ReadCaseTable(std::string(LEXENGINE_TEST_DATA) + "/decoder.tsv");
    // Without this an empty table would let the test pass with nothing decoded.
    ASSERT_FALSE(rows.empty());
    // A row holds the options, the text in hex and the expected output. The options go between -N
    // and the position 2048, since an option acts only on the arguments after it.
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        WriteDeviceFile("\\temp\\text", TextFile(HexBytes(row[1])));
        std::vector<std::string> args = Words(row[0]);
        args.insert(args.begin(), "-N\\temp\\text");
        args.push_back("2048");
        EXPECT_EQ(Lex(args), row[2]) << row[0] << " | " << row[1];
    }
}

TEST_F(Decoder, LineBudgets)
{
    std::string text;
    // 600 lines are more than the largest budget tried here, so the output is cut by the budget
    // and not by the end of the text.
    for (int i = 0; i < 600; ++i)
        text += HexBytes("2422 1F0A");
    WriteDeviceFile("\\temp\\text", TextFile(text));
    Lex({ "-N\\temp\\text" });
    engine.cdfilePath = "\\temp\\text";
    auto decode = [&](int n) {
        // Without clearing the visited positions the second call would print nothing, as position
        // 2048 has been shown already.
        engine.visitedPositions.clear();
        engine.cdindex(-1);
        engine.cdseek(2048, false);
        console.out.clear();
        engine.cddecode(n);
        return Out();
    };
    // Each line takes 4 bytes, so three lines end at 2048 + 12 = 2060.
    EXPECT_EQ(decode(3), "あ\nあ\nあ\n\n<次項目:2060>\n\n");
    const std::string entry = decode(0);
    // A budget of 0 gives 513 lines here. The 3 further line ends belong to the closing block: the
    // blank line, the next position and the blank line after it.
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 513 + 3);
    EXPECT_NE(entry.find("<次項目:" + std::to_string(2048 + 513 * 4) + ">"), std::string::npos);
    const std::string list = decode(-13);
    // A negative argument chooses the budget of a list: -13 gives 500 lines.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 500 + 3);
    engine.cdclose();
}

TEST_F(Decoder, ATextPrintsOncePerArgument)
{
    WriteDeviceFile("\\temp\\text", TextFile(HexBytes("2422 1F0A 1F03")));
    Lex({ "-N\\temp\\text" });
    engine.cdfilePath = "\\temp\\text";
    engine.cdindex(-1);
    // The second turn seeks back to the same text and must add nothing to the output.
    for (int i = 0; i < 2; ++i) {
        engine.cdseek(2048, false);
        engine.cddecode(0);
    }
    EXPECT_EQ(Out(), "あ\n\n<次項目:2054>\n\n");
    engine.cdseek(0, false);
    engine.cddecode(0);
    EXPECT_EQ(Out(), "あ\n\n<次項目:2054>\n\n") << "position 0 is never a text";
    engine.cdclose();
    // Each argument starts afresh.
    EXPECT_EQ(Lex({ "-N\\temp\\text", "2048", "2048" }), "あ\n\n<次項目:2054>\n\nあ\n\n<次項目:2054>\n\n");
}

TEST_F(Decoder, LongTokensAreCutOnACharacterBoundary)
{
    std::string marker = HexBytes("1F4D 0100");
    // 256 codes make 512 bytes, one more than a token can hold.
    for (int i = 0; i < 256; ++i)
        marker += HexBytes("ABCD");
    WriteDeviceFile("\\temp\\text", TextFile(marker + HexBytes("2422 1F0A 1F03")));
    const std::string out = Lex({ "-N\\temp\\text", "2048" });
    const std::size_t end = out.find("あ");
    ASSERT_NE(end, std::string::npos) << "the words of the marker are all read";
    // The output is UTF-8, so it is turned back into Shift-JIS before the bytes of the token are
    // counted.
    EXPECT_EQ(Sjis(out.substr(0, end)).size(), 511u);
    // The cut shortens only what is printed. Reading goes on past the 4 bytes of the marker, its
    // 512 bytes of words and the 6 bytes of the text, to 2570.
    EXPECT_EQ(out.substr(end), "あ\n\n<次項目:" + std::to_string(2048 + 4 + 512 + 6) + ">\n\n");

    std::string word(600, 'a');
    WriteDeviceFile("\\temp\\text", TextFile(word + HexBytes("1F0A 1F03")));
    // All 600 letters appear, and the position is 2048 + 600 + 4 = 2652.
    EXPECT_EQ(Lex({ "-E", "-N\\temp\\text", "2048" }), word + "\n\n<次項目:2652>\n\n")
        << "English words split, none lost";
}

} // namespace
} // namespace lextest
