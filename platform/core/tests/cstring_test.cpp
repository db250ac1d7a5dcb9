/*
 * Checks CString's printf-style Format against a table of expected texts: ordinary fields, widths
 * and precisions taken from arguments, and sizes far beyond what a field may have. Each result is
 * formatted while the table is being built, and one loop then compares them all.
 */
#include "afxstr.h"

#include "tivtest.h"
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

template <typename... Args> std::u16string Fmt(const char16_t* format, const Args&... args)
{
    CString s;
    s.Format(format, args...);
    return s.str();
}

// Builds the long expected texts: 1023 spaces and a tail of one character make a field of exactly
// 1024.
std::u16string Repeat(std::size_t n, char16_t c, std::u16string_view tail = {})
{
    return std::u16string(n, c) + std::u16string(tail);
}

TEST(CStringFormat, FieldsAsPrintf)
{
    // A negative width argument means left alignment, and a negative precision counts as none.
    // INT_MIN has no positive int counterpart, yet it must give x followed by 1023 spaces. Widths
    // too large for an int end at 1024 as well. For a number the precision sets the digits, so 7
    // gets 1023 zeros in front. A field whose argument is missing prints nothing.
    struct Row {
        const char* what;
        std::u16string got;
        std::u16string expected;
    } rows[] = {
        { "width", Fmt(u"%5d|", 42), u"   42|" },
        { "left", Fmt(u"%-5d|", 42), u"42   |" },
        { "zeros", Fmt(u"%05d", -42), u"-0042" },
        { "hex", Fmt(u"%x %X", 255, 255u), u"ff FF" },
        { "unsigned of a negative int", Fmt(u"%u", -1), u"4294967295" },
        { "long", Fmt(u"%ld", 1234567890123LL), u"1234567890123" },
        { "text", Fmt(u"[%5s][%-4s][%.2s]", u"abc", u"ab", u"abc"), u"[  abc][ab  ][ab]" },
        { "narrow text", Fmt(u"%s", "abc"), u"abc" },
        { "character", Fmt(u"%c%3c", 0x65E5, u'x'), u"日  x" },
        { "double", Fmt(u"%.3f %g", 3.14159, 0.5), u"3.142 0.5" },
        { "width argument", Fmt(u"%*d|%-*d|", 4, 7, 3, 8), u"   7|8  |" },
        { "negative width argument", Fmt(u"%*d|", -4, 7), u"7   |" },
        { "precision argument", Fmt(u"%.*s|%.*s", 2, u"abc", -1, u"abc"), u"ab|abc" },
        { "percent and missing argument", Fmt(u"100%% %d"), u"100% " },
        // Widths and precisions come from text files: they are held to 1024.
        { "wide field", Fmt(u"%2000d", 1), Repeat(1023, u' ', u"1") },
        { "width past an int", Fmt(u"%99999999999d", 1), Repeat(1023, u' ', u"1") },
        { "huge text width", Fmt(u"%300000000s", u"x"), Repeat(1023, u' ', u"x") },
        { "huge width argument", Fmt(u"%*s", INT_MAX, u"x"), Repeat(1023, u' ', u"x") },
        { "lowest width argument", Fmt(u"%*s|", INT_MIN, u"x"), Repeat(1, u'x', Repeat(1023, u' ', u"|")) },
        { "precision past an int", Fmt(u"%.99999999999s", u"abc"), u"abc" },
        { "huge precision", Fmt(u"%.300000000f", 1.0), u"1." + Repeat(1024, u'0') },
        { "huge integer precision", Fmt(u"%.5000d", 7), Repeat(1023, u'0', u"7") },
    };
    // Compared as UTF-8, with the row's label to tell which format failed.
    for (const Row& r : rows)
        EXPECT_EQ(tiv::test::Utf8(r.got), tiv::test::Utf8(r.expected)) << r.what;
}

} // namespace
