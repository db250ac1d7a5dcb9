/*
 * Checks CIniFile against real files: raw bytes are written, loaded, changed through the class,
 * and the bytes on disk compared afterwards. WriteRaw and ReadRaw bypass the class, so loading and
 * saving are each checked on their own. The tests share one path, so a test sets up the file's
 * contents itself instead of relying on what an earlier one left. Two subclasses override
 * WriteNewFile to make a save fail or stop midway, and the .BAK file beside the original shows how
 * well the save recovered.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "IniFile.h"
#include "winfile.h"

namespace {

const CString kPath = u"\\flashdisk\\program\\Test.ini";

std::string Host()
{
    return DevicePathToHost(std::u16string_view(kPath.str()));
}

void WriteRaw(const std::string& text)
{
    // An output stream does not create folders, so without this the write would fail with no sign
    // of it.
    std::filesystem::create_directories(std::filesystem::path(Host()).parent_path());
    // Binary mode keeps each \r and \n as given. The temporary stream closes at the end of the
    // statement, so the bytes are in the file before a test loads it.
    std::ofstream(Host(), std::ios::binary) << text;
}

std::string ReadRaw()
{
    // A missing file reads as empty text, not as an error.
    std::ifstream in(Host(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(IniFile, LookupsAsDesigned)
{
    WriteRaw("top=1\n[A]\nkey=va lue\nnum=42abc\nempty=\nerr=__error__\n [B] \nkey=b\n[A]\nonlysecond=x\n");
    CIniFile ini(kPath);
    ASSERT_TRUE(ini.IsLoaded());
    struct Row {
        const char16_t *section, *key, *expected;
    } strings[] = {
        { u"A", u"key", u"value" }, // blanks removed at load
        { u"B", u"key", u"b" }, // section line's blanks removed too
        { u"A", u"onlysecond", u"dflt" }, // a second section of the same name is never seen
        { u"A", u"top", u"dflt" }, { u"C", u"key", u"dflt" }, { u"a", u"key", u"dflt" }, // case-sensitive
    };
    for (const auto& r : strings)
        EXPECT_EQ(ini.GetString(r.section, r.key, u"dflt"), r.expected) << CString(r.key);
    // Reading stops at the first character that is not a digit, so 42abc gives 42. An empty value
    // counts as 0; the default is kept for a missing key and for the text __error__.
    EXPECT_EQ(ini.GetInt(u"A", u"num", 5), 42);
    EXPECT_EQ(ini.GetInt(u"A", u"empty", 5), 0);
    EXPECT_EQ(ini.GetInt(u"A", u"err", 5), 5);
    EXPECT_EQ(ini.GetInt(u"A", u"missing", 5), 5);
}

TEST(IniFile, SetStringPlacesLines)
{
    WriteRaw("[A]\nx=1\n[B]\ny=2\n");
    CIniFile ini(kPath);
    ini.SetString(u"A", u"x", u"one");
    ini.SetString(u"A", u"z", u"new"); // before the next section line
    ini.SetString(u"B", u"w", u"end"); // last section: appended
    ini.SetString(u"C", u"k", u"v"); // new section at the end
    // The lines in memory are compared, so the order is checked without a save.
    std::vector<CString> lines(ini.Lines().begin(), ini.Lines().end());
    std::vector<CString> expected { u"[A]", u"x=one", u"z=new", u"[B]", u"y=2", u"w=end", u"[C]", u"k=v" };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ini.GetString(u"A", u"x", u""), u"one");
}

TEST(IniFile, WriteStringSavesOnlyWhenAsked)
{
    WriteRaw("[S]\na=1\r\n");
    CIniFile ini(kPath);
    // FALSE changes the lines in memory only, so the file keeps even its \r\n ending.
    EXPECT_EQ(ini.WriteString(u"S", u"b", u"two words", FALSE), 0);
    EXPECT_EQ(ReadRaw(), "[S]\na=1\r\n");
    EXPECT_EQ(ini.GetString(u"S", u"b", u""), u"two words"); // blanks kept in memory
    EXPECT_EQ(ini.WriteString(u"S", u"c", u"3"), 0);
    // Saving is the default of the last argument. The pending line b goes out together with c, and
    // the old \r\n comes back as \n because the whole file is rewritten.
    EXPECT_EQ(ReadRaw(), "[S]\na=1\nb=two words\nc=3\n");
    EXPECT_FALSE(std::filesystem::exists(Host() + ".BAK"));
    CIniFile again(kPath);
    // Loading in the default mode removes blanks, so a value keeps them only until the file is
    // read again.
    EXPECT_EQ(again.GetString(u"S", u"b", u""), u"twowords");
}

TEST(IniFile, LinesAsReadKeepTheirBlanks)
{
    WriteRaw("[OTHER]\nTITLE_0=My feed  x\n[RSS_LIST]\nLIST_SIZE=1\n");
    // A save writes all the lines back. In the default mode, changing LIST_SIZE would therefore
    // also strip the blanks from the title in the other section.
    CIniFile ini(kPath, IniLineMode::AsRead);
    EXPECT_EQ(ini.GetString(u"OTHER", u"TITLE_0", u""), u"My feed  x");
    EXPECT_EQ(ini.WriteString(u"RSS_LIST", u"LIST_SIZE", u"2"), 0);
    EXPECT_EQ(ReadRaw(), "[OTHER]\nTITLE_0=My feed  x\n[RSS_LIST]\nLIST_SIZE=2\n");
}

TEST(IniFile, LastLineEnds)
{
    // A \r at the very end of the file must not become part of the section name or the value. In
    // the last row it stands on a line of its own, which is kept as an empty line: hence the two
    // \n after k=v.
    struct Row {
        const char* file;
        const char16_t* before; // value of S/k as read
        const char* after; // the file once S/k is written
    } rows[] = {
        { "[S]", u"d", "[S]\nk=v\n" },
        { "[S]\r", u"d", "[S]\nk=v\n" },
        { "[S]\r\n", u"d", "[S]\nk=v\n" },
        { "[S]\nk=1\r", u"1", "[S]\nk=v\n" },
        { "[S]\nk=1\r\n\r", u"1", "[S]\nk=v\n\n" },
    };
    for (const Row& r : rows) {
        WriteRaw(r.file);
        CIniFile ini(kPath);
        EXPECT_EQ(ini.GetString(u"S", u"k", u"d"), r.before) << r.file;
        ini.WriteString(u"S", u"k", u"v");
        EXPECT_EQ(ReadRaw(), r.after) << r.file;
        // Loaded afresh from the file, so this checks the saved text and not the lines still in
        // memory.
        EXPECT_EQ(CIniFile(kPath).GetString(u"S", u"k", u"d"), u"v") << r.file;
    }
}

TEST(IniFile, SaveRewritesTheFileFoundWithoutRegardToCase)
{
    WriteRaw("[S]\na=1\n");
    const CString otherCase = u"\\FLASHDISK\\Program\\test.INI";
    CIniFile ini(otherCase);
    ASSERT_EQ(ini.GetString(u"S", u"a", u""), u"1");
    EXPECT_EQ(ini.WriteString(u"S", u"a", u"2", TRUE), 0);
    EXPECT_EQ(ReadRaw(), "[S]\na=2\n");
    int copies = 0;
    // On a host with case-sensitive names, saving under the path as spelled would create a second
    // file. The names are lowered and counted to show that the first file was rewritten.
    for (const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(Host()).parent_path())) {
        std::string name = entry.path().filename().string();
        // std::tolower is undefined for negative values, which a plain char may hold, hence the
        // cast to unsigned char.
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        copies += name == "test.ini";
    }
    EXPECT_EQ(copies, 1);
}

TEST(IniFile, LongLinesStayWhole)
{
    std::string value(3000, 'v');
    WriteRaw("[L]\nlong=" + value + "\nafter=1\n");
    CIniFile ini(kPath);
    // A reader that split long lines would return a shorter value here.
    EXPECT_EQ(ini.GetString(u"L", u"long", u"").GetLength(), 3000);
    EXPECT_EQ(ini.GetInt(u"L", u"after", 0), 1);
    ini.WriteString(u"L", u"more", CString(u'w', 1000), TRUE);
    EXPECT_EQ(ReadRaw(), "[L]\nlong=" + value + "\nafter=1\nmore=" + std::string(1000, 'w') + "\n");
}

TEST(IniFile, JapaneseValuesRoundTripInCp932)
{
    WriteRaw("");
    CIniFile ini(kPath);
    ini.WriteString(u"J", u"title", u"予定表", TRUE);
    // The first and third characters end in byte 5C, which is also the code of the backslash, so
    // code that treats the text byte by byte would damage them.
    EXPECT_EQ(ReadRaw(), "[J]\ntitle=\x97\x5c\x92\xe8\x95\x5c\n");
    CIniFile again(kPath);
    EXPECT_EQ(again.GetString(u"J", u"title", u""), u"予定表");
}

TEST(IniFile, UnopenableFileIsUnloaded)
{
    // The folder does not exist, and loading does not make it. Lookups then fall back to their
    // defaults, and a write that has to save reports -1.
    CIniFile ini(u"\\flashdisk\\no\\such\\folder\\x.ini");
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(ini.GetString(u"A", u"b", u"d"), u"d");
    EXPECT_EQ(ini.GetInt(u"A", u"b", 9), 9);
    EXPECT_EQ(ini.WriteString(u"A", u"b", u"c", TRUE), -1);
}

namespace {

// The new file cannot be written (the disk is full).
class FailingIni : public CIniFile {
public:
    using CIniFile::CIniFile;

protected:
    bool WriteNewFile(const CString&, std::string_view) override { return false; }
};

} // namespace

TEST(IniFile, FailedRewriteKeepsTheSettings)
{
    WriteRaw("[S]\nkeep=1\nmore=22222\n");
    FailingIni ini(kPath);
    ASSERT_TRUE(ini.IsLoaded());
    ini.SetString(u"S", u"new", u"2");
    EXPECT_FALSE(ini.Save());
    // After the failed write the old text must stand under its own name again, with no backup left
    // beside it.
    EXPECT_EQ(ReadRaw(), "[S]\nkeep=1\nmore=22222\n");
    EXPECT_FALSE(std::filesystem::exists(Host() + ".BAK"));
}

TEST(IniFile, FolderWhereTheBackupGoesDoesNotBlockTheSave)
{
    WriteRaw("[S]\nkeep=1\n");
    // A folder cannot be replaced by a backup file, so the save has to succeed without using that
    // name and leave the folder alone.
    std::filesystem::create_directory(Host() + ".BAK");
    CIniFile ini(kPath);
    EXPECT_EQ(ini.WriteString(u"S", u"keep", u"2", FALSE), 0);
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(ReadRaw(), "[S]\nkeep=2\n");
    EXPECT_TRUE(std::filesystem::is_directory(Host() + ".BAK"));
    // Later tests create a file of this name, which the folder would prevent.
    std::filesystem::remove(Host() + ".BAK");
}

namespace {

// A type of its own, so no other exception can satisfy EXPECT_THROW.
struct Killed { };

// A program killed during the save: before the new file is written, or once it is in place.
class KilledIni : public CIniFile {
public:
    KilledIni(const CString& path, bool afterWrite)
        : CIniFile(path)
        , m_afterWrite(afterWrite)
    {
    }

protected:
    bool WriteNewFile(const CString& path, std::string_view bytes) override
    {
        // The exception skips whatever Save does after this call, as a kill would. With
        // m_afterWrite the new file is complete by then; without it nothing has been written.
        if (m_afterWrite) CIniFile::WriteNewFile(path, bytes);
        throw Killed {};
    }

private:
    bool m_afterWrite;
};

} // namespace

TEST(IniFile, SaveKilledAtAnyStepLeavesTheOldOrTheNewSettings)
{
    for (bool afterWrite : { false, true }) {
        WriteRaw("[S]\nkeep=1\nvalue=old\n");
        KilledIni ini(kPath, afterWrite);
        ini.SetString(u"S", u"value", u"new");
        EXPECT_THROW(ini.Save(), Killed);
        // A second object plays the next start of the program. It must find one whole set of
        // settings, never a mixture: value is new if the write was reached and old if not.
        CIniFile next(kPath);
        EXPECT_EQ(next.GetString(u"S", u"keep", u""), u"1") << afterWrite;
        EXPECT_EQ(next.GetString(u"S", u"value", u""), afterWrite ? u"new" : u"old") << afterWrite;
        // The next save goes through and tidies up.
        EXPECT_EQ(next.WriteString(u"S", u"keep", u"2"), 0);
        EXPECT_EQ(ReadRaw(), afterWrite ? "[S]\nkeep=2\nvalue=new\n" : "[S]\nkeep=2\nvalue=old\n");
        EXPECT_FALSE(std::filesystem::exists(Host() + ".BAK"));
    }
}

TEST(IniFile, BackupAloneIsRead)
{
    // Only the backup holds the settings here, so loading has to fall back to it.
    std::filesystem::remove(Host());
    std::ofstream(Host() + ".BAK", std::ios::binary) << "[S]\nkeep=1\n";
    CIniFile ini(kPath);
    ASSERT_TRUE(ini.IsLoaded());
    EXPECT_EQ(ini.GetString(u"S", u"keep", u""), u"1");
    EXPECT_FALSE(std::filesystem::exists(Host())) << "no empty file made in its place";
    // Reading does not use the backup up: a second load finds the same value. It is the next save
    // that restores the file and removes the backup.
    EXPECT_EQ(CIniFile(kPath).GetString(u"S", u"keep", u""), u"1");
    EXPECT_EQ(ini.WriteString(u"S", u"more", u"2"), 0);
    EXPECT_EQ(ReadRaw(), "[S]\nkeep=1\nmore=2\n");
    EXPECT_FALSE(std::filesystem::exists(Host() + ".BAK"));
}

TEST(IniFile, StaleBackupDoesNotBlockTheSave)
{
    WriteRaw("[S]\nkeep=1\n");
    // With both files present the main one counts, and the text of the backup must not reach the
    // settings.
    std::ofstream(Host() + ".BAK", std::ios::binary) << "left by an interrupted save";
    CIniFile ini(kPath);
    EXPECT_EQ(ini.WriteString(u"S", u"keep", u"2", TRUE), 0);
    EXPECT_EQ(ReadRaw(), "[S]\nkeep=2\n");
    EXPECT_FALSE(std::filesystem::exists(Host() + ".BAK"));
}
