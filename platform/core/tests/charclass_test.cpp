// The character classes: GetStringTypeExW's width flags, lead bytes, and the letter and digit
// classes whatever the process's locale is.
#include "tivwctype.h"
#include "windows.h"
#include "winnls.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

// Classifies a single character. The count of 1 means no terminator is needed after c, and a
// failed call is reported here while the rows that follow still run.
WORD Type3(char16_t c)
{
    WORD type = 0;
    EXPECT_TRUE(GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE3, &c, 1, &type));
    return type;
}

// The rows sit on the edges of the half-width ranges: U+FF61 to U+FF9F is half-width, while its
// neighbours U+FF60 and U+FFA0 are full-width. Outside ASCII and that block the rows expect
// full-width, even for é and a lone surrogate.
TEST(CharClass, WidthFlagsOfTheThirdTypeSet)
{
    struct Row {
        char16_t c;
        WORD type;
    } rows[] = {
        { u'\r', C3_HALFWIDTH },
        { u' ', C3_HALFWIDTH },
        { u'a', C3_HALFWIDTH },
        { u'~', C3_HALFWIDTH },
        { u'\x7f', C3_HALFWIDTH },
        { u'\xff61', C3_HALFWIDTH },
        { u'ｶ', C3_HALFWIDTH },
        { u'\xff9f', C3_HALFWIDTH },
        { u'\xff60', C3_FULLWIDTH },
        { u'\xffa0', C3_FULLWIDTH },
        { u'ａ', C3_FULLWIDTH },
        { u'あ', C3_FULLWIDTH },
        { u'\x3000', C3_FULLWIDTH },
        { u'○', C3_FULLWIDTH },
        { u'é', C3_FULLWIDTH },
        { u'\xd800', C3_FULLWIDTH },
    };
    for (const Row& row : rows)
        EXPECT_EQ(Type3(row.c), row.type) << std::hex << static_cast<unsigned>(row.c);
}

TEST(CharClass, StringsCountsAndErrors)
{
    const char16_t text[] = u"aｱ漢";
    // Filled with 0xFFFF so that an entry the call did not write stands out. A count of -1
    // includes the terminator, so three characters fill four entries.
    WORD types[4] = { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
    ASSERT_TRUE(GetStringTypeExW(LOCALE_USER_DEFAULT, CT_CTYPE3, text, -1, types));
    EXPECT_EQ(types[0], C3_HALFWIDTH);
    EXPECT_EQ(types[1], C3_HALFWIDTH);
    EXPECT_EQ(types[2], C3_FULLWIDTH);
    EXPECT_EQ(types[3], C3_HALFWIDTH) << "the terminating zero";

    WORD one[2] = { 0xFFFF, 0xFFFF };
    ASSERT_TRUE(GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE3, text + 2, 1, one));
    EXPECT_EQ(one[1], 0xFFFF) << "nothing past the count";

    // The character set type is refused with its own error even though the other arguments are
    // good. The calls after it each break one argument: null text, a count of zero, a null result.
    EXPECT_FALSE(GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE1, text, 1, one));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_FALSE(GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE3, nullptr, 1, one));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE3, text, 0, one));
    EXPECT_FALSE(GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE3, text, 1, nullptr));
}

TEST(CharClass, LeadBytesOfShiftJis)
{
    // Lead bytes form two ranges, and the gap between them holds the half-width katakana, which
    // are single bytes: 0xB1 alone is ｱ. The counter is an int because a BYTE could never reach
    // 256 and end the loop.
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)) != 0, lead) << b;
    }
}

// The classes stay those of C.UTF-8 whichever locale the process has set.
TEST(CharClass, LettersAndDigitsWhateverTheLocale)
{
    // Only ASCII digits count as digits here: the full-width １ is expected to be a letter. Both
    // middle dots, half-width and full-width, are neither.
    struct Row {
        char16_t c;
        bool alpha;
        bool digit;
    } rows[] = {
        { u'a', true, false },
        { u'Z', true, false },
        { u'0', false, true },
        { u'9', false, true },
        { u'あ', true, false },
        { u'ア', true, false },
        { u'ｱ', true, false },
        { u'漢', true, false },
        { u'é', true, false },
        { u'ａ', true, false },
        { u'１', true, false },
        { u'･', false, false },
        { u'・', false, false },
        { u'|', false, false },
        { u' ', false, false },
        { u'-', false, false },
        { u'\xd800', false, false },
    };
    // The C library's own classes follow LC_CTYPE, so the same rows must hold under a plain and a
    // UTF-8 locale.
    for (const char* locale : { "C", "C.UTF-8" }) {
        std::setlocale(LC_CTYPE, locale);
        for (const Row& row : rows) {
            EXPECT_EQ(iswalpha(row.c) != 0, row.alpha)
                << locale << " " << std::hex << static_cast<unsigned>(row.c);
            EXPECT_EQ(iswdigit(row.c) != 0, row.digit)
                << locale << " " << std::hex << static_cast<unsigned>(row.c);
        }
    }
    // The locale belongs to the whole process, so it goes back to the startup value for the tests
    // that run after this one.
    std::setlocale(LC_CTYPE, "C");
}

} // namespace
