// The run: arguments and options, configuration, the prompt loop, and the three entries.
#include "LexTestSupport.h"

#include <climits>
#include <cstring>

namespace lextest {
namespace {

using Front = LexTest;

// The value of a settings listing line ("-L/CDLINES = 20" for "-L/CDLINES").
std::string Setting(const std::string& listing, const std::string& name)
{
    const std::size_t at = listing.find(name);
    // A name that is not listed gives a text of its own, so a comparison fails with a readable
    // message instead of substr throwing.
    if (at == std::string::npos) return "(missing)";
    const std::size_t end = listing.find('\n', at);
    return listing.substr(at, end - at);
}

TEST_F(Front, StrtolReadsTheThreeBasesAndClamps)
{
    struct Case {
        const char* text;
        std::int32_t value;
        std::size_t used;
    };
    // The last number of a case is how many characters are consumed. 012 is octal 10, but 08 is
    // read as decimal 8, and 0178 stops before the 8 with octal 17, which is 15. Of 0x only the 0
    // is taken, and a plus sign is not accepted. Numbers out of range are clamped, yet their
    // digits are all consumed.
    const Case cases[] = {
        { "0x1A000", 106496, 7 },
        { "012", 10, 3 },
        { "-0x10", -16, 5 },
        { "  42abc", 42, 4 },
        { "08", 8, 2 },
        { "0x", 0, 1 },
        { "+5", 0, 0 },
        { "", 0, 0 },
        { "abc", 0, 0 },
        { "99999999999", INT32_MAX, 11 },
        { "-99999999999", INT32_MIN, 12 },
        { "0178", 15, 3 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.cdstrtol(c.text), c.value) << c.text;
        // cdstrtol leaves strtolEnd pointing into the text it was given, so the difference is the
        // count of characters read.
        EXPECT_EQ(static_cast<std::size_t>(engine.strtolEnd - c.text), c.used) << c.text;
    }
}

TEST_F(Front, OptionsChangeTheSettingsForTheArgumentsAfterThem)
{
    struct Case {
        std::vector<std::string> args;
        const char* line;
        const char* expected;
    };
    // Options act in order, so -A stands last to list the result. -E is bit 0x40000 of the -S
    // word, which makes -E with -S0x800 show 0x00040800. A bare -S, -L, -W or -K goes back to its
    // default. Option letters may be lower case and may follow a slash.
    const Case cases[] = {
        { { "-b3", "-A" }, "-B/CDBOOK", "-B/CDBOOK  = 3" },
        { { "-E", "-S0x800", "-A" }, "-S/CDDEBUG", "-S/CDDEBUG=0x00040800" },
        { { "-S0x805", "-S", "-A" }, "-S/CDDEBUG", "-S/CDDEBUG=0x00000000" },
        { { "-E0", "-A" }, "-E:", "-E: 日本語モード" },
        { { "-E", "-A" }, "-E:", "-E: 英語モード" },
        { { "-E5", "-A" }, "-E:", "-E: 英語モード" },
        { { "-L7", "-L", "-A" }, "-L/CDLINES", "-L/CDLINES = 20" },
        { { "-W30", "-W", "-A" }, "-W/CDWIDTH", "-W/CDWIDTH = 0" },
        { { "-Z3", "-A" }, "-Z/CDLENGTH", "-Z/CDLENGTH = 3" },
        { { "-R", "-A" }, "-R:", "-R: 後方一致検索" },
        { { "-J", "-A" }, "-J:", "-J: 条件検索" },
        { { "-I", "-A" }, "-I:", "-I: 類語インデックス" },
        { { "-K0x92", "-A" }, "-K/CDKEY", "-K/CDKEY = 0x92" },
        { { "-R", "-K", "-A" }, "-K:", "-K: 前方一致検索" },
        { { "-X2", "-A" }, "-X2", "-X2: 複合検索" },
        { { "-Y300", "-A" }, "切出し長", "切出し長=300" },
        { { "-N\\temp\\book", "-A" }, "-N/CDFILE", "-N/CDFILE = \\temp\\book" },
        { { "-D\\SD\\epwing\\plus", "-A" }, "-D/CDDRIVE", "-D/CDDRIVE = /SD/epwing/plus/" },
        { { "-S0x20000", "-D\\SD\\epwing\\plus", "-A" }, "-D/CDDRIVE", "-D/CDDRIVE = \\SD\\epwing\\plus/" },
        { { "/d/SD/x/", "-A" }, "-D/CDDRIVE", "-D/CDDRIVE = /SD/x/" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Setting(Lex(c.args), c.line), c.expected) << testing::PrintToString(c.args);
}

TEST_F(Front, DrivePathKeepsTrailBytesThatLookLikeBackslashes)
{
    // 表 is 0x95 0x5C in Shift-JIS: its second byte is no separator.
    EXPECT_EQ(Setting(Lex({ "-D\\SD\\表示", "-A" }), "-D/CDDRIVE"), "-D/CDDRIVE = /SD/表示/");
}

TEST_F(Front, UsageOnlyWithoutArguments)
{
    Lex({});
    const std::string usage = Out();
    EXPECT_EQ(usage.rfind("lexscan [--][-option][keyword][number]…\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("\t-K[n]\t検索ファイルINDEX（-V を試してね）\t[CDINDEX]\n"), std::string::npos);
    EXPECT_NE(usage.find("\t-M\tメニュー検索\t\t: -U\t  （Ｃ）表示\n\n"), std::string::npos);
    const std::string last = "\t-O[outputfile]\t出力ファイル指定\n";
    EXPECT_EQ(usage.substr(usage.size() - last.size()), last);
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 20);
    // Even an option that searches nothing is enough to keep the usage text away.
    EXPECT_EQ(Lex({ "-A" }).find("[--]"), std::string::npos);

    // When the path holds a slash, the name starts after it and a later backslash stays in the
    // name, as in a/b\c. Without a slash the last backslash counts.
    for (const auto& [path, name] : std::vector<std::pair<const char*, const char*>> {
             { "/usr/bin/lexscan", "lexscan" }, { "\\flashdisk\\program\\Wordbook.exe", "Wordbook.exe" },
             { "a/b\\c", "b\\c" }, { "plain", "plain" } }) {
        // Output adds up in the console, so it is emptied before each name is read from its start.
        console.out.clear();
        engine.LexPrintUsage(path);
        EXPECT_EQ(Out().substr(0, Out().find(' ')), name) << path;
    }
}

TEST_F(Front, AnUnknownOptionIsNamed)
{
    EXPECT_EQ(Lex({ "-1x" }), "-1x:オプション指定が間違っています\n");
    EXPECT_EQ(Lex({ "-" }), "-:オプション指定が間違っています\n");
}

TEST_F(Front, PromptLoopRunsEachLineOfStandardInput)
{
    // The loop gets three lines: a book number, an empty line and a listing. The empty line just
    // brings the next prompt.
    console.input = "-b2\n\n-A\n";
    // The loop runs where -- stands, so -L5 and the second -A are handled only after standard
    // input has ended.
    const std::string out = Lex({ "--", "-L5", "-A" });
    EXPECT_EQ(out.rfind("\nLEXSCAN> ", 0), 0u);
    std::size_t prompts = 0;
    for (std::size_t at = 0; (at = out.find("LEXSCAN> ", at)) != std::string::npos; ++at)
        ++prompts;
    EXPECT_EQ(prompts, 4u) << "one before each of the three lines and one at the end";
    // Book 2 was set by an earlier line of the loop, so settings last from one line to the next.
    EXPECT_NE(out.find("-B/CDBOOK  = 2\n-K:"), std::string::npos) << "the -A of the loop";
    EXPECT_NE(out.rfind("-L/CDLINES = 5"), std::string::npos) << "the arguments go on after the loop";
}

TEST_F(Front, NumbersAreTextPositionsUnlessSynonymMode)
{
    std::string text = TextFile(HexBytes("2422 1F0A 1F03"));
    // 0x1A000 is 106496. Filling the file up to there puts the appended text exactly at that
    // position.
    text.resize(106496, '\0');
    text += HexBytes("2424 1F0A 1F03");
    // Six bytes replace six, so the texts further on keep their positions. This one stands at 10,
    // which is octal 012.
    text.replace(10, 6, HexBytes("2426 1F0A 1F03"));
    WriteDeviceFile("\\temp\\book", text);
    EXPECT_EQ(Lex({ "-N\\temp\\book", "0x1A000" }), "い\n\n<次項目:106502>\n\n");
    EXPECT_EQ(Lex({ "-N\\temp\\book", "012" }), "う\n\n<次項目:16>\n\n");
    EXPECT_EQ(Lex({ "-N\\temp\\book", "2048" }), "あ\n\n<次項目:2054>\n\n");

    const std::string jiten = InstallDictionary("jiten");
    // With -I the same kind of argument is a word to look up, and the entry found has its digits
    // in full width.
    EXPECT_EQ(Lex({ "-D" + jiten, "-I", "2024" }).rfind("２０２４年\n", 0), 0u)
        << "searched in the synonym index";
}

TEST_F(Front, ConfigurationComesFromTheEnvironmentKey)
{
    const std::string jiten = InstallDictionary("jiten");
    SetEnvironment("CDDRIVE", jiten);
    // Numbers from the environment may be hexadecimal too, and 0x2 shows as 2 lines.
    SetEnvironment("CDLINES", "0x2");
    // A CDKEY of -2 chooses the backward search, as the -R line of the listing shows below.
    SetEnvironment("CDKEY", "-2");
    SetEnvironment("CDBOOK", "1");
    const std::string listing = Lex({ "-A" });
    EXPECT_EQ(Setting(listing, "-D/CDDRIVE"), "-D/CDDRIVE = /SD/epwing/jiten/");
    EXPECT_EQ(Setting(listing, "-L/CDLINES"), "-L/CDLINES = 2");
    EXPECT_EQ(Setting(listing, "-R:"), "-R: 後方一致検索");
    // ち is the end of いち, so the entry is found only by a search from the end of the word.
    EXPECT_NE(Lex({ "ち" }).find("一【いち】"), std::string::npos) << "book 1, backward";
    SetEnvironment("CDDEBUG", "0x40000");
    EXPECT_EQ(Setting(Lex({ "-A" }), "-E:"), "-E: 英語モード");
    // An empty value counts as none: the listing after the loop is back at 20 lines.
    for (const char* name : { "CDDRIVE", "CDLINES", "CDKEY", "CDBOOK", "CDDEBUG" })
        SetEnvironment(name, "");
    EXPECT_EQ(Setting(Lex({ "-A" }), "-L/CDLINES"), "-L/CDLINES = 20");
}

TEST_F(Front, OutputFileIsAppendedAndAFailedOpenKeepsStandardOutput)
{
    const std::string jiten = InstallDictionary("jiten");
    Lex({ "-D" + jiten, "-O\\temp\\out.txt", "-M", "-O", "-U" });
    EXPECT_EQ(Out(), "著作権表示のテキスト\n\n<次項目:6168>\n\n");
    Lex({ "-D" + jiten, "-o\\temp\\out.txt", "-M" });
    const std::string menu = "目次\n<あい|2048>\n\n<次項目:4120>\n\n";
    // Two runs have written the menu to the same file, and the second added to it instead of
    // replacing it.
    EXPECT_EQ(Utf8(ReadDeviceFile("\\temp\\out.txt")), menu + menu);
    Lex({ "-D" + jiten, "-O\\temp\\nofolder\\x\\y.txt", "-U" });
    // A failed open is reported on the error stream with the path, and the text still comes out on
    // standard output.
    EXPECT_NE(console.err.find("\\temp\\nofolder\\x\\y.txt: "), std::string::npos) << console.err;
    EXPECT_NE(Out().find("著作権表示のテキスト"), std::string::npos);
}

TEST_F(Front, MenuOfABookWithoutOneReportsThePage)
{
    const std::string jiten = InstallDictionary("jiten");
    const std::string out = Lex({ "-D" + jiten, "-B1", "-M" });
    // Only the output up to the end of the error line is compared, its 9 characters included. If
    // the line is missing, npos + 9 wraps round to 8 and the comparison fails.
    EXPECT_EQ(out.substr(0, out.find("error 8.\n") + 9), "ページ番号が不正です(0)\nerror 8.\n");
}

TEST_F(Front, ListBooksTellsTheSizeItNeeds)
{
    const std::string jiten = Sjis(InstallDictionary("jiten"));
    // A null buffer of size 0 asks only for the size. The paths are converted first, as the entry
    // points take Shift-JIS.
    const int needed = LexListBooks(jiten.c_str(), nullptr, 0);
    std::vector<char> buffer(static_cast<std::size_t>(needed), 'x');
    EXPECT_EQ(LexListBooks(jiten.c_str(), buffer.data(), needed), needed);
    const std::string titles(buffer.data());
    // The size includes the closing zero: two titles of 80 bytes, each with a line end, make 162,
    // and 163 are needed.
    EXPECT_EQ(static_cast<int>(titles.size()) + 1, needed);
    EXPECT_EQ(Utf8(titles).substr(0, Utf8(titles).find("  ")), "小さな国語辞典");
    EXPECT_EQ(std::count(titles.begin(), titles.end(), '\n'), 2);
    EXPECT_EQ(titles.size(), 2u * 81u) << "each title keeps the blank fill of its 40 codes";

    // One byte too few must not give a shortened list: the call returns the full size again and
    // leaves the buffer all zero.
    std::vector<char> small(static_cast<std::size_t>(needed - 1), 'x');
    EXPECT_EQ(LexListBooks(jiten.c_str(), small.data(), needed - 1), needed);
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](char c) { return c == 0; }))
        << "too small: zeroed";

