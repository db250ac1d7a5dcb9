#include "EscapingIniFile.h"

#include <gtest/gtest.h>

#include <string>

#include "winfile.h"

namespace {

void WriteRaw(const char16_t* devicePath, const std::string& text)
{
    ASSERT_TRUE(ReplaceDeviceFile(devicePath, text));
}

std::string ReadRaw(const char16_t* devicePath)
{
    std::string text;
    ReadDeviceFile(devicePath, text);
    return text;
}

TEST(EscapingIniFile, EscapesAndDecodes)
{
    struct Case {
        std::u16string value;
        std::u16string escaped;
    };
    const Case cases[] = {
        { u"x:\\a b", u"x#003a;\\a#0020;b" },
        { u"a=b#c", u"a#003d;b#0023;c" },
        { u"+-.\\Az09", u"+-.\\Az09" },
        { u"あ_", u"#3042;#005f;" },
        { u"", u"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(radio::EscapeIniValue(CString(c.value)).str(), c.escaped);
        EXPECT_EQ(radio::UnescapeIniValue(CString(c.escaped)).str(), c.value);
    }
    // The older blank form, and a "#" that begins no escape stays as it is.
    EXPECT_EQ(radio::UnescapeIniValue(u"a#sp;b").str(), u"a b");
    EXPECT_EQ(radio::UnescapeIniValue(u"#zz12;#12").str(), u"#zz12;#12");
}

TEST(EscapingIniFile, SurvivesSaveAndLoad)
{
    CreateDirectoryW(u"\\flashdisk\\radio", nullptr);
    const char16_t* path = u"\\flashdisk\\radio\\test.ini";
    {
        radio::CIniFile ini(path);
        ASSERT_TRUE(ini.IsLoaded());
        EXPECT_EQ(ini.WriteString(u"Main", u"Title", u"ラジオ = 1 # x", 0), 0);
        EXPECT_EQ(ini.WriteString(u"Main", u"Folder", u"\\flashdisk\\download", 1), 0);
    }
    EXPECT_EQ(ReadRaw(path),
        "[Main]\nTitle=#30e9;#30b8;#30aa;#0020;#003d;#0020;1#0020;#0023;#0020;x\n"
        "Folder=\\flashdisk\\download\n");
    radio::CIniFile ini(path);
    EXPECT_EQ(ini.GetString(u"Main", u"Title", u"").str(), u"ラジオ = 1 # x");
    EXPECT_EQ(ini.GetString(u"Main", u"Folder", u"").str(), u"\\flashdisk\\download");
}

TEST(EscapingIniFile, LookupRules)
{
    const char16_t* path = u"\\flashdisk\\look.ini";
    WriteRaw(path, "[A]\nn=12abc\nw=a b\ns=a#sp;b\n[B]\nk=1\nm=abc\n[C]\n");
    radio::CIniFile ini(path);
    EXPECT_EQ(ini.GetInt(u"A", u"n", 7), 12);
    EXPECT_EQ(ini.GetInt(u"B", u"m", 7), 0);
    EXPECT_EQ(ini.GetInt(u"A", u"missing", 7), 7);
    EXPECT_EQ(ini.GetString(u"A", u"w", u"").str(), u"ab"); // blanks written by hand are lost at load
    EXPECT_EQ(ini.GetString(u"A", u"s", u"").str(), u"a b");
    EXPECT_EQ(ini.GetString(u"A", u"k", u"def").str(), u"def"); // only in [B]
    EXPECT_EQ(ini.GetString(u"C", u"k", u"def").str(), u"def");
    EXPECT_EQ(ini.GetString(u"a", u"n", u"def").str(), u"def"); // case-sensitive section
}

TEST(EscapingIniFile, UnloadedFileRefusesWrites)
{
    radio::CIniFile ini(u"\\flashdisk\\no such folder\\x.ini");
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(ini.WriteString(u"A", u"k", u"v", 1), -1);
    EXPECT_EQ(ini.GetString(u"A", u"k", u"d").str(), u"d");
    EXPECT_EQ(ini.GetInt(u"A", u"k", 3), 3);
}

} // namespace
