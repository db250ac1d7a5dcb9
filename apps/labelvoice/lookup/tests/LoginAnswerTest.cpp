#include "LoginAnswer.h"

#include <gtest/gtest.h>

#include "FormEncoding.h"

namespace {

TEST(LoginAnswer, KeyWithoutMarkupAndBlanks)
{
    const struct {
        std::string bytes;
        const char16_t* key;
    } cases[] = {
        { "<accesskey>  K7f3a\r\n</accesskey>\n", u"K7f3a" },
        { "K7f3a", u"K7f3a" },
        { "<?xml version=\"1.0\"?><error> <message/> </error>\r\n", u"" },
        { " \r\n\t", u"" },
        { "", u"" },
        { ">x<y", u"x" },
        { std::string("ab\0cd", 5), u"ab" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelvoice::ReadLoginAnswer(c.bytes).str(), std::u16string(c.key)) << c.bytes;
}

TEST(FormEncoding, LettersAndDigitsStayEverythingElseIsEncoded)
{
    EXPECT_EQ(labelvoice::FormEncode(u"abcXYZ019").str(), u"abcXYZ019");
    EXPECT_EQ(labelvoice::FormEncode(u"p&ss=+1 %").str(), u"p%26ss%3D%2B1+%25");
    EXPECT_EQ(labelvoice::FormEncode(u"a-b_c.d*").str(), u"a-b_c.d*");
    EXPECT_EQ(labelvoice::FormEncode(u"茶").str(), u"%92%83"); // Shift-JIS bytes
}

} // namespace
