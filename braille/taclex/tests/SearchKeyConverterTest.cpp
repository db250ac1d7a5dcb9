// Search keys by dictionary kind and the display form of index-form words.
#include "SearchKeyConverter.h"
#include "IndexFormTables.h"
#include "TestData.h"

#include "tivtest.h"

#include <gtest/gtest.h>

namespace taclex {
namespace {

using test::Wide;
using tiv::test::Utf8;

TEST(SearchKeyConverter, KeysByDictionary)
{
    SearchKeyConverter converter;
    for (const auto& row : test::ReadRows("search_keys.tsv")) {
        // A row without a third column expects an empty key.
        const std::string expected = row.size() > 2 ? row[2] : "";
        EXPECT_EQ(Utf8(converter.MakeKey(std::stoi(row[0]), CString(Wide(row[1]))).str()), expected)
            << "dictionary " << row[0] << " word " << row[1];
    }
}

TEST(SearchKeyConverter, DisplayForms)
{
    for (const auto& row : test::ReadRows("display_forms.tsv")) {
        const std::string expected = row.size() > 1 ? row[1] : "";
        EXPECT_EQ(Utf8(SearchKeyConverter::DisplayForm(CString(Wide(row[0]))).str()), expected) << row[0];
    }
}

// Every key of the "@", "^" and "5" tables comes back from its index form as typed.
TEST(SearchKeyConverter, PrefixTablesRoundTrip)
{
    for (const PrefixTable& table : kPrefixTables) {
        // The tables of other prefixes are skipped; the round trip is asked for these three alone.
        if (table.prefix != u'@' && table.prefix != u'^' && table.prefix != u'5') continue;
        for (char16_t key : table.keys) {
            // What a user types is two characters, the prefix and a key of its table.
            const CString typed(std::u16string { table.prefix, key });
            const CString index = SearchKeyConverter::JapaneseIndexForm(typed);
            EXPECT_EQ(SearchKeyConverter::DisplayForm(index), typed)
                << Utf8(typed.str()) << " -> " << Utf8(index.str());
        }
    }
}

TEST(SearchKeyConverter, IndexSpansOfEntries)
{
    // A span runs from "#:/" to "#/:", and the part behind the arrow "33O" is converted: "<^/K1"
    // becomes "@*\"K", while "A" and "X " before the arrow stay. In the second case two spans
    // directly after each other are converted one by one. Without an arrow, a closing or an
    // opening code the text comes back unchanged.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"A#:/X 33O<^/K1#/: B", u"A#:/X 33O@*\"K#/: B" },
        { u"#:/33O^N#/:#:/33OK1#/:", u"#:/33O1#/:#:/33O\"K#/:" },
        { u"#:/ no arrow #/:", u"#:/ no arrow #/:" },
        { u"#:/33OK1 unclosed", u"#:/33OK1 unclosed" },
        { u"33OK1#/: no opening", u"33OK1#/: no opening" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SearchKeyConverter::ConvertIndexSpans(CString(text)), CString(expected)) << Utf8(text);
}

TEST(SearchKeyConverter, RemoveCharByLowByte)
{
    // Characters are compared by their low byte only. U+0120 has the low byte 0x20, the same as a
    // blank, and is removed with it.
    EXPECT_EQ(SearchKeyConverter::RemoveChar(CString(u"A B\u0120C"), u' '), CString(u"ABC"));
    // An empty string stays empty.
    EXPECT_EQ(SearchKeyConverter::RemoveChar(CString(u""), u' '), CString(u""));
}

} // namespace
} // namespace taclex
