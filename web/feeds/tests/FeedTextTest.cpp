#include <gtest/gtest.h>

#include "FeedText.h"
#include "tivtest.h"

TEST(StoreFeedText, CleansMarkupAndReferences)
{
    struct Row {
        const char16_t* in;
        const char16_t* out;
    } rows[] = {
        { u"&#12354;", u"あ" },
        { u"&#x3042;&#X3042;", u"ああ" },
        { u"Tom &amp; Jerry", u"Tom & Jerry" }, // a doubly escaped ampersand, once decoded by expat
        { u"a & b", u"a & b" }, // no ";" after it
        { u"AT&T; yes", u"AT yes" }, // "&T;" is a reference to nothing
        { u"AT&T rocks; yes", u"AT&T rocks; yes" }, // a blank ends the name: no reference
        { u"x&nosuch;y", u"xy" },
        { u"&#12x;&#;&#x;", u"" }, // other characters among the digits give nothing
        { u"&#0;a", u"a" },
        { u"&#x1F600;", u"\U0001F600" },
        { u"&#xD800;&#99999999999;", u"" },
        { u"<b>bold</b> text", u"bold text" },
        { u"a > b", u"a  b" }, // a ">" outside a tag vanishes
        { u"<a href=\"&amp;\">link", u"link" },
        { u"&lt;&gt;", u"<>" }, // references are replaced after tags are taken out
        { u"", u"" },
    };
    for (const Row& row : rows) {
        CString field = u"[";
        StoreFeedText(field, row.in);
        EXPECT_EQ(field, CString(u"[") + row.out) << tiv::test::Utf8(row.in);
    }
}
