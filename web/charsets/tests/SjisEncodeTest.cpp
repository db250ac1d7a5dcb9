// UTF-16 to Shift-JIS by table against the platform's code page 932 conversion it stands in
// for: every UTF-16 value on its own, surrogates, and text where the two meet.
#include "JapaneseCharsets.h"

#include "codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16ToShiftJis, GivesThePlatformsBytesForEveryValue)
{
    int differences = 0;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const std::u16string one(1, static_cast<char16_t>(unit));
        const std::string expected = WideToMb(one, 932);
        const std::string got = Utf16ToShiftJis(one);
        if (got != expected && ++differences <= 10)
            ADD_FAILURE() << std::hex << "U+" << unit << ": " << got.size() << " bytes, expected "
                          << expected.size();
    }
    EXPECT_EQ(differences, 0);
}

TEST(Utf16ToShiftJis, SurrogatesAndMixedText)
{
    const std::u16string cases[] = {
        u"a\U0001F600b", // a pair: one "?"
        u"\xD800x", // lone high surrogate
        u"x\xDC00y", // lone low surrogate
        u"x\xD800", // high surrogate at the end
        u"\xDC00\xD800\xDC00",
        u"日本語\u00A0text\u00E9ｶﾅ～\u301C\\",
        u"",
    };
    for (const std::u16string& text : cases)
        EXPECT_EQ(Utf16ToShiftJis(text), WideToMb(text, 932)) << WideToMb(text, CP_UTF8);
}

} // namespace
