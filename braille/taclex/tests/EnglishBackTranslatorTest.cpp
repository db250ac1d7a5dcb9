// Backward translation of typed contracted braille: hand-written rows, and liblouis as an oracle
// on the whole-word and prefix tables.
#include "EnglishBackTranslator.h"
#include "BackTranslationTables.h"
#include "TestData.h"

#include "tivlouis.h"
#include "tivtest.h"

#include <gtest/gtest.h>

namespace taclex {
namespace {

using test::Wide;
using tiv::test::Utf8;

// Each row holds the typed braille and the print expected for it.
TEST(EnglishBackTranslator, TableOfWords)
{
    const EnglishBackTranslator translator;
    EXPECT_EQ(translator.Translate(CString()), CString());
    for (const auto& row : test::ReadRows("back_translation.tsv"))
        EXPECT_EQ(Utf8(translator.Translate(CString(Wide(row[0]))).str()), row[1]) << row[0];
}

// AddWordPairs adds to the list it is given, so after six calls one chain holds the pairs of all
// six lists. The unique_ptr keeps the chain alive while a plain pointer walks it.
TEST(EnglishBackTranslator, PairLists)
{
    int pairs = 0;
    std::unique_ptr<BackWordPair> whole;
    for (int list = 0; list < 6; ++list)
        EnglishBackTranslator::AddWordPairs(
            whole, CString(kBackWholeBraille[list]), CString(kBackWholePrint[list]));
    for (const BackWordPair* p = whole.get(); p; p = p->next.get())
        ++pairs;
    EXPECT_EQ(pairs, 138);
    std::unique_ptr<BackWordPair> prefixes;
    EnglishBackTranslator::AddWordPairs(prefixes, CString(kBackPrefixBraille), CString(kBackPrefixPrint));
    pairs = 0;
    for (const BackWordPair* p = prefixes.get(); p; p = p->next.get())
        ++pairs;
    EXPECT_EQ(pairs, 33);
    // A text without its closing blank loses its last word.
    std::unique_ptr<BackWordPair> cut;
    // "B" has no blank after it and is dropped, although its print "y" is complete, so A is the
    // only pair. Its print "x" comes back as "X". MatchPrefix accepts AB because it begins with A,
    // while MatchWhole needs the entire word.
    EnglishBackTranslator::AddWordPairs(cut, CString(u" A B"), CString(u" x y "));
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->next);
    EXPECT_EQ(cut->MatchWhole(CString(u"A")), CString(u"X"));
    EXPECT_EQ(cut->MatchPrefix(CString(u"AB")), CString(u"X"));
    EXPECT_EQ(cut->MatchWhole(CString(u"AB")), CString());
}

// The text must begin with a blank, which is why the search starts at 1. A word counts only when a
// blank follows it: " A B " gives A and B, but " A B" gives A alone.
std::vector<std::u16string> Words(std::u16string_view text)
{
    std::vector<std::u16string> words;
    for (std::size_t at = 1, blank; (blank = text.find(u' ', at)) != std::u16string_view::npos;
         at = blank + 1)
        words.emplace_back(text.substr(at, blank - at));
    return words;
}

// Applied to the translator's own result only; the liblouis output is compared as it comes.
std::string WithoutColons(std::string text)
{
    std::erase(text, ':');
    return text;
}

TEST(EnglishBackTranslator, AgreesWithLiblouis)
{
    std::vector<std::u16string> words;
    for (const auto& list : kBackWholeBraille)
        for (auto& word : Words(list))
            words.push_back(word);
    // The same total as in PairLists, so this splitting and AddWordPairs agree on the words.
    ASSERT_EQ(words.size(), 138u);
    for (auto& word : Words(kBackPrefixBraille))
        if (word != u"BOYFR" && word != u"GIRLFR") words.push_back(word);
    for (const char16_t* word : { u"!", u"0", u"BRL", u"6!", u"0!", u"96DAY", u"R1D", u"-MON", u"3C]N",
             u"LA4]", u"4C]N", u"A#", u"\"D", u"GD;S", u"ST", u"S" })
        words.push_back(word);
    // One line goes out for each word, and result i is taken as the answer to word i. The sizes
    // must therefore match before the loop indexes both lists.
    std::vector<std::string> lines;
    for (const auto& word : words)
        lines.push_back(Utf8(word));
    const std::vector<std::string> louis
        = tiv::test::LouTranslate("--backward en-us-brf.dis,en-us-g2.ctb", lines);
    ASSERT_EQ(louis.size(), words.size()) << "lou_translate did not run";
    const EnglishBackTranslator translator;
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(WithoutColons(Utf8(translator.Translate(CString(words[i])).str())), louis[i])
            << Utf8(words[i]);
}

} // namespace
} // namespace taclex
