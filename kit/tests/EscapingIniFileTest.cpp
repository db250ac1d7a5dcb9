/*
 * Checks an ini file class that stores values with special characters written as "#" escapes. The
 * tests cover the escaping alone, then values written by one object and read by another, the
 * lookup rules, where new lines go, and files that are missing or cannot be made. WriteRaw and
 * ReadRaw go around the class, so the tests can set up and compare the exact bytes on the device.
 */
#include "EscapingIniFile.h"

#include <gtest/gtest.h>

#include <string>

#include "winfile.h"

namespace {

// A failed ASSERT leaves only this helper, not the test that called it, which then runs on with
// the file as it was.
void WriteRaw(const char16_t* devicePath, const std::string& text)
{
    ASSERT_TRUE(ReplaceDeviceFile(devicePath, text));
}

std::string ReadRaw(const char16_t* devicePath)
{
    // The result of the read is dropped, so a caller cannot tell from this text alone whether the
    // file exists.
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
    // An escape is "#", four hex digits of the UTF-16 unit and ";". The colon is unit 003a and the
    // blank 0020, so "x:\a b" is stored as "x#003a;\a#0020;b". Letters, digits and "+-.\" stay,
    // but the underscore is escaped.
    const Case cases[] = {
        { u"x:\\a b", u"x#003a;\\a#0020;b" },
        { u"a=b#c", u"a#003d;b#0023;c" },
        { u"+-.\\Az09", u"+-.\\Az09" },
        { u"あ_", u"#3042;#005f;" },
        { u"\U0001F600", u"#d83d;#de00;" }, // a character outside the basic plane, unit by unit
        { u"", u"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeIniValue(CString(c.value)).str(), c.escaped);
        EXPECT_EQ(UnescapeIniValue(CString(c.escaped)).str(), c.value);
    }
    // The older blank form, an upper-case escape, and a "#" that begins no escape stays as it is.
    EXPECT_EQ(UnescapeIniValue(u"a#sp;b").str(), u"a b");
    EXPECT_EQ(UnescapeIniValue(u"#0041;#004A;").str(), u"AJ");
    // None of these is a whole escape: "zz12" is not hex, "#12" has no semicolon, "#41;" has two
    // digits instead of four, and the last "#" stands alone.
    EXPECT_EQ(UnescapeIniValue(u"#zz12;#12").str(), u"#zz12;#12");
    EXPECT_EQ(UnescapeIniValue(u"#41;x#").str(), u"#41;x#");
}

TEST(EscapingIniFile, SurvivesSaveAndLoad)
{
    CreateDirectoryW(u"\\flashdisk\\radio", nullptr);
    const char16_t* path = u"\\flashdisk\\radio\\test.ini";
    {
        // This object is gone before the next one opens the file, so the values read below must
        // come from the file and not from memory.
        CEscapedIniFile ini(path);
        ASSERT_TRUE(ini.IsLoaded());
        EXPECT_EQ(ini.WriteString(u"Main", u"Title", u"ラジオ = 1 # x", 0), 0);
        EXPECT_EQ(ini.WriteValue(u"Main", u"Folder", u"\\flashdisk\\download"), 0);
    }
    EXPECT_EQ(ReadRaw(path),
        "[Main]\nTitle=#30e9;#30b8;#30aa;#0020;#003d;#0020;1#0020;#0023;#0020;x\n"
        "Folder=\\flashdisk\\download\n");
    CEscapedIniFile ini(path);
    EXPECT_EQ(ini.GetString(u"Main", u"Title", u"").str(), u"ラジオ = 1 # x");
    EXPECT_EQ(ini.GetString(u"Main", u"Folder", u"").str(), u"\\flashdisk\\download");
    radio::CIniFile sameClass(path);
    EXPECT_EQ(sameClass.GetString(u"Main", u"Title", u"").str(), u"ラジオ = 1 # x");
}

TEST(EscapingIniFile, ALongJapaneseValueReadsBackWhole)
{
    // 50 characters are 300 bytes of escapes: more than one 255-byte piece of a line.
    const char16_t* path = u"\\flashdisk\\long.ini";
    std::u16string value;
    // The 50 characters are all different, so a piece that is lost or out of order changes the
    // value.
    for (int i = 0; i < 50; ++i)
        value += static_cast<char16_t>(u'あ' + i % 80);
    {
        CEscapedIniFile ini(path);
        ASSERT_EQ(ini.WriteValue(u"S", u"NAME", CString(value)), 0);
        ASSERT_EQ(ini.WriteValue(u"S", u"NEXT", u"1"), 0);
    }
    CEscapedIniFile ini(path);
    EXPECT_EQ(ini.GetString(u"S", u"NAME", u"").str(), value);
    EXPECT_EQ(ini.GetInt(u"S", u"NEXT", 0), 1);
    // The three lines are the header, NAME and NEXT. A long value split into pieces at load would
    // give more.
    EXPECT_EQ(ini.Lines().GetSize(), 3);
}

TEST(EscapingIniFile, LookupRules)
{
    const char16_t* path = u"\\flashdisk\\look.ini";
    WriteRaw(path, "[A]\nn=12abc\nw = a b\ns=a#sp;b\ne=__error__\n[B]\nk=1\nm=abc\n[C]#note\nc=1\n[D]\n");
    CEscapedIniFile ini(path);
    EXPECT_EQ(ini.GetInt(u"A", u"n", 7), 12);
    // Text without a leading number counts as 0. The default is given only when the key is missing
    // or holds the value that stands for missing.
    EXPECT_EQ(ini.GetInt(u"B", u"m", 7), 0);
    EXPECT_EQ(ini.GetInt(u"A", u"missing", 7), 7);
    EXPECT_EQ(ini.GetInt(u"A", u"e", 7), 7) << "the value standing for a missing key";
    EXPECT_EQ(ini.GetString(u"A", u"w", u"").str(), u"ab"); // blanks written by hand are lost at load
    // This blank survives where the one above does not, because the escape is decoded only after
    // the plain blanks have been dropped.
    EXPECT_EQ(ini.GetString(u"A", u"s", u"").str(), u"a b");
    EXPECT_EQ(ini.GetString(u"A", u"k", u"def").str(), u"def"); // only in [B]
    EXPECT_EQ(ini.GetString(u"D", u"k", u"def").str(), u"def");
    EXPECT_EQ(ini.GetString(u"a", u"n", u"def").str(), u"def"); // case-sensitive section
    EXPECT_EQ(ini.GetString(u"A", u"N", u"def").str(), u"def"); // and key
    EXPECT_EQ(ini.GetString(u"C", u"c", u"def").str(), u"def") << "a header with a comment is no header";
}

TEST(EscapingIniFile, NewKeysGoBeforeTheNextSection)
{
    const char16_t* path = u"\\flashdisk\\insert.ini";
    WriteRaw(path, "[A]\nk=1\n\n[B]\nk=2\n");
    CEscapedIniFile ini(path);
    // The new key goes directly above the "[B]" line, so it lands after the blank line that ends
    // section A. Section C does not exist yet and is added at the end of the file with its key.
    ASSERT_EQ(ini.WriteValue(u"A", u"NEW", u"x y"), 0);
    ASSERT_EQ(ini.WriteValue(u"C", u"K", u"3"), 0);
    ini.SetLine(u"B", u"RAW", u"#0041;");
    EXPECT_EQ(ReadRaw(path), "[A]\nk=1\n\nNEW=x#0020;y\n[B]\nk=2\n[C]\nK=3\n") << "SetLine writes nothing";
    EXPECT_EQ(ini.GetString(u"B", u"RAW", u"").str(), u"A") << "set unescaped, read decoded";
}

TEST(EscapingIniFile, AMissingFileIsMadeEmpty)
{
    const char16_t* path = u"\\flashdisk\\new.ini";
    {
        CEscapedIniFile ini(path);
        EXPECT_TRUE(ini.IsLoaded());
        EXPECT_EQ(ini.GetString(u"S", u"K", u"d").str(), u"d");
    }
    // ReadRaw would not show a missing file, so its existence is checked apart from its being
    // empty.
    EXPECT_EQ(GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_EQ(ReadRaw(path), "");
    CEscapedIniFile ini(path);
    ASSERT_EQ(ini.WriteValue(u"S", u"K", u"v"), 0);
    EXPECT_EQ(ReadRaw(path), "[S]\nK=v\n");
}

TEST(EscapingIniFile, UnloadedFileRefusesWrites)
{
    // The parent folder does not exist, so the file cannot be made as in the test above. Writes
    // then return -1 instead of 0, and reads give the caller's default.
    CEscapedIniFile ini(u"\\flashdisk\\no such folder\\x.ini");
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(ini.WriteValue(u"A", u"k", u"v"), -1);
    EXPECT_EQ(ini.WriteString(u"A", u"k", u"v", 1), -1);
    EXPECT_EQ(ini.GetString(u"A", u"k", u"d").str(), u"d");
    EXPECT_EQ(ini.GetInt(u"A", u"k", 3), 3);
}

} // namespace
