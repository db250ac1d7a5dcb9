// The preparations of entry texts on table rows.
#include "EntryPreparation.h"
#include "TestData.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace taclex {
namespace {

using test::Wide;
using tiv::test::Utf8;

TEST(EntryPreparation, Table)
{
    // The first column of a row names the operation. The two note entries are wrapped in lambdas
    // because MoveHeadwordNote takes a second argument.
    const std::map<std::string, std::function<void(std::u16string&)>> operations = {
        { "note0", [](std::u16string& t) { MoveHeadwordNote(t, 0); } },
        { "note1", [](std::u16string& t) { MoveHeadwordNote(t, 1); } },
        { "distribute", DistributeHeadwordNotes },
        { "homophone", PrepareHomophoneEntry },
        { "kind4", PrepareKind4 },
        { "kind23", PrepareKind23 },
        { "kind26", PrepareKind26 },
    };
    for (const auto& row : test::ReadRows("preparations.tsv")) {
        std::u16string text = Wide(row.at(1));
        // at() throws for a name missing from the map, so a misspelled row fails the test instead
        // of being passed over. The operation changes the text in place.
        operations.at(row.at(0))(text);
        EXPECT_EQ(Utf8(text), row.at(2)) << row.at(0) << ": " << row.at(3);
    }
}

// Short and empty texts and codes at the very end read nothing outside the text.
TEST(EntryPreparation, EdgesOfTheText)
{
    // The inputs break off inside a code: an opening "#L/" without its "#/L", or an arrow "33O"
    // with nothing behind it.
    for (const std::u16string input : { u"", u"#", u",# ", u"8#", u"#:/", u"#:/ 33O ", u"#:/ 33O X", u" #*/",
             u"#L/", u"#L/#/L", u"#L/#-/#/L", u"99 ", u"8", u"0 " }) {
        for (auto prepare :
            { PrepareHomophoneEntry, PrepareKind4, PrepareKind23, PrepareKind26, DistributeHeadwordNotes }) {
            // A fresh copy for each preparation, since they change the text they are given.
            std::u16string text = input;
            prepare(text);
        }
        std::u16string text = input;
        MoveHeadwordNote(text, 0);
    }
    // The empty list item "#-/" becomes "#=/", the form by which the display later finds marks in
    // the list.
    std::u16string list = u"#L/#-/#/L";
    PrepareKind4(list);
    EXPECT_EQ(Utf8(list), "#L/ #=/#/L ") << "a blank before the mark, one after the list";
}

} // namespace
} // namespace taclex
