/*
 * Checks that FormEncode keeps letters, digits and "-_.*", turns a blank into "+" and
 * percent-encodes other characters as Shift-JIS bytes.
 */
#include "FormEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(FormEncoding, LettersAndDigitsStayEverythingElseIsEncoded)
{
    EXPECT_EQ(FormEncode(u"abcXYZ019").str(), u"abcXYZ019");
    EXPECT_EQ(FormEncode(u"p&ss=+1 %").str(), u"p%26ss%3D%2B1+%25");
    EXPECT_EQ(FormEncode(u"a-b_c.d*").str(), u"a-b_c.d*");
    EXPECT_EQ(FormEncode(u"茶").str(), u"%92%83"); // Shift-JIS bytes
}

} // namespace
