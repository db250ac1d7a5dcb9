// Search keys, the index kind a word takes, walk outcomes, and the bounds on what a broken
// index can make the walk do.
#include "LexTestSupport.h"

#include "LexBuild.h"

namespace lextest {
namespace {

using Search = LexTest;

std::string Hex(const std::string& bytes)
{
    std::string out;
    char digits[4];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        out += digits;
    }
    return out;
}

// The raw bytes after a label of the settings listing, up to the line's end.
std::string ListedKey(const std::string& out, const std::string& label)
{
    const std::string sjis = Sjis(label);
    const std::size_t at = out.rfind(sjis);
    if (at == std::string::npos) return "(none)";
    const std::size_t start = at + sjis.size();
    return Hex(out.substr(start, out.find('\n', start) - start));
}

TEST_F(Search, KeysOfTypedWords)
{
    const std::string jiten = InstallDictionary("jiten");
    struct Case {
        std::vector<std::string> options;
        std::string word;
        const char* searchKey;
        const char* matchKey;
    };
    const Case cases[] = {
        { {}, "かな", "242B244A", "242B244A" },
        { {}, "ABC", "234123422343", "234123422343" },
        { {}, "abc", "234123422343", "234123422343" },
        { { "-S4" }, "e-mail", "2345234D23412349234C", "" },
        { {}, "e-mail", "2345215D234D23412349234C", "2345215D234D23412349234C" },
        { {}, "[2422]", "2422", "2422" },
        { {},
            "A\x01"
            "B",
            "2341", "2341" },
        { { "-R" }, "あいう", "242624242422", "242624242422" },
        { {}, "がっこう", "242C244324332426", "242B244424332426" },
        { {}, "ラーメン", "2569213C25612573", "2469242224612473" },
        { { "-R" }, "ラーメン", "25732561213C2569", "2473246124222469" },
        { { "-Z2" }, "あいう", "24222424", "24222424" },
        { { "-E" }, "abc", "41424320", "41424320" },
        { { "-E", "-R" }, "abc", "434241", "434241" },
        { { "-K0x91" }, "がっこう", "242C244324332426", "242C244324332426" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args { "-D" + jiten };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.word);
        args.push_back("-A");
        Lex(args);
        std::string search = c.searchKey, match = c.matchKey;
        if (match.empty()) match = search;
        EXPECT_EQ(ListedKey(console.out, "検索文字列="), search) << c.word;
        EXPECT_EQ(ListedKey(console.out, "正規化文字列="), match) << c.word;
    }
}

TEST_F(Search, InvalidWordsAreRefused)
{
    const std::string jiten = InstallDictionary("jiten");
    const std::string refused = "検索文字列に不当な文字があります\nerror ";
    EXPECT_EQ(Lex({ "-D" + jiten, "[2422" }), refused + "21.\n");
    EXPECT_EQ(Lex({ "-D" + jiten, "-R", "[24" }), refused + "19.\n");
    for (const auto& [option, number] : { std::pair { "-K", "20" }, std::pair { "-R", "18" } }) {
        const char* args[] = { "lexscan", "-D\\SD\\epwing\\jiten", option, "\x82" };
        console.out.clear();
        LexMain(4, args);
        EXPECT_EQ(Out(), refused + number + ".\n");
    }
}

TEST_F(Search, TheWordChoosesItsIndex)
{
    const std::string jiten = InstallDictionary("jiten"), eb = InstallDictionary("eb");
    // Kana words fold in the kana index: がっこう and かっこう are one key there.
    const std::string kana = Lex({ "-D" + jiten, "ガッコウ" });
    EXPECT_EQ(kana.rfind("学校【がっこう】\n学ぶところ。\n\n<次項目:", 0), 0u) << kana;
    EXPECT_NE(kana.find("格好【かっこう】\n姿。\n"), std::string::npos);
    // A book without a kana index searches its general index with the key unfolded.
    EXPECT_EQ(Lex({ "-D" + eb, "-B1", "やま" }).rfind("山【やま】\n", 0), 0u);
    EXPECT_EQ(Lex({ "-D" + eb, "-B1", "ヤマ" }), "") << "katakana does not meet hiragana unfolded";
    // No index of the direction at all.
    EXPECT_EQ(Lex({ "-D" + jiten, "-B1", "いち" }), "error 24.\n");
    // Katakana in index keys compare as hiragana with bit 0x100.
    EXPECT_EQ(Lex({ "-D" + jiten, "-K0x91", "らーめん" }).find("ラーメン\n麺料理。"), std::string::npos);
    EXPECT_EQ(Lex({ "-D" + jiten, "-S0x100", "-K0x91", "らーめん" }).rfind("ラーメン\n麺料理。\n", 0), 0u);
}

TEST_F(Search, ExactEntriesThenTheFollowingHeadings)
{
    const std::string jiten = InstallDictionary("jiten");
    EXPECT_EQ(Lex({ "-D" + jiten, "-L2", "愛" })
                  .rfind("愛【あい】\n人を大切に思う心。<恋|2146>を見よ。\n\n<次項目:2102>\n\n"
                         "<項目一覧>\n格好【かっこう】\n学校【がっこう】\n\n<次項目:",
                      0),
        0u)
        << Out();
    EXPECT_EQ(Lex({ "-D" + jiten, "恋" }), "恋【こい】\n特定の人を強く慕う心。\n\n<次項目:2184>\n\n")
        << "the last key";
    EXPECT_EQ(Lex({ "-D" + jiten, "-J", "心" }), "2個あります\n<愛【あい】|2048>\n<恋【こい】|2146>\n");
    EXPECT_EQ(Lex({ "-D" + jiten, "-J", "体" }), "") << "no group of that key";
    // A link's position decodes that entry again.
    EXPECT_EQ(Lex({ "-D" + jiten, "2146" }).rfind("恋【こい】\n", 0), 0u);
}

// An index of hand-made pages: page 1 the index table (`kind` from page 2 over `pages`
// pages), then the given pages.
void WriteIndexBook(const std::vector<std::string>& pages, std::uint32_t indexPages, int kind = 0x91)
{
    std::string book = HexBytes("0001 0000 0000 0000 0000 0000 0000 0000");
    book += static_cast<char>(kind);
    book += HexBytes("00 0000 0002");
    book += static_cast<char>(indexPages >> 24);
    book += static_cast<char>(indexPages >> 16);
    book += static_cast<char>(indexPages >> 8);
    book += static_cast<char>(indexPages);
    book.resize(2048, '\0');
    for (std::string page : pages) {
        page.resize(2048, '\0');
        book += page;
    }
    WriteDeviceFile("\\temp\\index.book", book);
}

std::string NodePage(int entries, std::uint32_t child)
{
    std::string page = HexBytes("00 02");
    page += static_cast<char>(entries >> 8);
    page += static_cast<char>(entries);
    for (int i = 0; i < entries; ++i)
        page += HexBytes("FFFF 0000") + static_cast<char>(child >> 8) + static_cast<char>(child);
    return page;
}

// A node page whose entries lead to the children in turn (keys after every word).
std::string NodeOver(const std::vector<std::uint32_t>& children)
{
    std::string page = HexBytes("00 02");
    page += static_cast<char>(children.size() >> 8);
    page += static_cast<char>(children.size());
    for (std::uint32_t child : children)
        page += HexBytes("FFFF 0000") + static_cast<char>(child >> 8) + static_cast<char>(child);
    return page;
}

TEST_F(Search, AWordHeldTwiceInAGroupAfterAGroupThatStraddlesAPage)
{
    // A kana index (0x90) of group leaf pages 3-5 under the node on page 2; texts and headings
    // on page 6. The group of かき (folded) holds かき and, on the next page, がき, which sorts
    // after かっこう unfolded; the group of かつこう holds かっこう twice, over a page end.
    auto to = [](const char* offset) { return " 0000 0006 " + std::string(offset); };
    std::string first = "90 00 0002  80 04 0002 242B 242D";
    first += "  C0 04 242B 242D" + to("0010") + to("0000");
    std::string second = "90 00 0003  C0 04 242C 242D" + to("0018") + to("0000");
    second += "  80 08 0002 242B 2444 2433 2426";
    second += "  C0 08 242B 2443 2433 2426" + to("0000") + to("0000");
    std::string third = "B0 00 0002  C0 08 242B 2443 2433 2426" + to("0008") + to("0000");
    third += "  00 04 2433 2424" + to("0020") + to("0020");
    const std::string texts = "2422 1F0A 1F03 0000" // 0x00 あ
                              "2424 1F0A 1F03 0000" // 0x08 い
                              "2426 1F0A 1F03 0000" // 0x10 う (かき)
                              "2428 1F0A 1F03 0000" // 0x18 え (がき)
                              "2433 2424 1F0A 242A 1F0A 1F03"; // 0x20 こい, お
    WriteIndexBook(
        { NodeOver({ 3, 4, 5 }), HexBytes(first), HexBytes(second), HexBytes(third), HexBytes(texts) }, 4,
        0x90);
    EXPECT_EQ(Lex({ "-N\\temp\\index.book", "かっこう" }),
        "あ\n\n<次項目:10246>\n\n"
        "い\n\n<次項目:10254>\n\n"
        "<項目一覧>\nこい\nお\n\n<次項目:10284>\n\n");
}

TEST_F(Search, TheWalkEndsAtTheLastLeafPage)
{
    // A condition index of three leaf pages under a node; the word's group is on the last.
    const std::string source = "catalog epwing\nbook PAGES 頁の本\nindex 91\nindex 80 per-page 3\n"
                               "entry a\nkey あ\ncond 80 いぬ\ntext 亜\n"
                               "entry i\nkey い\ncond 80 いぬ\ntext 井\n"
                               "entry u\nkey う\ncond 80 ねこ\ntext 宇\n"
                               "entry e\nkey え\ncond 80 ねこ\ntext 絵\n"
                               "entry o\nkey お\ncond 80 やさい\ntext 尾\n"
                               "entry n\nkey ん\ncond 80 やさい\ntext 運\n";
    lexbuild::Source parsed;
    std::string error;
    ASSERT_TRUE(lexbuild::ParseSource(source, parsed, error)) << error;
    ASSERT_TRUE(lexbuild::WriteDictionary(parsed, HostPath("\\SD\\epwing\\pages"), nullptr, error)) << error;
    const std::string found = Lex({ "-D\\SD\\epwing\\pages", "-J", "やさい" });
    EXPECT_EQ(found.find("2個あります\n<尾|"), 0u) << found;
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 3) << found;
}

