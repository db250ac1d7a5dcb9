// Every search word of the oracle source, forward and backward, against SQLite (LexOracle):
// the work file of LexSearchToFile must hold exactly the texts of the entries whose key
// equals the word's key, then the candidate list of the headings that follow.
#include "LexOracle.h"
#include "LexTestSupport.h"

#include <memory>

namespace lextest {
namespace {

constexpr int kLines = 4;
constexpr const char* kFolder = "\\SD\\epwing\\oracle";

class Oracle : public LexTest {
protected:
    void SetUp() override
    {
        LexTest::SetUp();
        std::string error;
        ASSERT_TRUE(lexbuild::ParseSource(SourceText("oracle"), source, error)) << error;
        ASSERT_TRUE(lexbuild::WriteDictionary(source, HostPath(kFolder), &places, error)) << error;
        oracle = std::make_unique<LexOracle>(source, places.at(0));
        SetEnvironment("CDLINES", std::to_string(kLines));
    }
    void TearDown() override
    {
        SetEnvironment("CDLINES", "");
        SetEnvironment("CDKEY", "");
        LexTest::TearDown();
    }

    std::string Search(const std::string& word)
    {
        const std::string work = "\\windows\\epwingwork.dat";
        WriteDeviceFile(work, "");
        LexSearchToFile(Sjis(kFolder).c_str(), 0, work.c_str(), Sjis(word).c_str());
        return Utf8(ReadDeviceFile(work));
    }

    void Check(bool backward)
    {
        SetEnvironment("CDKEY", backward ? "-2" : "");
        for (const std::string& word : source.queries) {
            const std::string expected = oracle->Expected(word, backward, kLines);
            const std::string got = Search(word);
            EXPECT_TRUE(LexOracle::Matches(got, expected))
                << word << (backward ? " (backward)" : " (forward)") << "\nexpected:\n"
                << expected << "\ngot:\n"
                << got;
        }
    }

    lexbuild::Source source;
    std::vector<lexbuild::BookPlace> places;
    std::unique_ptr<LexOracle> oracle;
};

TEST_F(Oracle, ForwardSearchesAnswerAsSqlite)
{
    Check(false);
}

TEST_F(Oracle, BackwardSearchesAnswerAsSqlite)
{
    Check(true);
}

TEST_F(Oracle, EqualKeysGoOnOverThePageEnd)
{
    // The kana index breaks its pages after three entries: こう's six entries span three pages.
    const std::string got = Search("こう");
    for (const char* text :
        { "口【こう】", "校【こう】", "高【こう】", "香【こう】", "甲【こう】", "光【こう】" })
        EXPECT_NE(got.find(std::string(text) + "\n"), std::string::npos) << text;
    EXPECT_EQ(got.find("<項目一覧>\n効果【こうか】\n高校【こうこう】\n"), got.find("<項目一覧>"));
}

} // namespace
} // namespace lextest
