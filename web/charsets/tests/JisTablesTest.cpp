// Every JIS X 0208 cell through every decoder and converter, against glibc iconv. The only
// differences allowed are the seven cells where the standard mapping and code page 932
// part, and cells iconv does not assign.
#include "JisTables.h"
#include "ByteText.h"
#include "ExpatJapanese.h"
#include "JapaneseCharsets.h"
#include "tivtest.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

// The seven cells with their standard values, and what code page 932 gives instead.
const std::map<int, std::pair<char16_t, char16_t>> kSevenCells = {
    { 0x2140, { 0x005C, 0xFF3C } },
    { 0x2141, { 0x301C, 0xFF5E } },
    { 0x2142, { 0x2016, 0x2225 } },
    { 0x215D, { 0x2212, 0xFF0D } },
    { 0x2171, { 0x00A2, 0xFFE0 } },
    { 0x2172, { 0x00A3, 0xFFE1 } },
    { 0x224C, { 0x00AC, 0xFFE2 } },
};

// Gives an empty string when the conversion fails or leaves input over, and a message when iconv
// does not know the pair of charsets. A caller comparing bytes then sees a mismatch.
std::string Convert(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv " + std::string(from) + ">";
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // The call without input flushes the converter. A stateful target such as ISO-2022-JP writes
    // its closing escape sequence only here.
    if (rc != static_cast<std::size_t>(-1)) rc = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft) return {};
    out.resize(out.size() - outLeft);
    return out;
}

// iconv's one UTF-16 value for the bytes in `charset`, or 0.
char16_t IconvChar(const char* charset, const std::string& bytes)
{
    std::string utf16 = Convert("UTF-16LE", charset, bytes);
    // Two bytes are exactly one UTF-16 unit. An empty result, a longer text and Convert's message
    // all count as no character. The explicit LE form of the charset adds no byte order mark.
    if (utf16.size() != 2) return 0;
    // The low byte comes first: 42 30 becomes 0x3042.
    return static_cast<char16_t>(
        static_cast<unsigned char>(utf16[0]) | static_cast<unsigned char>(utf16[1]) << 8);
}

std::string Utf8(char16_t c)
{
    return tiv::test::Utf8(std::u16string(1, c));
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// One JIS X 0208 cell in every form the tests need.
struct Cell {
    int row, cell;
    int jis() const { return row << 8 | cell; }
    // EUC-JP is the JIS pair with both high bits set: 30 21 becomes B0 A1.
    std::string euc() const { return Bytes({ row | 0x80, cell | 0x80 }); }
    std::string iso2022() const { return Bytes({ 0x1B, '$', 'B', row, cell, 0x1B, '(', 'B' }); }
    // The Shift-JIS pair by the definition of Shift-JIS, computed here on its own.
    std::string sjis() const
    {
        // Two rows share one lead byte. Row 0x30, cell 0x21 gives lead 0x0F / 2 + 0x81 = 0x88 and,
        // the row being even, trail 0x21 + 0x7E = 0x9F. Leads jump from 0x9F at row 0x5E to 0xE0
        // at row 0x5F, leaving out the half-width katakana bytes.
        int lead = (row - 0x21) / 2 + (row <= 0x5E ? 0x81 : 0xC1);
        // In odd rows the trail skips 0x7F: cell 0x5F gives 0x7E and cell 0x60 gives 0x80.
        int trail = (row % 2) ? cell + (cell <= 0x5F ? 0x1F : 0x20) : cell + 0x7E;
        return Bytes({ lead, trail });
    }
    bool seven() const { return kSevenCells.count(jis()) != 0; }
    // The value every decoder must give: iconv's EUC-JP, with the seven cells' standard values.
    char16_t expected() const
    {
        auto it = kSevenCells.find(jis());
        // A cell iconv does not assign gives 0, which is also what the decoders must return for
        // it.
        return it != kSevenCells.end() ? it->second.first : IconvChar("EUC-JP", euc());
    }
};

// Visits all 94 x 94 = 8836 cells, unassigned ones included, so a check has to cope with an
// expected value of 0.
template <typename Check> void ForEveryCell(Check check)
{
    for (int row = 0x21; row <= 0x7E; ++row)
        for (int cell = 0x21; cell <= 0x7E; ++cell)
            check(Cell { row, cell });
}

std::string Where(const Cell& c)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "JIS 0x%04X", c.jis());
    return buf;
}

