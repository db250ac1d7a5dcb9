// lexbuild's sources and what its writer makes of them beyond the hand-typed fixtures.
#include "LexTestSupport.h"

#include "LexBuild.h"

#include "tivtest.h"

namespace lextest {
namespace {

using Builder = LexTest;

TEST_F(Builder, SourceErrorsNameTheirLine)
{
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        { "catalog cdrom\n", "line 1: catalog epwing|eb|encyclopedia" },
        { "catalog eb\n\nkey a\n", "line 3: no entry yet" },
        { "book A t\nindex 9G\n", "line 2: index KIND [plain|group] [per-page N]" },
        { "book A t\nfont 16 16 A121\nglyph\n#\n", "a glyph cut short" },
        { "book A t\nlemma x\n", "line 2: unknown statement: lemma" },
    };
    for (const Case& c : cases) {
        lexbuild::Source source;
        std::string error;
        EXPECT_FALSE(lexbuild::ParseSource(c.source, source, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
    lexbuild::Source source;
    std::string error;
    // An unknown reference gets through parsing and is reported by the writer, so the parse has to
    // succeed here for the write to be tested.
    ASSERT_TRUE(lexbuild::ParseSource("book A t\nentry\nkey x\ntext {ref nowhere}x{/ref}\n", source, error));
    EXPECT_FALSE(lexbuild::WriteDictionary(source, HostPath("\\temp\\bad"), nullptr, error));
    EXPECT_EQ(error, "a reference to no entry: nowhere");
    // The same source and error objects are used again, so the reference error from before must
    // not come back in place of the markup error.
    ASSERT_TRUE(lexbuild::ParseSource("book A t\nentry\nkey x\ntext {frame}\n", source, error));
    EXPECT_FALSE(lexbuild::WriteDictionary(source, HostPath("\\temp\\bad"), nullptr, error));
    EXPECT_EQ(error, "unknown markup {frame}");
}

TEST_F(Builder, EnglishBooks)
{
    const std::string english = InstallDictionary("english");
    EXPECT_EQ(Lex({ "-D" + english, "-E", "-C" }), "-B0 ; English Words : ENG\n")
        << "a title without blank fill";
    // rfind with position 0 tests whether the output starts with the text. The entry is found
    // although the word is given in capitals.
    EXPECT_EQ(Lex({ "-D" + english, "-E", "CAT" }).rfind("cat, a small animal\nsee <→dog|", 0), 0u) << Out();
    EXPECT_NE(Out().find("<項目一覧>\ncats\n"), std::string::npos);
    // A backward search matches word endings, so "og" has to list "dog" first.
    EXPECT_EQ(Lex({ "-D" + english, "-E", "-R", "og" }).rfind("<項目一覧>\ndog\n", 0), 0u) << Out();
}

TEST_F(Builder, SplitVolumeWithItsFileTable)
{
    const std::string jiten = InstallDictionary("jiten");
    const std::string table = tiv::test::ReadHostFile(HostPath(jiten + "\\FILE.TBL"));
    // The builder's table opens with a # line, which cdfiletable skips, and its start pages 0 and
    // 2 are in the ascending order that TableSeek relies on.
    EXPECT_EQ(table.rfind("# SECOND: start page, file\n0 SECOND/DATA/PART0\n2 SECOND/DATA/PART1\n", 0), 0u)
        << table;
    // The table is read above as FILE.TBL and passed here in lower case, so the search also
    // depends on the name being found regardless of case.
    EXPECT_NE(
        Lex({ "-D" + jiten, "-F" + jiten + "\\file.tbl", "-R", "ち" }).find("一【いち】"), std::string::npos);
    EXPECT_NE(Out().find("<項目一覧>"), std::string::npos);
}

} // namespace
} // namespace lextest