    std::vector<char> none(16, 'x');
    // With no catalog to read the answer is 1, the size of an empty string, and the buffer is
    // cleared.
    EXPECT_EQ(LexListBooks("\\SD\\nothing", none.data(), 16), 1);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](char c) { return c == 0; }));
    WriteDeviceFile("\\SD\\empty\\catalogs", std::string(16, '\0'));
    EXPECT_EQ(LexListBooks("\\SD\\empty", none.data(), 16), 1) << "a catalog of no books";
    const std::string tooLong(510, 'a');
    EXPECT_EQ(LexListBooks(tooLong.c_str(), none.data(), 16), 1);
}

TEST_F(Front, CheckBookAnswersWhetherAForwardIndexIsNamed)
{
    const std::string jiten = Sjis(InstallDictionary("jiten"));
    EXPECT_EQ(LexCheckBook(jiten.c_str(), 0), 1);
    // Book 1 can be searched, but only from the end of a word or by condition, so it does not
    // count.
    EXPECT_EQ(LexCheckBook(jiten.c_str(), 1), 0) << "kinds 0x71 and 0x80 only";
    EXPECT_EQ(LexCheckBook(jiten.c_str(), 2), 0) << "no such book";
    EXPECT_EQ(LexCheckBook(std::string(510, 'a').c_str(), 0), 0);
}

