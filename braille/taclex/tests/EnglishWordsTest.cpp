// The English words of a word list (Debian's wamerican) through liblouis into EBAE braille,
// then back to print by the back translator and on to UEB by the full rewrite chain. The back
// translation must give the word, the UEB rewrite what liblouis gives; the data files hold the
// words where the engine parts from that on purpose, with the engine's own result.
#include "EnglishBackTranslator.h"
#include "TestData.h"
#include "UebConverter.h"

#include "tivlouis.h"
#include "tivtest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace taclex {
namespace {

using test::Wide;
using tiv::test::Utf8;

// The list's words of small letters only (no names, no apostrophes).
std::vector<std::string> ListWords()
{
    std::ifstream in(TACLEX_ENGLISH_WORDS);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
            words.push_back(line);
    return words;
}

struct WordList {
    std::vector<std::string> words, ebae;
};

const WordList& TheWordList()
{
    static const WordList list = [] {
        WordList l;
        l.words = ListWords();
        l.ebae = tiv::test::LouTranslate("--forward en-us-brf.dis,en-us-g2.ctb", l.words);
        return l;
    }();
    return list;
}

// Each word's result against the reference, or against the data file's row for the word
// ("word, EBAE, the engine's result").
void CompareWords(const std::string& dataFile, const std::vector<std::string>& reference,
    const std::function<std::string(const std::string&)>& result)
{
    const WordList& l = TheWordList();
    ASSERT_GT(l.words.size(), 50000u) << "the word list is missing";
    ASSERT_EQ(l.ebae.size(), l.words.size()) << "lou_translate did not run";
    ASSERT_EQ(reference.size(), l.words.size()) << "lou_translate did not run";
    std::map<std::string, std::string> expected;
    for (const auto& row : test::ReadRows(dataFile))
        expected[row.at(0)] = row.at(2);
    for (std::size_t i = 0; i < l.words.size(); ++i) {
        const std::string ours = result(l.ebae[i]);
        const auto row = expected.find(l.words[i]);
        EXPECT_EQ(ours, row == expected.end() ? reference[i] : row->second)
            << "row: " << l.words[i] << "\t" << l.ebae[i] << "\t" << ours;
    }
}

TEST(EnglishWords, BackTranslationGivesTheWord)
{
    std::vector<std::string> upper = TheWordList().words;
    for (std::string& word : upper)
        for (char& ch : word)
            ch = static_cast<char>(ch - 'a' + 'A');
    const EnglishBackTranslator translator;
    CompareWords("english_back_translation.tsv", upper,
        [&](const std::string& ebae) { return Utf8(translator.Translate(CString(Wide(ebae))).str()); });
}

TEST(EnglishWords, UebRewriteAsLiblouis)
{
    const std::vector<std::string> ueb
        = tiv::test::LouTranslate("--forward en-us-brf.dis,en-ueb-g2.ctb", TheWordList().words);
    const UebConverter converter;
    CompareWords("english_ueb.tsv", ueb,
        [&](const std::string& ebae) { return Utf8(converter.ConvertRunFull(CString(Wide(ebae))).str()); });
}

} // namespace
} // namespace taclex
