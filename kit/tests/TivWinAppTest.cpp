/*
 * Checks how a start-up command line is taken apart, with the shell window's handle after the last
 * blank and the argument before it, and how the start of a text is read as a 32-bit number when it
 * holds junk, overflows or is null.
 */
#include <gtest/gtest.h>

#include "TivWinApp.h"

TEST(CommandLine, SplitAtLastBlank)
{
    struct Row {
        const char16_t* line;
        const char16_t* argument;
        std::intptr_t shell;
        // Read from the text before the last blank, so a lone "123456" gives 0 here. A -1 also
        // empties the argument and leaves the shell at 0, as "-1abc 9" shows.
        int leading;
    } rows[] = {
        { u"", u"", 0, 0 },
        { u"\\flashdisk\\a.url 123456", u"\\flashdisk\\a.url", 123456, 0 },
        { u"123456", u"", 123456, 0 },
        { u"-1 0", u"", 0, -1 },
        { u"-1", u"", -1, 0 }, // no blank: -1 is the shell handle, a harmless unknown target
        { u"file.txt ", u"file.txt", 0, 0 },
        { u"file.txt    42", u"file.txt", 42, 0 },
        { u"\\SD\\my book.bes 77", u"\\SD\\my book.bes", 77, 0 },
        { u"12abc 9", u"12abc", 9, 12 },
        { u"-1abc 9", u"", 0, -1 },
        { u"a\t\r\n 5", u"a", 5, 0 },
    };
    for (const auto& r : rows) {
        AppCommandLine c = SplitCommandLine(r.line);
        EXPECT_EQ(c.argument, r.argument) << CStringToMb(r.line, CP_UTF8);
        EXPECT_EQ(HwndToId(c.shellWnd), r.shell) << CStringToMb(r.line, CP_UTF8);
        EXPECT_EQ(c.leadingNumber, r.leading) << CStringToMb(r.line, CP_UTF8);
    }
}

TEST(CommandLine, NumbersReadLikeStrtol)
{
    EXPECT_EQ(WideStrToLong(u"  -42x"), -42);
    EXPECT_EQ(WideStrToLong(u"+7"), 7);
    EXPECT_EQ(WideStrToLong(u"x1"), 0);
    EXPECT_EQ(WideStrToLong(u"99999999999999999999999"), INT32_MAX);
    EXPECT_EQ(WideStrToLong(u"-99999999999999999999999"), INT32_MIN);
    EXPECT_EQ(WideStrToLong(nullptr), 0);
}
