// Gaiji definition tables, font dumps and the settings listing.
#include "LexTestSupport.h"

namespace lextest {
namespace {

using Gaiji = LexTest;

const std::string kText = "\\temp\\text";

// Runs the engine on a text made of the given hex bytes and returns what it prints for them. The
// line end and closing code are added here, and the output is cut before the next position.
// Without that line, find gives npos and the whole output comes back, so an error message shows in
// the failed comparison.
std::string Decoded(LexTest& test, std::vector<std::string> options, const std::string& words)
{
    WriteDeviceFile(kText, TextFile(HexBytes(words + " 1F0A 1F03")));
    // The options under test follow -N and come before the position, since they act only on later
    // arguments.
    options.insert(options.begin(), "-N" + kText);
    options.push_back("2048");
    const std::string out = test.Lex(options), end = "\n\n<次項目:";
    return out.substr(0, out.find(end));
}

TEST_F(Gaiji, TablesAreSearchedInCodeOrder)
{
    WriteDeviceFile("\\temp\\gaiji.dmp", HexFixture("gaiji_table.hex"));
    // A record is a code with its low byte first, then the text and a zero: 20 A1 68 00 gives h
    // for A120. The code FFFF ends the table.
    WriteDeviceFile("\\temp\\hankaku.dmp", HexBytes("20 A1 68 00  21 A1 48 00  FF FF 00"));
    // Codes without a record, below the first as well as above the last, are printed as hex in
    // brackets.
    EXPECT_EQ(Decoded(*this, { "-G\\temp\\gaiji.dmp" }, "A121 A122 A120 B021"), "ab[A120][B021]");
    EXPECT_EQ(Decoded(*this, { "-G\\temp\\gaiji.dmp", "-H\\temp\\hankaku.dmp" }, "A120 A121"), "[A120]a")
        << "the half-width table is not consulted with bit 0x1 clear";
    // With the bit set the half-width table comes first, so A121 gives H and not a. A122 is
    // missing there and is still found in the other table.
    EXPECT_EQ(
        Decoded(*this, { "-G\\temp\\gaiji.dmp", "-H\\temp\\hankaku.dmp", "-S1" }, "A120 A121 A122"), "hHb");
    // In English mode a gaiji is a single byte, such as 81, or 0F with the byte after it.
    EXPECT_EQ(Decoded(*this, { "-E", "-G\\temp\\gaiji.dmp" }, "81 0F 41"), "[81][F41]")
        << "English gaiji bytes";
    SetEnvironment("CDGAIJI", "\\temp\\gaiji.dmp");
    EXPECT_EQ(Decoded(*this, {}, "A122"), "b");
    EXPECT_EQ(Decoded(*this, { "-G" }, "A122"), "[A122]") << "-G alone empties the table";
    EXPECT_EQ(Out().find("error"), std::string::npos);
    SetEnvironment("CDGAIJI", "");
}

TEST_F(Gaiji, DefinitionFilesThatDoNotLoad)
{
    std::string table = HexFixture("gaiji_table.hex");
    // 65500 bytes is the largest size accepted. The one byte pushed on below makes the same table
    // fail with error 12.
    table.resize(65500, '\0');
    WriteDeviceFile("\\temp\\big.dmp", table);
    EXPECT_NE(Lex({ "-G\\temp\\big.dmp", "-A" }).find("-G/CDGAIJI is defined.\n"), std::string::npos);
    table.push_back('\0');
    WriteDeviceFile("\\temp\\big.dmp", table);
    EXPECT_EQ(Lex({ "-G\\temp\\big.dmp" }), "外字定義ファイルが大きすぎる／メモリ不足です\nerror 12.\n");
    EXPECT_EQ(Lex({ "-H\\temp\\none.dmp" }), "外字定義ファイルがみつかりません\nerror 11.\n");
    EXPECT_EQ(console.err.rfind("\\temp\\none.dmp: ", 0), 0u) << console.err;
    // A table cut inside a text, without its 0xFFFF record, is read only as far as it goes.
    WriteDeviceFile("\\temp\\cut.dmp", HexBytes("21 A1 61 00 22 A1 62"));
    // The last text lacks its closing zero and is still found as b. The codes after it end the
    // search without a match.
    EXPECT_EQ(Decoded(*this, { "-G\\temp\\cut.dmp" }, "A122 A123 FFFE"), "b[A123][FFFE]");
}

TEST_F(Gaiji, FontPagesAreDumpedByCode)
{
    const std::string jiten = InstallDictionary("jiten");
    const std::string dump = Lex({ "-D" + jiten, "-#" });
    // The first character is a frame of 16 rows: 14 hollow ones between two full ones.
    const std::string box = "OOOOOOOOOOOOOOOO\n" + [] {
        std::string rows;
        for (int i = 0; i < 14; ++i)
            rows += "O              O\n";
        return rows;
    }() + "OOOOOOOOOOOOOOOO\n";
    std::string bars;
    for (int i = 0; i < 16; ++i)
        bars += "O      O        \n";
    const std::string line = std::string(15 * 17, ' ');
    std::string last;
    for (int i = 0; i < 15; ++i)
        last += std::string(16, ' ') + "\n";
    last += std::string(16, 'O') + "\n";
    // After A17E comes A221, because cells end at 7E and the next row starts at 21. The last
    // character has only its bottom row set.
    EXPECT_EQ(dump,
        "* GAIJI width=16, hight=16, code=A17E-, 3 chars\n*A17E\t\n" + box + "\n*A221\t\n" + bars
            + "\n*A222\t\n" + last + "* GAIJI code=-A222\n");
    EXPECT_EQ(Lex({ "-D" + jiten, "-B1", "-#" }), "") << "a book without kind 0xF1";
    EXPECT_NE(Lex({ "-D" + jiten, "-E", "-#0xF1" }).find("code=A17E-, 3 chars"), std::string::npos);
    // English codes do not skip to the next row, so the character after A17E is A17F.
    EXPECT_NE(Out().find("\n*A17F\t\n"), std::string::npos) << "English codes run on";
    EXPECT_EQ(Lex({ "-$\\temp\\nofont" }), "外字ファイルがみつかりません\nerror 25.\n");
}

TEST_F(Gaiji, FontFileDump)
{
    // The font starts with a header page of 2048 bytes. Byte 8 is the width, byte 9 the height,
    // bytes 10 and 11 the first code with its high byte first, and byte 13 the count of characters
    // here.
    std::string font(2048, '\0');
    font[8] = 8;
    font[9] = 2;
    font[10] = '\xA1';
    font[11] = '\x21';
    font[13] = 1;
    // The dots follow the header, one bit each from the highest down: 81 sets the two outer dots
    // of the first row and FF fills the second.
    font += HexBytes("81 FF");
    WriteDeviceFile("\\temp\\font.bin", font);
    EXPECT_EQ(Lex({ "-$\\temp\\font.bin" }),
        "* GAIJI width=8, hight=2, code=A121-, 1 chars\n*A121\t\nO      O\nOOOOOOOO\n* GAIJI code=-A121\n");
}

TEST_F(Gaiji, SettingsListingAtStart)
{
    const std::string listing = Lex({ "-A" });
    for (const char* line :
        { "-D/CDDRIVE = \n-B/CDBOOK  = 0\n-K: 前方一致検索\n-L/CDLINES = 20\n-W/CDWIDTH = 0\n"
          "-Z/CDLENGTH = 0\n-E: 日本語モード\n検索文字列=\n正規化文字列=\nIndex Pages=0\n切出し長=0\n"
          "-S/CDDEBUG=0x00000000\n\tＥＰＷＩＮＧ（12cmＣＤ）\n\t0x00000001:項目区切り抑制しない\n",
            "\t0x00001000:止る\n\t0x00002000:文章\n", "\t0x00020000:パス区切に \\ を許す\n" })
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    // The first 13 lines run from the drive to the disc layout, as spelled out above. The other 16
    // begin with that of bit 0x1.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 13 + 16);
    // 0x3FFFF sets the low 18 bits, so each bit line looked for below shows its other wording. The
    // single -Q appears as -1 index pages.
    const std::string set = Lex({ "-S0x3FFFF", "-N\\x", "-X2", "-Q", "-A" });
    for (const char* line :
        { "-N/CDFILE = \\x\n-X2: 複合検索\n", "Index Pages=-1\n", "\t0x00000002:仮名を半角にしない\n",
            "\t0x00001000:止らない\n\t0x00002000:ダンプ\n", "\t0x00020000:パス区切に \\ を許さない\n" })
        EXPECT_NE(set.find(line), std::string::npos) << line;
}

TEST_F(Gaiji, IndexDiagnostics)
{
    const std::string jiten = InstallDictionary("jiten");
    EXPECT_EQ(Lex({ "-D" + jiten, "-T0x91" }), "ID=91, from 14(0 pages), flag=0\n");
    // Two -Q options take the count down to -2, whether or not they carry a number.
    EXPECT_EQ(Lex({ "-D" + jiten, "-Q", "-Q0x80", "-T0x91" }), "ID=91, from 14(-2 pages), flag=0\n");
}

} // namespace
} // namespace lextest
