#include <gtest/gtest.h>

#include "DicSettings.h"
#include "tivtest.h"

using sample::DicSettings;
using sample::FormatDicSettings;
using sample::ParseDicSettings;

namespace {

struct Row {
    const char* text;
    const char16_t* folder;
    int dictionaryNumber;
    int ueb; // -1: no "u=" line
};

TEST(DicSettings, ReadsTheFileAsTheProgramHasAlwaysReadIt)
{
    const Row rows[] = {
        { "// taclex ver1.0 velmora-guild\np=\\flashdisk\\taclex\\\nd=1\nu=f\n", u"\\flashdisk\\taclex\\", 1,
            0 },
        { "// taclex ver1.0 velmora-guild\n", u"", 1, -1 },
        { "u=T\n", u"", 1, 0 }, // only a lower-case t means UEB
        { "u=t", u"", 1, 1 },
        { "p=\nd=7\n", u"", 7, -1 },
        { "  d=3\n", u"", 3, -1 }, // a key after other bytes
        { "x/d=3\n", u"", 1, -1 }, // but not after a slash
        { "d=0\n", u"", 1, -1 },
        { "d=\n", u"", 1, -1 },
        { "d=-2\n", u"", 1, -1 },
        { "d=12x\n", u"", 12, -1 },
        { "d=4\nd=0\n", u"", 4, -1 }, // a later bad value leaves the number
        { "d=99999999999999999999\n", u"", 2147483647, -1 },
        { "p=\\SD\\dic\\ d=5\n", u"\\SD\\dic\\ d=5", 1, -1 }, // the folder takes the whole line
        { "xu=t\np=\\a", u"\\a", 1, 1 },
    };
    for (const Row& r : rows) {
        DicSettings s = ParseDicSettings(r.text);
        EXPECT_EQ(s.folder, CString(r.folder)) << r.text;
        EXPECT_EQ(s.dictionaryNumber, r.dictionaryNumber) << r.text;
        EXPECT_EQ(s.ueb.has_value() ? int(*s.ueb) : -1, r.ueb) << r.text;
    }
}

TEST(DicSettings, WritesTheFourLinesAndReadsThemBack)
{
    EXPECT_EQ(FormatDicSettings(u"\\flashdisk\\taclex\\", 1, false),
        "// taclex ver1.0 velmora-guild\np=\\flashdisk\\taclex\\\nd=1\nu=f\n");
    // A Japanese folder is stored in the system code page and comes back whole; so does a
    // folder longer than the old 99-byte pieces.
    const CString folders[] = { u"\\SD\\辞書フォルダ\\", CString(std::u16string(150, u'x')) };
    for (const CString& folder : folders) {
        DicSettings s = ParseDicSettings(FormatDicSettings(folder, 23, true));
        EXPECT_EQ(s.folder, folder);
        EXPECT_EQ(s.dictionaryNumber, 23);
        EXPECT_EQ(s.ueb, std::optional<bool>(true));
    }
    EXPECT_NE(
        FormatDicSettings(u"\\SD\\辞書\\", 2, false).find("p=\\SD\\\x8e\xab\x8f\x91\\\n"), std::string::npos);
}

} // namespace
