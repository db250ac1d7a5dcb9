// A book's archive unpacked step by step: the steps and their results, the progress shown at
// most once a second, a stop and a damaged entry taking back what they made, hostile entries,
// the room on the card in allocation units, and the book folder found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "BookArchive.h"
#include "FolderPath.h"
#include "MadeZips.h"
#include "codepage.h"
#include "tivclock.h"
#include "tivtest.h"
#include "winfile.h"

namespace {

namespace fs = std::filesystem;
using namespace tomeport;
using tomeport::test::MadeZip;
using tomeport::test::ZipBomb;
using tomeport::test::ZipItem;

const std::string kZips = SAMPLESITES_GENERATED_DIR;

CString Library(const std::string& name)
{
    return CString(MbToWide(kZips + "/tomeport/" + name, CP_UTF8));
}

// A fresh device folder: its device path (ending in "\") and host path.
struct Target {
    explicit Target(const std::string& name)
        : device(u"\\flashdisk\\books\\" + MbToWide(name, CP_UTF8) + u"\\")
        , host(ResolveDevicePath(u"\\flashdisk\\books") + "/" + name)
    {
        fs::remove_all(host);
        fs::create_directories(host);
    }
    std::vector<std::string> Tree() const
    {
        std::vector<std::string> names;
        for (auto it = fs::recursive_directory_iterator(host); it != fs::recursive_directory_iterator(); ++it)
            names.push_back(fs::relative(it->path(), host).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::u16string device;
    std::string host;
};

struct Unpacking {
    std::vector<std::string> shown;
    CBookArchive archive { [this](const CString& text) { shown.push_back(WideToMb(text.str(), CP_UTF8)); } };
    // Steps until a result other than kUnzipMore; the number of steps taken comes back in steps.
    int ToTheEnd(int* steps = nullptr)
    {
        int result, n = 0;
        while ((result = archive.UnzipNextEntry()) == kUnzipMore)
            ++n;
        if (steps) *steps = n + 1;
        return result;
    }
};

class BookArchive : public ::testing::Test {
protected:
    void SetUp() override { tiv::UseVirtualClock(1775005200); }
    void TearDown() override
    {
        SetFreeSpaceProbe(nullptr);
        tiv::UseRealClock();
    }
};

constexpr DWORD kUnit = 4096;

// The card has this much room beyond what unpacking leaves free for the user's other files,
// and spends it in units of kUnit bytes.
void RoomOnTheCard(ULONGLONG bytes)
{
    SetFreeSpaceProbe([bytes](const CString&, CardSpace& space) {
        space.freeBytes = CBookArchive::kKeepFree + bytes;
        space.unitBytes = kUnit;
        return true;
    });
}

// A device folder holding an earlier folder of its own and the archive, unpacked into.
struct WorkWithArchive : Target {
    WorkWithArchive(const std::string& name, const std::string& bytes)
        : Target(name)
        , archive(device + u"tomeportwork.exe")
    {
        CreateDirectoryPath(CString(device + u"EARLIER\\"));
        EXPECT_TRUE(ReplaceDeviceFile(device + u"EARLIER\\x.txt", "earlier"));
        EXPECT_TRUE(ReplaceDeviceFile(archive.str(), bytes));
    }
    bool AsBefore() const
    {
        return Tree() == std::vector<std::string> { "EARLIER", "EARLIER/x.txt", "tomeportwork.exe" };
    }
    CString archive;
};

TEST_F(BookArchive, UnpacksInStepsOfOneEntryStartOrOneRead)
{
    Target t("large");
    Unpacking run;
    ASSERT_TRUE(run.archive.OpenArchive(Library("large.zip"), t.device));
    EXPECT_EQ(run.archive.EntryCount(), 3);
    int steps = 0;
    EXPECT_EQ(run.ToTheEnd(&steps), kUnzipDone);
    // The folder; the volume: one read and its end; the 5 MiB file: 20 reads of 262144 and its end.
    EXPECT_EQ(steps, 1 + 2 + 21);
    EXPECT_FALSE(run.archive.IsOpen());
    EXPECT_EQ(t.Tree(), (std::vector<std::string> { "BIG", "BIG/BIG.BES", "BIG/DATA.BIN" }));
    EXPECT_EQ(fs::file_size(t.host + "/BIG/DATA.BIN"), 5u << 20);
    // On a clock that did not move: the first entry, then the last.
    EXPECT_EQ(run.shown, (std::vector<std::string> { "1 / 3", "3 / 3" }));
    EXPECT_EQ(run.archive.UnzipNextEntry(), kUnzipFailed) << "nothing open any more";
}

TEST_F(BookArchive, ProgressAtMostOnceASecondAndAlwaysTheLast)
{
    Unpacking run;
    const struct {
        int advance;
        int n;
        bool shown;
    } rows[] = {
        { 0, 1, true },
        { 500, 2, false },
        { 500, 3, true }, // a second after the first
        { 999, 4, false },
        { 0, 9, true }, // the last always
        { 1000, 5, true },
    };
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        tiv::AdvanceVirtualClock(row.advance);
        run.archive.ShowUnzipProgress(row.n, 9);
        if (row.shown) expected.push_back(std::to_string(row.n) + " / 9");
    }
    EXPECT_EQ(run.shown, expected);
}

TEST_F(BookArchive, AStopDropsTheFileBeingWrittenAndWhatCameBefore)
{
    Target t("stopped");
    Unpacking run;
    ASSERT_TRUE(run.archive.OpenArchive(Library("large.zip"), t.device));
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(run.archive.UnzipNextEntry(), kUnzipMore);
    ASSERT_TRUE(fs::exists(t.host + "/BIG/DATA.BIN.unzip-part")) << "DATA.BIN half written";
    run.archive.CancelUnzip();
    EXPECT_EQ(run.archive.UnzipNextEntry(), kUnzipCancelled);
    EXPECT_FALSE(run.archive.IsOpen());
    EXPECT_EQ(t.Tree(), std::vector<std::string> {});
}

TEST_F(BookArchive, FailuresTakeBackWhatWasWritten)
{
    Target t("damaged");
    Unpacking run;
    ASSERT_TRUE(run.archive.OpenArchive(CString(MbToWide(kZips + "/pagewalk/damaged.zip", CP_UTF8)), t.device));
    EXPECT_EQ(run.ToTheEnd(), kUnzipFailed);
    EXPECT_EQ(t.Tree(), std::vector<std::string> {});
    EXPECT_FALSE(run.archive.OpenArchive(Library("truncated.zip"), t.device));
    EXPECT_FALSE(run.archive.OpenArchive(Library("missing.zip"), t.device));
    EXPECT_EQ(CountArchiveEntries(Library("truncated.zip")), -1);
    EXPECT_EQ(CountArchiveEntries(Library("missing.zip")), -1);
    EXPECT_EQ(CountArchiveEntries(Library("volumes25.zip")), 26);
}

// A damaged entry, a stop or the unpacking's end with the program halfway: the files and
// folders made go, those made in a folder that was there before too; what was there before
// stays.
TEST_F(BookArchive, AFailureOrAStopHalfwayLeavesTheFolderAsItWas)
{
    const std::string whole = MadeZip({
        { "EARLIER/new.txt", "new" },
        { "NEW/one.txt", "one" },
        { "NEW/DEEP/two.txt", "two" },
        { "NEW/three.txt", std::string(4096, 'a') + "z" },
        { "NEW/four.txt", "four" },
    });
    std::string damaged = whole;
    const std::size_t third = damaged.find("NEW/three.txt");
    ASSERT_NE(third, std::string::npos);
    damaged[third + 20] ^= 0x55;
    enum How { ToTheEnd, Stopped, Destroyed };
    const struct {
        const char* name;
        const std::string& bytes;
        How how;
        int result;
    } rows[] = {
        { "a damaged entry", damaged, ToTheEnd, kUnzipFailed },
        { "a stop", whole, Stopped, kUnzipCancelled },
        { "the archive object destroyed", whole, Destroyed, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WorkWithArchive t("halfway", row.bytes);
        auto run = std::make_unique<Unpacking>();
        ASSERT_TRUE(run->archive.OpenArchive(t.archive, t.device));
        // Three small files: a step to begin and write each, one to end it.
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(run->archive.UnzipNextEntry(), kUnzipMore);
        ASSERT_TRUE(fs::exists(t.host + "/EARLIER/new.txt"));
        ASSERT_TRUE(fs::exists(t.host + "/NEW/DEEP/two.txt"));
        if (row.how == Stopped) run->archive.CancelUnzip();
        if (row.how == Destroyed)
            run.reset();
        else
            EXPECT_EQ(run->ToTheEnd(), row.result);
        EXPECT_TRUE(t.AsBefore()) << ::testing::PrintToString(t.Tree());
    }
}

// What the card spends: each file at least a unit and each folder made a unit, however few
// bytes they hold.
TEST_F(BookArchive, TheRoomIsCountedInAllocationUnits)
{
    std::vector<ZipItem> files, folders;
    for (int i = 0; i < 100; ++i) {
        files.push_back({ "TINY/" + std::to_string(i) + ".txt", "x" });
        folders.push_back({ "E" + std::to_string(i) + "/", "" });
    }
    const std::string tinyFiles = MadeZip(files), emptyFolders = MadeZip(folders);
    const struct {
        const char* name;
        const std::string& bytes;
        ULONGLONG units;
        int result;
        std::size_t made;
    } rows[] = {
        // 100 bytes: 100 files and their folder take 101 units.
        { "tiny files, a unit short", tinyFiles, 100, kUnzipFailed, 0 },
        { "tiny files", tinyFiles, 101, kUnzipDone, 101 },
        { "empty folders, a unit short", emptyFolders, 99, kUnzipFailed, 0 },
        { "empty folders", emptyFolders, 100, kUnzipDone, 100 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WorkWithArchive t("units", row.bytes);
        RoomOnTheCard(row.units * kUnit);
        Unpacking run;
        ASSERT_TRUE(run.archive.OpenArchive(t.archive, t.device));
        EXPECT_EQ(run.ToTheEnd(), row.result);
        if (row.result == kUnzipDone) {
            EXPECT_EQ(t.Tree().size(), 3 + row.made);
        } else {
            EXPECT_TRUE(t.AsBefore()) << ::testing::PrintToString(t.Tree());
        }
    }
}

TEST_F(BookArchive, HostileEntriesWriteNothingOutsideNorOverTheArchive)
{
    Target t("work");
    const std::string outside = ResolveDevicePath(u"\\flashdisk\\books");
    for (const char* name : { "OUT", "x", "y" })
        fs::remove_all(outside + "/" + name);
    // The archive lies in the folder it is unpacked into, as the download's does.
    const std::string archiveBytes = tiv::test::ReadHostFile(kZips + "/tomeport/hostile.zip");
    ASSERT_TRUE(ReplaceDeviceFile(t.device + u"tomeportwork.exe", archiveBytes));
    Unpacking run;
    ASSERT_TRUE(run.archive.OpenArchive(CString(t.device + u"tomeportwork.exe"), t.device));
    EXPECT_EQ(run.ToTheEnd(), kUnzipDone);
    EXPECT_EQ(t.Tree(), (std::vector<std::string> { "SAFE", "SAFE/SAFE.BES", "tomeportwork.exe" }));
    EXPECT_EQ(tiv::test::ReadHostFile(t.host + "/tomeportwork.exe"), archiveBytes);
    for (const char* name : { "OUT", "x", "y" })
        EXPECT_FALSE(fs::exists(outside + "/" + name)) << name;
}

// The card drops a name's trailing dots and spaces and folds its case: each refused name would
// be written over the archive there. They are passed over as the archive's own name is.
TEST_F(BookArchive, NoEntryTakesTheArchivesNameAsTheCardSpellsIt)
{
    Target t("cardnames");
    const struct {
        const char* name;
        bool written;
    } rows[] = {
        { "tomeportwork.exe.", false },
        { "tomeportwork.exe ", false },
        { "TomeportWork.EXE. .", false },
        { "tomeportwork.exe...", false },
        { "tomeportwork.exe.txt", true },
        { "tomeportwork.ex", true },
        { "tomeportwork .exe", true },
        { ".tomeportwork.exe", true },
    };
    std::vector<ZipItem> items = { { "BOOK/BOOK.BES", "volume" } };
    std::vector<std::string> expected = { "BOOK", "BOOK/BOOK.BES", "tomeportwork.exe" };
    for (const auto& row : rows) {
        items.push_back({ row.name, row.written ? "kept" : "over the archive" });
        if (row.written) expected.push_back(row.name);
    }
    std::sort(expected.begin(), expected.end());
    const std::string archiveBytes = MadeZip(items);
    ASSERT_TRUE(ReplaceDeviceFile(t.device + u"tomeportwork.exe", archiveBytes));
    Unpacking run;
    ASSERT_TRUE(run.archive.OpenArchive(CString(t.device + u"tomeportwork.exe"), t.device));
    EXPECT_EQ(run.ToTheEnd(), kUnzipDone);
    EXPECT_EQ(tiv::test::ReadHostFile(t.host + "/tomeportwork.exe"), archiveBytes);
    EXPECT_EQ(t.Tree(), expected);
}

TEST_F(BookArchive, NamesAreTidiedBeforeTheyAreJudged)
{
    Target t("dots");
    const std::string outside = ResolveDevicePath(u"\\flashdisk\\books");
    fs::remove_all(outside + "/x");
    const std::string archiveBytes = MadeZip({
        { "./tomeportwork.exe", "over the archive" },
        { ".//TomeportWork.EXE", "over the archive" },
        { "BOOK//./BOOK.BES", "volume" },
        { "./BOOK/./NOTES.TXT", "notes" },
        { "a/./../../x", "outside" },
        { "a/.. /. ../x", "outside on the card" },
        { "... /x", "outside on the card" },
        { "./", "" },
    });
    ASSERT_TRUE(ReplaceDeviceFile(t.device + u"tomeportwork.exe", archiveBytes));
    Unpacking run;
    const CString archive(t.device + u"tomeportwork.exe");
    ASSERT_TRUE(run.archive.OpenArchive(archive, t.device));
    EXPECT_EQ(run.ToTheEnd(), kUnzipDone);
    EXPECT_EQ(tiv::test::ReadHostFile(t.host + "/tomeportwork.exe"), archiveBytes);
    EXPECT_EQ(t.Tree(),
        (std::vector<std::string> { "BOOK", "BOOK/BOOK.BES", "BOOK/NOTES.TXT", "tomeportwork.exe" }));
    EXPECT_FALSE(fs::exists(outside + "/x"));
    EXPECT_EQ(FindBookFolder(archive, u"\\flashdisk\\work\\", u".BES").str(), u"\\flashdisk\\work\\BOOK");
}

TEST_F(BookArchive, ABookThatWouldFillTheCardStopsAndTakesBackWhatItWrote)
{
    // 6 MiB of zeros after a file into a folder that was there before.
    const std::string bomb = ZipBomb(6, { { "EARLIER/new.txt", "new" } });
    ASSERT_FALSE(bomb.empty());
    const struct {
        const char* room;
        ULONGLONG bytes;
        int result;
    } rows[] = {
        { "3.5 MiB", 7u << 19, kUnzipFailed },
        { "none", 0, kUnzipFailed },
        // new.txt, the folder BOMB and BOMB.BES take a unit each beside the 6 MiB.
        { "6 MiB and two units", (6u << 20) + 2 * kUnit, kUnzipFailed },
        { "6 MiB and three units", (6u << 20) + 3 * kUnit, kUnzipDone },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.room);
        WorkWithArchive t("bomb", bomb);
        RoomOnTheCard(row.bytes);
        Unpacking run;
        ASSERT_TRUE(run.archive.OpenArchive(t.archive, t.device));
        EXPECT_EQ(run.ToTheEnd(), row.result);
        if (row.result == kUnzipDone) {
            EXPECT_EQ(fs::file_size(t.host + "/BOMB/6.bin"), 1u << 20);
            EXPECT_TRUE(fs::exists(t.host + "/EARLIER/new.txt"));
        } else {
            // What the unpacking wrote goes; what was there before stays.
            EXPECT_TRUE(t.AsBefore()) << ::testing::PrintToString(t.Tree());
        }
    }
    // The card's own free space: the sample books unpack.
    SetFreeSpaceProbe(nullptr);
    Target t("roomy");
    Unpacking run;
    ASSERT_TRUE(run.archive.OpenArchive(Library("large.zip"), t.device));
    EXPECT_EQ(run.ToTheEnd(), kUnzipDone);
}

TEST_F(BookArchive, TheBookFolderIsTheFolderOfTheFirstVolume)
{
    const CString prefix = u"\\flashdisk\\work\\";
    const struct {
        const char* archive;
        const char16_t* extension;
        std::u16string folder; // after the prefix; empty: none
    } rows[] = {
        { "book.zip", u".BES", u"BOOK" },
        { "book.zip", u".bes", u"BOOK" },
        { "bet.zip", u".BES", u"" },
        { "bet.zip", u".BET", u"BETBOOK" },
        { "nobraille.zip", u".BES", u"" },
        { "sjis.zip", u".BES", u"図表" },
        { "several.zip", u".BES", u"ONE" },
        { "hostile.zip", u".BES", u"SAFE" }, // not the one named "../OUT"
        { "volumes25.zip", u".BES", u"LONG" },
        { "truncated.zip", u".BES", u"" },
        { "missing.zip", u".BES", u"" },
    };
    for (const auto& row : rows) {
        const CString found = FindBookFolder(Library(row.archive), prefix, row.extension);
        EXPECT_EQ(found.str(), row.folder.empty() ? u"" : prefix.str() + row.folder)
            << row.archive << " " << WideToMb(row.extension, CP_UTF8);
    }
    // A volume at the top of the archive: its folder is the prefix's own.
    const std::u16string top = u"\\temp\\top.zip"; // in \temp, which MadeZip makes
    ASSERT_TRUE(ReplaceDeviceFile(top, MadeZip({ { "readme.txt", "read me" }, { "title.bes", "volume" } })));
    EXPECT_EQ(FindBookFile(CString(top), prefix, u".BES").str(), prefix.str() + u"title.bes");
    EXPECT_EQ(FindBookFolder(CString(top), prefix, u".BES").str(), u"\\flashdisk\\work");
}

} // namespace
