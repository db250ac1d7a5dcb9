/*
 * Checks the key that ReadLoginAnswer returns for a table of raw answers.
 */
#include "LoginAnswer.h"

#include <gtest/gtest.h>


namespace {

TEST(LoginAnswer, KeyWithoutMarkupAndBlanks)
{
    // The last row gives its length, 5, so that the zero byte and the "cd" behind it reach the
    // reader.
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

} // namespace