// Accepts either of the two listed values from iconv, but the compiled table must hold the
// standard one.
TEST(JisTables, IconvAgreesOnTheSevenCellsBeingTheOnlyChoice)
{
    for (const auto& [jis, values] : kSevenCells) {
        Cell c { jis >> 8, jis & 0xFF };
        char16_t fromIconv = IconvChar("EUC-JP", c.euc());
        EXPECT_TRUE(fromIconv == values.first || fromIconv == values.second) << Where(c);
        // The table is indexed row by row from 0x2121: cell 0x224C is at 1 * 94 + 0x4C - 0x21 =
        // 137.
        EXPECT_EQ(JisToUnicodeTable[(c.row - 0x21) * 94 + c.cell - 0x21], values.first) << Where(c);
    }
}

TEST(JisTables, ShapeOfTheTables)
{
    int count = 0;
    for (char16_t u : JisToUnicodeTable)
        count += u != 0;
    EXPECT_EQ(count, kJisCharCount);
    // Strictly rising values are sorted and free of duplicates. As each entry must also lead back
    // to its own value in the loop below, no two entries can share a cell.
    for (int i = 1; i < kJisCharCount; ++i)
        ASSERT_LT(UnicodeToJisTable[i - 1].unicode, UnicodeToJisTable[i].unicode) << i;
    for (const UnicodeJisPair& pair : UnicodeToJisTable) {
        int row = pair.jis >> 8, cell = pair.jis & 0xFF;
        ASSERT_EQ(JisToUnicodeTable[(row - 0x21) * 94 + cell - 0x21], pair.unicode);
    }
}

TEST(JisTables, DecodersAgreeWithIconvOnEveryCell)
{
    ForEveryCell([](const Cell& c) {
        char16_t expected = c.expected();
        std::string euc = c.euc();
        const char* next = nullptr;
        ASSERT_EQ(EucJpCharToUnicode(euc.c_str(), &next), expected) << Where(c);
        // An unassigned cell consumes nothing: next must stay at the start, so a caller has to
        // move on by itself.
        EXPECT_EQ(next - euc.c_str(), expected ? 2 : 0) << Where(c);
        EXPECT_EQ(ExpatEucJpConvert(nullptr, euc.c_str()), expected) << Where(c);

        char16_t sjisIconv = IconvChar("SHIFT_JIS", c.sjis());
        int sjisOurs = ExpatSjisConvert(nullptr, c.sjis().c_str());
        // iconv's Shift-JIS value decides where it has one. For the seven cells, and where it has
        // none, the value expected from EUC-JP applies instead.
        if (c.seven() || !sjisIconv)
            EXPECT_EQ(sjisOurs, expected) << Where(c);
        else
            EXPECT_EQ(sjisOurs, sjisIconv) << Where(c);
    });
}

