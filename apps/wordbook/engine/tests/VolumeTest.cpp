// The book volume: the encyclopedia layout, file.tbl, words across row files, the dot rule,
// page numbers and position queries.
#include "LexTestSupport.h"

#include <filesystem>

namespace lextest {
namespace {

using Volume = LexTest;

TEST_F(Volume, EncyclopediaLayoutMapsPositionsToItsFiles)
{
    WriteDeviceFile(
        "\\SD\\enc\\CATALOG\\CATALOG1", std::string(6, '\0') + HexBytes("2422") + std::string(200, '\0'));
    WriteDeviceFile("\\SD\\enc\\index\\kana.idx", "KANA");
    WriteDeviceFile("\\SD\\enc\\SEKAI\\HONMON.DAT", "0123456789abcdef");
    Lex({ "-D\\SD\\enc", "-C" });
    ASSERT_EQ(engine.FileTable().size(), 23u);
    // cdseek returns the offset inside the file that holds the position, so 2048 gives 0, the
    // first byte of kana.idx.
    EXPECT_EQ(engine.cdseek(2048, false), 0);
    EXPECT_EQ(engine.cdgetc(), 'K');
    EXPECT_EQ(engine.cdtell(), 2049);
    // Offset 10 of HONMON.DAT is 'a'. The word read there has its first byte high, and reading it
    // moves the position on by two.
    EXPECT_EQ(engine.cdseek(155892LL * 2048 + 10, false), 10);
    EXPECT_EQ(engine.cdgetw(), 'a' << 8 | 'b');
    EXPECT_EQ(engine.cdtell(), 155892LL * 2048 + 12);
    console.out.clear();
    EXPECT_EQ(engine.cdseek(-5, false), -1);
    // The numbers in brackets match -5 / 2048 cut to 0, and the low eleven bits of -5, which are
    // 2043.
    EXPECT_EQ(Out(), "cdseek error at -5(0:2043)\nerror 6.\n");
    engine.cdclose();
}

TEST_F(Volume, FileTableRowsAndWordsAcrossThem)
{
    // Two rows must come out of this: the comment and the blank line count for nothing, a start
    // page may be hexadecimal, and a comma may follow it. The name a.dat has to find A.DAT.
    WriteDeviceFile("\\SD\\vol\\file.tbl", "# start page, file\n0 a.dat\n0x1, part/b.dat\n\n");
    // Exactly one page long, so A.DAT ends where the second row starts. The word at 2047 takes
    // 0x24 from its last byte and 0x22 from the start of b.dat, giving 0x2422.
    std::string a(2048, 'x');
    a.back() = '\x24';
    WriteDeviceFile("\\SD\\vol\\A.DAT", a);
    WriteDeviceFile("\\SD\\vol\\part\\b.dat", HexBytes("22 2424"));
    Lex({ "-D\\SD\\vol", "-F\\SD\\vol\\file.tbl", "-A" });
    ASSERT_EQ(engine.FileTable().size(), 2u);
    EXPECT_EQ(engine.FileTable()[1].startPage, 1u);
    EXPECT_EQ(engine.FileTable()[1].name, "part/b.dat");
    EXPECT_NE(Out().find("-F/CDFILES is defined.\n"), std::string::npos);
    engine.cdseek(2047, false);
    EXPECT_EQ(engine.cdgetw(), 0x2422) << "the second byte from the next row's file";
    EXPECT_EQ(engine.cdgetw(), 0x2424);
    engine.cdclose();

    std::string rows;
    // One row more than the table keeps: the 31st is dropped without failing the run.
    for (int i = 0; i < 31; ++i)
        rows += std::to_string(i) + " f" + std::to_string(i) + "\n";
    WriteDeviceFile("\\SD\\vol\\file.tbl", rows);
    Lex({ "-F\\SD\\vol\\file.tbl" });
    EXPECT_EQ(engine.FileTable().size(), 30u);
    EXPECT_EQ(Lex({ "-F\\SD\\vol\\none.tbl" }), "error 10.\n");
    EXPECT_NE(console.err.find("none.tbl: "), std::string::npos);
}

TEST_F(Volume, DotRuleForDiscsThatStoreAFinalDot)
{
    const std::string jiten = InstallDictionary("jiten");
    const std::string host = HostPath(jiten);
    // Both names now end in a dot, so the plain run misses the catalog and the run with 0x200
    // finds catalog and text.
    std::filesystem::rename(host + "/CATALOGS", host + "/CATALOGS.");
    std::filesystem::rename(host + "/JITEN/DATA/HONMON", host + "/JITEN/DATA/HONMON.");
    EXPECT_EQ(Lex({ "-D" + jiten, "-C" }), "カタログ・ファイルが見つかりません\nerror 16.\n");
    EXPECT_EQ(Lex({ "-D" + jiten, "-S0x200", "恋" }).rfind("恋【こい】\n", 0), 0u);
    WriteDeviceFile("\\SD\\dots\\a.b\\c.", "c");
    Lex({ "-D\\SD\\dots", "-S0x200" });
    engine.flags |= lex::kAppendDot;
    // The last part, c, has no dot, so one is appended and the file "c." opens. In "a.b" the last
    // part already has a dot, so the name is tried as it stands, and here that is a folder.
    EXPECT_NE(engine.cdopen("a.b/c"), nullptr);
    EXPECT_EQ(engine.cdopen("a.b"), nullptr) << "a dot after the last slash: none appended";
}

TEST_F(Volume, PagesAndPositionQueries)
{
    WriteDeviceFile("\\temp\\text", TextFile("ab"));
    Lex({ "-N\\temp\\text" });
    engine.cdfilePath = "\\temp\\text";
    engine.cdindex(-1);
    // Pages count from 1 and page n starts at (n - 1) * 2048, which is why page 0 below is
    // refused.
    EXPECT_EQ(engine.cdpage(2), 2048);
    EXPECT_EQ(engine.cdpage(1), 0);
    console.out.clear();
    engine.cdseek(5, false);
    EXPECT_EQ(engine.cdpage(0), -1);
    EXPECT_EQ(Out(), "ページ番号が不正です(0)\nerror 8.\n");
    EXPECT_EQ(engine.cdtell(), 5) << "the position does not move";
    // The file is 2048 + 2 bytes long, so 2050 is the first position past its end. The read gives
    // 0, as a zero byte would; the message tells them apart.
    engine.cdseek(2050, false);
    console.out.clear();
    EXPECT_EQ(engine.cdgetc(), 0);
    EXPECT_EQ(Out(), "データ読み込みに失敗しました(BYTE:pos=2050)\nerror 9.\n");
    engine.cdclose();
    console.out.clear();
    EXPECT_EQ(engine.cdtell(), -1);
    EXPECT_EQ(engine.cdgetw(), 0) << "no file: no message";
    // Comparing the whole output also proves that cdgetw added nothing to cdtell's message.
    EXPECT_EQ(Out(), "error in cdtell: file not open\nerror 2.\n");
}

} // namespace
} // namespace lextest
