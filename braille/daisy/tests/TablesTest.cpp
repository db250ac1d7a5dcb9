// The two typed tables: their sizes and end rows, and the kana table's cells against
// liblouis's kantenji table.
#include "BackTranslation.h"
#include "ContractionTable.h"
#include "KanaTable.h"

#include "codepage.h"
#include "tivlouis.h"
#include "tivtest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace daisy {
namespace {

TEST(Tables, SizesAndEndRows)
{
    EXPECT_EQ(CountBrailleTable(), 168);
    EXPECT_STREQ(kKanaTable[167].kana, "$$$");
    EXPECT_STREQ(kKanaTable[167].braille, "$$$");
    std::size_t contractions = 0;
    while (kContractionTable[contractions].braille[0] != kContractionTableEnd)
        ++contractions;
    EXPECT_EQ(contractions, 367u);
    EXPECT_EQ(std::size(kContractionTable), 368u);
    EXPECT_STREQ(kContractionTable[366].braille, "!");
    EXPECT_STREQ(kContractionTable[366].print, "THE");
}

// Hiragana of the half-width katakana U+FF66..U+FF9D, in their order.
const std::u16string kHiraganaOfHalfWidth = u"をぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてと"
                                            u"なにぬねのはひふへほまみむめもやゆよらりるれろわん";

// A row's kana as hiragana: the voiced and semi-voiced marks join the kana before them.
std::u16string Hiragana(const char* halfWidth)
{
    std::u16string out;
    for (char16_t c : MbToWide(halfWidth, 932)) {
        if (c >= 0xFF66 && c <= 0xFF9D)
            out += kHiraganaOfHalfWidth[c - 0xFF66];
        else if (c == 0xFF9E && !out.empty())
            out.back() = out.back() == u'う' ? u'ゔ' : static_cast<char16_t>(out.back() + 1);
        else if (c == 0xFF9F && !out.empty())
            out.back() = static_cast<char16_t>(out.back() + 2);
        else
            out += c;
    }
    return out;
}

// Unicode braille in kantenji's lower dot rows, raised into six-dot braille ASCII: dots 2, 3,
// 7 become 1, 2, 3 and dots 5, 6, 8 become 4, 5, 6; "?" for a cell that uses dot 1 or 4.
std::string RaisedCells(const std::u16string& unicodeBraille, const std::map<int, char>& ascii)
{
    static const int kRaise[8][2]
        = { { 1, -1 }, { 2, 0 }, { 4, 1 }, { 8, -1 }, { 16, 3 }, { 32, 4 }, { 64, 2 }, { 128, 5 } };
    std::string out;
    for (char16_t c : unicodeBraille) {
        const int dots = c - 0x2800;
        int raised = 0;
        bool lower = true;
        for (const auto& [bit, to] : kRaise) {
            if (!(dots & bit)) continue;
            if (to < 0) lower = false;
            raised |= to < 0 ? 0 : 1 << to;
        }
        const auto cell = ascii.find(raised);
        out += lower && cell != ascii.end() ? cell->second : '?';
    }
    return out;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    return text;
}

TEST(Tables, KanaCellsAsKantenjiWritesThem)
{
    // ｰ (151), the punctuation (162 to 166) and the end row are not kana; rows 0 and 1 are the
    // marks alone. Kantenji spells these rows otherwise: most foreign sounds (ﾄﾞｩ, ﾄｩ, ﾃﾞｨ and
    // ﾃｨ agree), the ヴ rows and the small kana.
    const std::set<int> spelledOtherwise = { 31, 32, 33, 34, 35, 48, 59, 66, 72, 73, 74, 75, 76, 81, 86, 94,
        96, 101, 106, 114, 115, 116, 117, 119, 120, 121, 122, 131, 137, 138, 139, 140, 141, 142, 143, 144,
        145, 146, 148, 153, 154, 155, 156, 157, 158, 159, 160 };
    std::vector<int> rows;
    std::vector<std::string> hiragana;
    for (int row = 2; row < 162; ++row) {
        if (row == 151) continue;
        rows.push_back(row);
        hiragana.push_back(WideToMb(Hiragana(kKanaTable[row].kana), CP_UTF8));
    }
    const auto braille = tiv::test::LouTranslate("--forward unicode.dis,ja-kantenji.utb", hiragana, true);
    ASSERT_EQ(braille.size(), rows.size()) << "lou_translate did not run";
    const std::map<int, char> ascii = tiv::test::ReadBrailleDisplayTable(LOU_BRF_TABLE);
    ASSERT_EQ(ascii.size(), 64u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string louis = RaisedCells(MbToWide(braille[i], CP_UTF8), ascii);
        const std::string ours = Upper(kKanaTable[rows[i]].braille);
        if (spelledOtherwise.count(rows[i]))
            EXPECT_NE(louis, ours) << "row " << rows[i] << " " << hiragana[i];
        else
            EXPECT_EQ(louis, ours) << "row " << rows[i] << " " << hiragana[i];
    }
}

} // namespace
} // namespace daisy
