// Catalogs of the three layouts, the index table, compound definitions and the -V listing;
// the hand-typed fixtures against both the engine and lexbuild.
#include "LexTestSupport.h"

#include "LexBuild.h"

#include "tivtest.h"

#include <filesystem>

namespace lextest {
namespace {

using Catalogs = LexTest;

// Titles are padded by count of blanks, so an expected line holds a fixed number of Shift-JIS
// bytes: 辞書 takes 4 bytes and 76 blanks bring it to 80.
std::string Blanks(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The folder written from fixture.src, as lexbuild wrote it.
std::string WrittenFile(const std::string& relative)
{
    return tiv::test::ReadHostFile(std::string(LEXENGINE_DICTS) + "/fixture/" + relative);
}

TEST_F(Catalogs, HandTypedCatalogListsBothBooks)
{
    WriteDeviceFile("\\SD\\typed\\catalogs", HexFixture("catalogs.hex"));
    // Both titles fill 80 bytes, 40 two-byte codes. In the second, あ, two spaces, two question
    // marks and い take 8 bytes and 72 blanks follow. The spaces and question marks are what
    // cdjis2sjis gives for code 0 and for a code outside the table.
    EXPECT_EQ(Lex({ "-D\\SD\\typed", "-C" }),
        "-B0 ; 辞書" + Blanks(76) + " : DIC\n-B1 ; あ  ??い" + Blanks(72) + " : SECOND\n");
}

TEST_F(Catalogs, LexbuildWritesTheFixturesBytes)
{
    const std::string catalog = HexFixture("catalogs.hex");
    // The first two bytes, the count of books, are left out. The comparison covers the other 14
    // bytes of the 16-byte header and the 164-byte record of the first book.
    EXPECT_EQ(WrittenFile("CATALOGS").substr(2), catalog.substr(2, 14 + 164)) << "header and the first book";
    const std::string honmon = WrittenFile("DIC/DATA/HONMON");
    // The assertion stops the test before the substr calls below, which throw when their start
    // lies past the end of the string.
    ASSERT_GE(honmon.size(), 4u * 2048);
    std::string table = HexFixture("index_table.hex"), leaf = HexFixture("leaf_page.hex");
    // Padding to a whole 2048-byte page makes the comparison cover the zero fill after the typed
    // bytes too.
    table.resize(2048, '\0');
    leaf.resize(2048, '\0');
    EXPECT_EQ(honmon.substr(0, 2048), table);
    EXPECT_EQ(honmon.substr(3 * 2048, 2048), leaf);
    EXPECT_EQ(WrittenFile("gaiji.dmp"), HexFixture("gaiji_table.hex"));
}

TEST_F(Catalogs, HandTypedBookIsSearched)
{
    // Page 1 the index table, 2 the texts, 3 the headings, 4 the leaf page, all typed by hand.
    std::string honmon = HexFixture("index_table.hex");
    // Each part but the last is padded to 2048 bytes, because positions count from the start of
    // the file: the texts must begin at 2048 and the headings at 4096.
    honmon.resize(2048, '\0');
    std::string text = HexBytes("2422 2424 1F0A 1F03   2424 244C 1F0A 1F03");
    text.resize(2048, '\0');
    std::string headings = HexBytes("3026 1F0A   3824 1F0A   1F03");
    headings.resize(2048, '\0');
    honmon += text + headings + HexFixture("leaf_page.hex");
    WriteDeviceFile("\\SD\\typed\\catalogs", HexFixture("catalogs.hex"));
    WriteDeviceFile("\\SD\\typed\\dic\\data\\honmon", honmon);
    // あい is a key, so its text comes first: it takes 8 bytes from 2048, hence 2056. The list then
    // holds the headings of the keys after it. It ends at 4106, past two headings of 4 bytes each
    // and the closing 1F03.
    EXPECT_EQ(
        Lex({ "-D\\SD\\typed", "あい" }), "あい\n\n<次項目:2056>\n\n<項目一覧>\n犬\n\n<次項目:4106>\n\n");
    // あ itself is no key, so there is no text, only the list of what follows it.
    EXPECT_EQ(Lex({ "-D\\SD\\typed", "あ" }), "<項目一覧>\n愛\n犬\n\n<次項目:4106>\n\n");
    // With a budget of one line the list stops after 愛, whose heading takes 4 bytes: 4096 + 4 =
    // 4100.
    EXPECT_EQ(Lex({ "-D\\SD\\typed", "-L1", "あ" }), "<項目一覧>\n愛\n\n<次項目:4100>\n\n");
}

TEST_F(Catalogs, EpwingBooksAndTheirIndexTables)
{
    const std::string jiten = InstallDictionary("jiten");
    const std::string list = Lex({ "-D" + jiten, "-C" });
    EXPECT_EQ(
        list, "-B0 ; 小さな国語辞典" + Blanks(66) + " : JITEN\n-B1 ; 第二の本" + Blanks(72) + " : SECOND\n");
    EXPECT_EQ(Lex({ "-D" + jiten, "-B1", "-V" }),
        "INDEX:START -  END\t内容（*:未対応）\n"
        " 0x00:     2-    2\t本文\n"
        " 0x71:     5-    5\t後方一致インデックス\n"
        " 0x80:     6-    6\t条件検索インデックス\n");
    const std::string listing = Lex({ "-D" + jiten, "-V" });
    EXPECT_NE(listing.find(" 0xFF:"), std::string::npos);
    const std::size_t definitions = listing.find("+\t\t  -X1:\t品詞");
    ASSERT_NE(definitions, std::string::npos) << listing;
    // The search starts at the first definition, so the second must come after it. Its list begins
    // with kind 0x21 and goes on with 0xA1, which the next test relies on.
    EXPECT_NE(
        listing.find("+\t\t  -X2:\t分類から" + Blanks(22) + "\n|0x21:     0-   -1\t？\n|0xA1:", definitions),
        std::string::npos)
        << listing;
    // A book number beyond the catalog ends in error 17 and prints no table at all.
    EXPECT_EQ(Lex({ "-D" + jiten, "-B7", "-V" }), "文書番号が不適当です（-B オプション）\nerror 17.\n");
}

TEST_F(Catalogs, CompoundDefinitionsGiveTheirFirstIndexOfKind0x80OrMore)
{
    const std::string jiten = InstallDictionary("jiten");
    Lex({ "-D" + jiten });
    // From here the engine is driven directly, so the fields that options would set are assigned
    // by hand. The path is already in the form that -D gives it, with slashes and a closing slash.
    engine.drivePath = "/SD/epwing/jiten/";
    engine.compoundNumber = 2;
    const lex::Position page = engine.cdindex(0xFF);
    // Definition 2 lists kind 0x21 before 0xA1. The lower kind is passed over, and keyKind tells
    // which one was taken.
    EXPECT_EQ(engine.keyKind, 0xA1);
    engine.compoundNumber = 0;
    // With no compound chosen, asking for 0xA1 by its own number must lead to the same page.
    EXPECT_EQ(page, engine.cdindex(0xA1));
    engine.compoundNumber = 3;
    EXPECT_EQ(engine.cdindex(0xFF), 0) << "no third definition";
    engine.cdclose();

    EXPECT_EQ(Lex({ "-D" + jiten, "-X2", "名詞" }),
        "3個あります\n<愛【あい】|2048>\n<合鍵【あいかぎ】|2102>\n<学校【がっこう】|2184>\n");
    // The page 0 that cdindex gives for a missing definition reaches the user as error 24.
    EXPECT_EQ(Lex({ "-D" + jiten, "-X3", "名詞" }), "error 24.\n");
}

TEST_F(Catalogs, ElectronicBookCatalog)
{
    const std::string eb = InstallDictionary("eb");
    // Titles of this layout fill 30 bytes, not 80: seven characters take 14 bytes and 16 blanks
    // follow.
    EXPECT_EQ(Lex({ "-D" + eb, "-C" }),
        "-B0 ; 電子ブック辞書" + Blanks(16) + " : EBDIC\n-B1 ; 二冊目" + Blanks(24) + " : EBTWO\n");
    // rfind with start 0 can match only at the front, so this is a prefix test. The number of the
    // next position is left open.
    EXPECT_EQ(Lex({ "-D" + eb, "-B1", "やま" }).rfind("山【やま】\n\n<次項目:", 0), 0u);
    EXPECT_NE(Lex({ "-D" + eb, "-C", "-A" }).find("\t電子ブック\n"), std::string::npos);
}

TEST_F(Catalogs, EncyclopediaDiscLayout)
{
    const std::string disc = InstallDictionary("encyclopedia");
    // This layout lists a single title without a book number or a folder name.
    EXPECT_EQ(Lex({ "-D" + disc, "-C" }), "世界百科" + Blanks(72) + "\n");
    EXPECT_NE(Lex({ "-D" + disc, "-C", "-A" }).find("\t百科事典\n"), std::string::npos);
    const std::string coffee = Lex({ "-D" + disc, "-B5", "コーヒー" });
    EXPECT_EQ(coffee.rfind("珈琲【コーヒー】\n飲み物。\n\n<次項目:", 0), 0u) << coffee;
    EXPECT_NE(Lex({ "-D" + disc, "茶" }).find("<Figure:1,X=12,Y=34,Z=56|"), std::string::npos);

    WriteDeviceFile("\\SD\\typed\\file.tbl", "0 start\n");
    EXPECT_EQ(Lex({ "-D" + disc, "-F\\SD\\typed\\file.tbl", "-C" }), "")
        << "a file table in force: no catalog";
}

TEST_F(Catalogs, MissingCatalog)
{
    EXPECT_EQ(Lex({ "-D\\SD\\nothing", "-C" }), "カタログ・ファイルが見つかりません\nerror 16.\n");
    // The run goes on after error 1, so the missing drive is followed by the missing catalog's own
    // message.
    EXPECT_EQ(Lex({ "-C" }),
        "CD-ROM のドライブを設定してください\n（環境変数 CDDRIVE、もしくは -D オプション）\nerror 1.\n"
        "カタログ・ファイルが見つかりません\nerror 16.\n");
}

TEST_F(Catalogs, ListingIsReadOnlyAsFarAsTheFileGoes)
{
    // A catalog that claims 60000 books in 200 bytes.
    std::string catalog = HexFixture("catalogs.hex").substr(0, 200);
    // The count is stored high byte first: 0xEA60 is 60000.
    catalog[0] = '\xEA';
    catalog[1] = '\x60';
    WriteDeviceFile("\\SD\\short\\catalogs", catalog);
    EXPECT_EQ(Lex({ "-D\\SD\\short", "-C" }), "-B0 ; 辞書" + Blanks(76) + " : DIC\n");
    // The short catalog is not reported. The listing just ends after the last whole record.
    EXPECT_EQ(console.out.find("error"), std::string::npos);
}

} // namespace
} // namespace lextest