TEST(JisTables, ShiftJisConvertersAgreeWithIconvOnEveryCell)
{
    ForEveryCell([](const Cell& c) {
        std::string fromIso = TakeText(ConvertIso2022JpToSjis(c.iso2022().c_str()));
        std::string fromEuc = TakeText(ConvertEucJpToSjis(c.euc().c_str()));
        // The byte converters are checked on unassigned cells too: they must rearrange any valid
        // pair, whether or not it holds a character.
        ASSERT_EQ(fromIso, c.sjis()) << Where(c);
        ASSERT_EQ(fromEuc, c.sjis()) << Where(c);
        char16_t isoIconv = IconvChar("ISO-2022-JP", c.iso2022());
        char16_t eucIconv = IconvChar("EUC-JP", c.euc());
        // Here iconv compares characters, which works only where it assigns one; the byte
        // comparison above still covers the cells skipped.
        if (!c.seven() && isoIconv) {
            EXPECT_EQ(IconvChar("SHIFT_JIS", fromIso), isoIconv) << Where(c);
        }
        if (!c.seven() && eucIconv) {
            EXPECT_EQ(IconvChar("SHIFT_JIS", fromEuc), eucIconv) << Where(c);
        }

        unsigned char lead = c.sjis()[0], trail = c.sjis()[1];
        SjisPairToJis(lead, trail);
        ASSERT_EQ(lead << 8 | trail, c.jis()) << Where(c);
        // SjisPairToJis has overwritten both bytes, so the pair is loaded again for the second
        // converter.
        lead = c.sjis()[0], trail = c.sjis()[1];
        SjisPairToEucJp(lead, trail);
        ASSERT_EQ(Bytes({ lead, trail }), c.euc()) << Where(c);
        char16_t sjisIconv = IconvChar("SHIFT_JIS", c.sjis());
        if (!c.seven() && sjisIconv) {
            EXPECT_EQ(IconvChar("EUC-JP", c.euc()), sjisIconv) << Where(c);
        }
    });
}

TEST(JisTables, EncodersAgreeWithIconvOnEveryCell)
{
    ForEveryCell([](const Cell& c) {
        char16_t u = c.expected();
        // Without a character there is nothing to encode.
        if (!u) return;
        EXPECT_EQ(UnicodeToJis(u, 0, kJisCharCount), c.jis()) << Where(c);
        std::string utf8 = Utf8(u);
        char out[4] = {};
        int n = Utf8ToEucJp(utf8.data(), static_cast<int>(utf8.size()), out, sizeof out);
        // U+005C of cell 0x2140 stays the ASCII byte.
        EXPECT_EQ(std::string(out, n), u < 0x80 ? utf8 : c.euc()) << Where(c);
        // iconv may choose the other value for the seven cells, so its encoder is not asked about
        // them.
        if (!c.seven()) {
            EXPECT_EQ(Convert("EUC-JP", "UTF-8", utf8), c.euc()) << Where(c);
        }
    });
}

// One katakana in its three encodings: 0x31 is ESC ( I 31 in ISO-2022-JP, 8E B1 in EUC-JP and the
// single byte B1 in Shift-JIS, and each must decode to U+FF71.
TEST(JisTables, HalfWidthKatakanaAgreesWithIconv)
{
    for (int b = 0x21; b <= 0x5F; ++b) {
        std::string iso = Bytes({ 0x1B, '(', 'I', b, 0x1B, '(', 'B' });
        std::string sjis = TakeText(ConvertIso2022JpToSjis(iso.c_str()));
        // ISO-2022-JP-3 is asked because plain ISO-2022-JP has no half-width katakana set.
        EXPECT_EQ(IconvChar("SHIFT_JIS", sjis), IconvChar("ISO-2022-JP-3", iso)) << b;
        std::string euc = Bytes({ 0x8E, b | 0x80 });
        char16_t fromEuc = IconvChar("EUC-JP", euc);
        EXPECT_EQ(IconvChar("SHIFT_JIS", TakeText(ConvertEucJpToSjis(euc.c_str()))), fromEuc) << b;
        EXPECT_EQ(EucJpCharToUnicode(euc.c_str()), fromEuc) << b;
        EXPECT_EQ(ExpatSjisConvert(nullptr, Bytes({ b | 0x80 }).c_str()), fromEuc) << b;
        // Exactly the two bytes needed: the conversion must fit without a terminating zero, hence
        // the explicit length below.
        char out[2];
        std::string utf8 = Utf8(fromEuc);
        ASSERT_EQ(Utf8ToEucJp(utf8.data(), static_cast<int>(utf8.size()), out, 2), 2);
        EXPECT_EQ(std::string(out, 2), euc);
    }
}

} // namespace