TEST_F(Front, SearchToFileSearchesTheWordWhateverItLooksLike)
{
    const std::string jiten = Sjis(InstallDictionary("jiten"));
    const std::string work = "\\windows\\epwingwork.dat";
    // The file is emptied before each search so that what is read back belongs to that search
    // alone.
    WriteDeviceFile(work, "");
    LexSearchToFile(jiten.c_str(), 0, work.c_str(), Sjis("恋").c_str());
    EXPECT_EQ(Utf8(ReadDeviceFile(work)).rfind("恋【こい】\n特定の人を強く慕う心。\n\n<次項目:", 0), 0u)
        << Utf8(ReadDeviceFile(work));

    // As arguments of a normal run these words would open an output file, go to a text position or
    // list the settings. The three checks look for the trace each of these would leave.
    for (const std::string word : { "-O\\temp\\typed.txt", "/O\\temp\\typed.txt", "0x800", "-A" }) {
        WriteDeviceFile(work, "");
        LexSearchToFile(jiten.c_str(), 0, work.c_str(), word.c_str());
        EXPECT_FALSE(DeviceFileExists("\\temp\\typed.txt")) << word;
        EXPECT_EQ(ReadDeviceFile(work).find("-D/CDDRIVE"), std::string::npos) << word;
        EXPECT_EQ(ReadDeviceFile(work).find("<<End of data>>"), std::string::npos) << word;
    }
    // 2024 is searched, not taken as a text position.
    WriteDeviceFile(work, "");
    LexSearchToFile(jiten.c_str(), 0, work.c_str(), "2024");
    EXPECT_EQ(Utf8(ReadDeviceFile(work)).rfind("２０２４年\n", 0), 0u);

    const std::string longPath = "\\temp\\" + std::string(505, 'a');
    // This path has 511 characters. The call only has to return. The next one gets a book path of
    // 510 characters and must not create its output file.
    LexSearchToFile(jiten.c_str(), 0, longPath.c_str(), Sjis("恋").c_str());
    LexSearchToFile((std::string(510, 'a')).c_str(), 0, "\\temp\\long.txt", Sjis("恋").c_str());
    EXPECT_FALSE(DeviceFileExists("\\temp\\long.txt"));
}

} // namespace
} // namespace lextest