TEST_F(Search, BrokenIndexesEnd)
{
    const std::string leaf = HexBytes("E0 00 0001  04 2422 2422  0000 0001 0000  0000 0001 0000");
    // A node whose children lead back to itself.
    WriteIndexBook({ NodePage(3, 2), leaf }, 2);
    EXPECT_EQ(Lex({ "-N\\temp\\index.book", "い" }), "");
    // Eight levels of 200 entries each leading to the next: 200^8 descents without a bound.
    std::vector<std::string> pages;
    for (std::uint32_t p = 2; p < 10; ++p)
        pages.push_back(NodePage(200, p + 1));
    pages.push_back(leaf);
    WriteIndexBook(pages, 9);
    const std::string walked = Lex({ "-N\\temp\\index.book", "-S0x4000", "い" });
    EXPECT_LE(std::count(walked.begin(), walked.end(), '\n'), 2 * (4 * 9 + 64) + 4);
}

TEST_F(Search, TheWalkStopsAtTheIndexEndAndTheFileEnd)
{
    // The leaf is the file's last page: a word after every key walks on to the next page only
    // when the index table claims more pages, and stops where the file ends.
    const std::string leaf = HexBytes("E0 00 0001  04 2422 2422  0000 0001 0000  0000 0001 0000");
    WriteIndexBook({ leaf }, 1);
    EXPECT_EQ(Lex({ "-N\\temp\\index.book", "ん" }), "");
    WriteIndexBook({ leaf }, 0x7FFFFFFF);
    EXPECT_EQ(
        Lex({ "-N\\temp\\index.book", "ん" }), "データ読み込みに失敗しました(BYTE:pos=4096)\nerror 9.\n");
}

TEST_F(Search, UnexpectedPagesStopTheWalk)
{
    WriteIndexBook({ HexBytes("33 00 0001") }, 1);
    EXPECT_EQ(Lex({ "-N\\temp\\index.book", "あ" }),
        "\nStop at 33 index, page 2\n上のメッセージと共に\nerror 23.\n");
    WriteIndexBook({ HexBytes("D0 00 0001 55") }, 1);
    EXPECT_EQ(Lex({ "-N\\temp\\index.book", "あ" }),
        "\nStop on page 2(0x2052), 55\n上のメッセージと共に\nerror 22.\n");
}

TEST_F(Search, PositionsBeyondThirtyTwoBitsAreFailedSeeks)
{
    WriteIndexBook({}, 0);
    EXPECT_EQ(Lex({ "-N\\temp\\index.book", "-P0x7FFFFFFF" })
                  .rfind("cdseek error at 4398046507008(2147483646:0) of ", 0),
        0u)
        << Out();
    EXPECT_NE(Out().find("error 7.\n"), std::string::npos);
}

} // namespace
} // namespace lextest
