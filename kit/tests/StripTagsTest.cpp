/*
 * Checks StripTags on pairs and on stray brackets: a tag goes with its brackets, a stray > takes
 * the text before it, and a stray < the text after it.
 */
#include "StripTags.h"

#include <gtest/gtest.h>

namespace {

TEST(StripTags, CutsTagsAndStrayBrackets)
{
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        { u"a<b>c", u"ac" },
        { u">x<y", u"x" },
        { u"<abc", u"" },
        { u"<key> 12ab </key>\r\n", u" 12ab \r\n" },
        { u"plain", u"plain" },
        { u"a>b>c", u"c" },
        { u"<<a>>b", u"b" },
        { u"", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripTags(CString(c.in)).str(), std::u16string(c.out)) << CString(c.in).str().size();
}

} // namespace
