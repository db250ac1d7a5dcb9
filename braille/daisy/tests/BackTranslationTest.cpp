// Back-translation by tables of cases (tests/data/*.tsv: translator, braille ASCII, state in,
// text as UTF-8, state out), the limits of the buffers, and random lines.
#include "BackTranslation.h"
#include "EnglishPassages.h"
#include "ShiftJisCheck.h"

#include "codepage.h"
#include "tivtest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace daisy {
namespace {

// "-", or any of foreign, bracket, paren, quote=N separated by commas.
TranslationState ParseState(const std::string& text)
{
    // "-" matches none of the names and so leaves the state as it was built. Other unknown words
    // are passed over silently, so a misspelled flag in a table has no effect.
    TranslationState state;
    std::stringstream tokens(text);
    for (std::string token; std::getline(tokens, token, ',');) {
        if (token == "foreign") state.foreignOpen = 1;
        if (token == "bracket") state.bracketOpen = 1;
        if (token == "paren") state.parenOpen = 1;
        if (token.starts_with("quote="))
            state.quoteDepth = static_cast<std::int16_t>(std::stoi(token.substr(6)));
    }
    return state;
}

std::string StateText(const TranslationState& state)
{
    // Each part brings its own leading comma and the first comma is dropped at the end: an open
    // bracket and a quote depth of 2 give ",bracket,quote=2" and then "bracket,quote=2". With
    // nothing set the result is "-", the form the tables use.
    std::string text;
    if (state.foreignOpen) text += ",foreign";
    if (state.bracketOpen) text += ",bracket";
    if (state.parenOpen) text += ",paren";
    if (state.quoteDepth) text += ",quote=" + std::to_string(state.quoteDepth);
    return text.empty() ? "-" : text.substr(1);
}

std::string Utf8OfShiftJis(std::string_view text)
{
    return tiv::test::Utf8(MbToWide(text, 932));
}

// The translator named in a row, on its braille; the code passage's open flag travels in the
// state's foreign flag.
std::string Translate(const std::string& translator, const std::string& braille, TranslationState& state)
{
    if (translator == "line") {
        char out[2050];
        EXPECT_EQ(BackTranslateLine(braille.c_str(), out, sizeof out, state), 1);
        return out;
    }
    // The passage translators write to a sink, not to a line buffer. A translator name that
    // matches none of the four leaves the sink untouched, and the row is then compared with an
    // empty text.
    char buffer[4096];
    TextSink out(buffer, sizeof buffer);
    if (translator == "grade2") TranslateEnglishGrade2(braille, out);
    if (translator == "grade1") TranslateEnglishGrade1(braille, out);
    if (translator == "code") TranslateCodePassage(braille, out, state.foreignOpen);
    if (translator == "kanacode") TranslateKanaInCode(braille, out, state);
    return std::string(out.View());
}

// One table row together with the table it came from, which the failure messages print.
struct CaseRow {
    std::string file;
    std::vector<std::string> cells;
};

std::vector<CaseRow> CaseRows()
{
    std::vector<CaseRow> rows;
    for (const char* file : { "kana_lines.tsv", "english.tsv", "code_passages.tsv" })
        for (auto& cells : tiv::test::ReadCaseTable(std::string(DAISY_TEST_DATA) + "/" + file))
            rows.push_back({ file, std::move(cells) });
    return rows;
}

class TranslationCase : public testing::TestWithParam<CaseRow> { };

TEST_P(TranslationCase, GivesItsText)
{
    const CaseRow& row = GetParam();
    // An assertion, not an expectation: the lines below index the cells up to 4.
    ASSERT_EQ(row.cells.size(), 5u) << row.file << ": " << row.cells[0];
    TranslationState state = ParseState(row.cells[2]);
    const std::string text = Translate(row.cells[0], row.cells[1], state);
    EXPECT_EQ(Utf8OfShiftJis(text), row.cells[3]) << row.file << ": " << row.cells[1];
    // The expected cell is parsed and written out again before the comparison, so the order of the
    // flags in the table does not matter.
    EXPECT_EQ(StateText(state), StateText(ParseState(row.cells[4]))) << row.file << ": " << row.cells[1];
}

INSTANTIATE_TEST_SUITE_P(Tables, TranslationCase, testing::ValuesIn(CaseRows()));

TEST(BackTranslateLine, RefusesLinesLongerThanTheBuffer)
{
    TranslationState state;
    char out[256];
    // Filled with a visible character first, so that the empty string found after the refusal must
    // have been written by the call.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(BackTranslateLine(std::string(257, 'A').c_str(), out, sizeof out, state), 0);
    EXPECT_STREQ(out, "");
    // This buffer has room for 2051 characters, yet the line is refused: the length of the input
    // has a limit of its own, whatever the buffer's size.
    char line[2060];
    std::memset(line, 'x', sizeof line);
    EXPECT_EQ(BackTranslateLine(std::string(2051, 'A').c_str(), line, sizeof line, state), 0);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(BackTranslateLine(nullptr, out, sizeof out, state), 0);
    EXPECT_EQ(BackTranslateLine("A", nullptr, sizeof out, state), 0);
    EXPECT_EQ(BackTranslateLine("A", out, 0, state), 0);
}

TEST(BackTranslateLine, LeavesLongLinesUntranslated)
{
    TranslationState state;
    std::vector<char> out(2050);
    const std::string translated(kMaxKanaLine, 'k');
    EXPECT_EQ(BackTranslateLine(translated.c_str(), out.data(), 2050, state), 1);
    EXPECT_EQ(std::string(out.data()), std::string(kMaxKanaLine, '\xC5')); // ﾅ
    // One character past the limit and the whole line is copied as it stands, instead of being
    // translated in part.
    const std::string copied(kMaxKanaLine + 1, 'k');
    EXPECT_EQ(BackTranslateLine(copied.c_str(), out.data(), 2050, state), 1);
    EXPECT_EQ(std::string(out.data()), copied);
    // The longest line taken is accepted, but its copy is still cut to 2049 characters, as the
    // buffer's last byte holds the terminator.
    const std::string longest(kMaxLineInput, 'k');
    EXPECT_EQ(BackTranslateLine(longest.c_str(), out.data(), 2050, state), 1);
    EXPECT_EQ(std::string(out.data()), std::string(2049, 'k'));
}

TEST(BackTranslateLine, CutsLongTranslationsOnCharacterBoundaries)
{
    TranslationState state;
    // A header field: 255 bytes of text. ｱ and 127 two-byte 】 fill it exactly; one more ｱ
    // in front leaves no room for the last 】, which goes whole.
    char header[256];
    std::string brackets;
    for (int i = 0; i < 127; ++i)
        brackets += "-1";
    EXPECT_EQ(BackTranslateLine(("A" + brackets).c_str(), header, sizeof header, state), 1);
    EXPECT_EQ(std::strlen(header), 255u);
    // Two one-byte ｱ and 127 brackets would need 256 bytes, so the text ends after 126 brackets: 2
    // + 252 = 254. The bytes from 252 on must then be one whole bracket. The input is 256
    // characters long, exactly the buffer's size, which is still accepted.
    EXPECT_EQ(BackTranslateLine(("AA" + brackets).c_str(), header, sizeof header, state), 1);
    ASSERT_EQ(std::strlen(header), 254u);
    EXPECT_EQ(std::string(header + 252), "\x81\x7A");
    // One cell becomes a word: the contraction buffer and then the line are cut.
    std::string words = "8";
    for (int i = 0; i < 500; ++i)
        words += "K ";
    char line[2050];
    EXPECT_EQ(BackTranslateLine(words.c_str(), line, sizeof line, state), 1);
    ASSERT_EQ(std::strlen(line), 2049u);
    std::string expected;
    // 2049 bytes hold 204 times "knowledge " (2040) and the nine letters of one more. The leading
    // "8" gives no text of its own; it opens the foreign passage, which nothing closes, so the
    // flag is still set after the cut.
    while (expected.size() < 2049)
        expected += "knowledge ";
    EXPECT_EQ(std::string(line), expected.substr(0, 2049));
    EXPECT_EQ(state.foreignOpen, 1);
}

// Cells that open and close passages, brackets and numbers come often; lines run up to the
// longest one taken, and the state is carried over several lines.
TEST(BackTranslateLine, RandomLinesStayInTheirBuffers)
{
    std::mt19937 random(tiv::test::Seed());
    const std::string common = "8800,,;;--#-'1A7\"_@56";
    const std::string cells = " A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=abcz\n";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    int lines = 0;
    TranslationState state;
    // Runs for at least 200 lines and at least half a second, whichever ends later.
    while (lines < 200 || std::chrono::steady_clock::now() < until) {
        // The state is kept for several lines so that passages left open reach the next ones, and
        // cleared at every eighth line so that one odd state does not last for the whole run.
        if (++lines % 8 == 0) state.Clear();
        const std::size_t length = random() % 4 == 0 ? random() % (kMaxLineInput + 1) : random() % 200;
        std::string braille(length, ' ');
        for (char& c : braille)
            c = random() % 3 == 0 ? common[random() % common.size()] : cells[random() % cells.size()];
        const int size = random() % 2 ? 2050 : 256;
        // Sixteen guard bytes follow the part the call is told about. The same filling inside the
        // buffer makes a missing terminator show: the length then runs on to the size or beyond.
        std::vector<char> out(static_cast<std::size_t>(size) + 16, '\x55');
        const int result = BackTranslateLine(braille.c_str(), out.data(), size, state);
        const std::size_t written = strnlen(out.data(), out.size());
        ASSERT_LT(written, static_cast<std::size_t>(size)) << braille;
        // A line of exactly the buffer's size is still taken; a longer one, common with the
        // 256-byte buffer, is refused. Even then the buffer must hold a terminated string, as
        // checked above.
        EXPECT_EQ(result, braille.size() <= static_cast<std::size_t>(size) ? 1 : 0);
        EXPECT_TRUE(test::IsShiftJis({ out.data(), written })) << braille;
        for (std::size_t i = static_cast<std::size_t>(size); i < out.size(); ++i)
            ASSERT_EQ(out[i], '\x55') << "written past the buffer: " << braille;
    }
}

} // namespace
} // namespace daisy
