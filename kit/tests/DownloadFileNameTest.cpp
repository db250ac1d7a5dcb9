/*
 * Checks that MakePlainFileName cuts an offered name down to a bare file name. Folders, a drive
 * prefix, control characters and leading dots or blanks go, and a name with nothing left, such as
 * "dir/" or "..", becomes empty.
 */
#include <gtest/gtest.h>

#include "DownloadFileName.h"

TEST(DownloadFileName, KeepsOnlyAPlainName)
{
    // The control-character case is split into two literals because a hex escape takes in the hex
    // digits after it, and "b" is one.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"book.zip", u"book.zip" },
        { u"my book.zip", u"my book.zip" },
        { u"../../etc/passwd", u"passwd" },
        { u"\\flashdisk\\program\\Pagewalk.exe", u"Pagewalk.exe" },
        { u"C:evil.txt", u"evil.txt" },
        { u"..hidden", u"hidden" },
        { u"a\x0001"
          u"b\x007F.txt",
            u"ab.txt" },
        { u"dir/", u"" },
        { u"..", u"" },
        { u" . name.txt ", u"name.txt" },
        { u"点字の本.zip", u"点字の本.zip" },
        { u"", u"" },
    };
    for (const auto& [offered, plain] : cases)
        EXPECT_EQ(MakePlainFileName(CString(offered)), CString(plain)) << CString(offered);
}
