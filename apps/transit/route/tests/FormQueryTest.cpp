// The station checks and the query a form sends, with values in the page's charset.
#include <gtest/gtest.h>

#include "FormQuery.h"
#include "TableRows.h"

namespace {

using namespace transittest;

// charset	text	encoding; the same table is checked against Python's quote_plus.
TEST(FormQuery, ValuesAreEncodedInThePagesCharset)
{
    const auto rows = ReadRows("form_encoding.tsv", 3);
    // An empty table would let the loop pass without checking anything.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0] + " " + row[1]);
        EXPECT_EQ(Utf8(transit::EncodeFormValue(Wide(row[1]), Wide(row[0]))), row[2]);
    }
}

// form	charset	query
TEST(FormQuery, SendsWhatABrowserSendsWithTheButtonLast)
{
    const auto rows = ReadRows("queries.tsv", 3);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        const HtmlForm form = transit::ParseForm(Wide(row[0]), u"http://127.0.0.1/");
        // The -1 is no field's index, so the choice of button is left to BuildFormQuery.
        EXPECT_EQ(Utf8(transit::BuildFormQuery(form, -1, Wide(row[1]))), row[2]);
    }
}

TEST(FormQuery, AGivenButtonIsSentInsteadOfTheFirst)
{
    const HtmlForm form = transit::ParseForm(u"<form ><input type=\"submit\" name=\"a\" value=\"1\"><input "
                                             u"type=\"submit\" name=\"b\" value=\"2\"></form>",
        u"http://127.0.0.1/");
    // The index counts the form's fields from 0, so 1 is the button named "b".
    EXPECT_EQ(transit::BuildFormQuery(form, 1, u""), u"b=2");
    // There is no field 7, so the first button is sent, as if none had been given.
    EXPECT_EQ(transit::BuildFormQuery(form, 7, u""), u"a=1");
}

TEST(FormQuery, StationChecks)
{
    struct Case {
        const char16_t *from, *to, *via;
        bool same;
        int missing;
    };
    // Via counts as a repeated station when it equals either end, but empty stations never count
    // as the same. With everything empty the departure is the one reported.
    const Case cases[] = {
        { u"東京", u"東京", u"", true, 0 },
        { u"東京", u"", u"", false, transit::SearchNoArrival },
        { u"", u"", u"", false, transit::SearchNoDeparture },
        { u"東京", u"大阪", u"東京", true, 0 },
        { u"東京", u"大阪", u"大阪", true, 0 },
        { u"", u"大阪", u"", false, transit::SearchNoDeparture },
        { u"東京", u"大阪", u"", false, 0 },
    };
    for (const Case& c : cases) {
        const transit::Stations s { c.from, c.to, c.via };
        EXPECT_EQ(transit::SameStationGiven(s), c.same);
        // The missing station is checked only when no station is repeated; the 0 in the other rows
        // is not compared.
        if (!c.same) {
            EXPECT_EQ(transit::MissingStation(s), c.missing);
        }
    }
    // The last field of a name counts.
    const HtmlForm form = transit::ParseForm(
        u"<form ><input name=\"eki1\" value=\"a\"><input type=\"hidden\" name=\"eki1\" value=\"b\"></form>",
        u"");
    // The hidden field comes second and wins over the visible one, so the type of the field plays
    // no part here.
    EXPECT_EQ(transit::ReadStations(form).departure, u"b");
}

} // namespace
