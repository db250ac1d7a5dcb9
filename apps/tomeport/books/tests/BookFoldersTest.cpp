// Folders of the download: a tree removed without following links, free names, and the
// unpacked entries moved out of the work folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>

#include "BookFolders.h"
#include "FolderPath.h"
#include "winfile.h"

namespace {

namespace fs = std::filesystem;
using namespace tomeport;

// The tests name paths as the device does; std::filesystem needs the host's path to clear folders,
// make links and count entries.
std::string Host(const std::u16string& device)
{
    return ResolveDevicePath(device);
}

// CreateDirectoryPath makes the folders up to the last backslash, so a file's path yields just its
// parents and a path ending in a backslash yields that folder too. A failed ASSERT_TRUE leaves
// only this function; the calling test runs on.
void MakeFile(const std::u16string& device)
{
    CreateDirectoryPath(CString(device));
    ASSERT_TRUE(ReplaceDeviceFile(device, "x"));
}

bool Exists(const std::u16string& device)
{
    return PathExists(CString(device));
}

// Refuses to delete "keep.txt", as a file the system will not let go of.
BOOL RefuseKeep(LPCWSTR path)
{
    // Find gives -1 when the text is absent, so a path with keep.txt anywhere in it is refused
    // before DeleteFileW sees it.
    if (CString(path).Find(u"keep.txt") >= 0) return FALSE;
    return DeleteFileW(path);
}

// The tree lies one level below \flashdisk\trees so that a row can put a link in place of t
// itself. The outside folder lies beside trees, where deleting the tree can reach it only through
// a link.
const std::u16string kTree = u"\\flashdisk\\trees\\t";
const std::u16string kOutside = u"\\flashdisk\\outside";

// Each row checks the disk as well as the returned number, since a result of 1 would not show that
// a link's target survived.
TEST(DeleteFolderTree, RemovesTreesButNeverFollowsALink)
{
    const struct {
        const char* name;
        std::function<void()> make;
        DeleteFileCall deleter;
        std::u16string argument;
        int result;
        std::function<void()> check;
    } rows[] = {
        { "nested",
            [] {
                MakeFile(kTree + u"\\a\\b\\c\\deep.txt");
                MakeFile(kTree + u"\\a\\top.txt");
                MakeFile(kTree + u"\\a\\b\\mid.bin");
                CreateDirectoryPath(CString(kTree + u"\\empty\\"));
            },
            DeleteFileW, kTree, 1, [] { EXPECT_FALSE(Exists(kTree)); } },
        { "trailing backslashes", [] { MakeFile(kTree + u"\\one.txt"); }, DeleteFileW, kTree + u"\\\\", 1,
            [] { EXPECT_FALSE(Exists(kTree)); } },
        { "a file that cannot be deleted",
            [] {
                MakeFile(kTree + u"\\sub\\keep.txt");
                MakeFile(kTree + u"\\sub\\goes.txt");
                MakeFile(kTree + u"\\other\\goes.txt");
            },
            RefuseKeep, kTree, 0,
            [] {
                // The refused file keeps sub, and so the tree, in place and makes the result 0,
                // yet the deletion goes on: the file beside it and the whole folder other are
                // gone.
                EXPECT_TRUE(Exists(kTree + u"\\sub\\keep.txt"));
                EXPECT_FALSE(Exists(kTree + u"\\sub\\goes.txt"));
                EXPECT_FALSE(Exists(kTree + u"\\other"));
            } },
        { "links to a folder and a file outside",
            [] {
                MakeFile(kOutside + u"\\precious.txt");
                CreateDirectoryPath(CString(kTree + u"\\"));
                fs::create_directory_symlink(Host(kOutside), Host(kTree) + "/link");
                fs::create_symlink(Host(kOutside) + "/precious.txt", Host(kTree) + "/filelink");
            },
            DeleteFileW, kTree, 1,
            [] {
                EXPECT_FALSE(Exists(kTree));
                EXPECT_TRUE(Exists(kOutside + u"\\precious.txt"));
            } },
        { "the folder itself a link",
            [] {
                MakeFile(kOutside + u"\\precious.txt");
                CreateDirectoryPath(u"\\flashdisk\\trees\\");
                fs::create_directory_symlink(Host(kOutside), Host(u"\\flashdisk\\trees") + "/t");
            },
            DeleteFileW, kTree, 1,
            [] {
                // is_symlink looks at the link itself; a check that followed it would ask about
                // the outside folder, which is meant to stay.
                EXPECT_FALSE(fs::is_symlink(Host(u"\\flashdisk\\trees") + "/t"));
                EXPECT_TRUE(Exists(kOutside + u"\\precious.txt"));
            } },
        { "no folder named", [] { MakeFile(kTree + u"\\one.txt"); }, DeleteFileW, u"\\", 0,
            [] { EXPECT_TRUE(Exists(kTree + u"\\one.txt")); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Some rows leave files behind on purpose, such as keep.txt, so both folders are cleared
        // before each row. remove_all removes links without following them.
        fs::remove_all(Host(u"\\flashdisk\\trees"));
        fs::remove_all(Host(kOutside));
        row.make();
        EXPECT_EQ(DeleteFolderTree(CString(row.argument), row.deleter), row.result);
        row.check();
    }
}

TEST(FreeName, TheNumberAfterTheNameOrBeforeAFilesExtension)
{
    fs::remove_all(Host(u"\\flashdisk\\names"));
    for (const char16_t* taken : { u"BOOK\\", u"BOOK(2)\\", u"BET\\", u"v1.0\\" })
        CreateDirectoryPath(CString(u"\\flashdisk\\names\\") + taken);
    for (const char16_t* taken : { u"notes.txt", u".hidden", u"README" })
        MakeFile(std::u16string(u"\\flashdisk\\names\\") + taken);
    const struct {
        const char16_t* name;
        bool file;
        // A dot counts only in a file's name with something before it: notes.txt gives
        // notes(2).txt, while .hidden is all name and gives .hidden(2), and the folder v1.0 gives
        // v1.0(2).
        const char16_t* free;
    } rows[] = {
        { u"BOOK", false, u"BOOK(3)" },
        { u"BET", false, u"BET(2)" },
        { u"NEW", false, u"NEW" },
        { u"v1.0", false, u"v1.0(2)" },
        { u"notes.txt", true, u"notes(2).txt" },
        { u".hidden", true, u".hidden(2)" },
        { u"README", false, u"README(2)" }, // a folder's name taken by a file
    };
    for (const auto& row : rows)
        EXPECT_EQ(FreeName(u"\\flashdisk\\names", row.name, row.file).str(), row.free);
}

// Three moves run one after another on the same folders, so each starts from what the one before
// left: the names now taken in the root and the archive alone in the work folder.
TEST(MoveUnpackedEntries, EverythingButTheArchiveMovesAndTheBookFollowsItsFolder)
{
    const std::u16string root = u"\\flashdisk\\dl\\tomeport";
    const std::u16string work = root + u"\\tomeportwork";
    fs::remove_all(Host(u"\\flashdisk\\dl"));
    MakeFile(work + u"\\tomeportwork.exe");
    MakeFile(work + u"\\BOOK\\vol\\BOOK.BES");
    MakeFile(work + u"\\README.TXT");
    MakeFile(root + u"\\BOOK\\older.BES");
    MakeFile(root + u"\\README.TXT");
    const MovedEntries moved
        = MoveUnpackedEntries(work, u"TomeportWork.exe", root, work + u"\\BOOK\\vol\\BOOK.BES");
    EXPECT_TRUE(moved.allMoved);
    // BOOK is taken in the root, so the folder moves as BOOK(2); only that first part of the
    // volume's path changes, and vol below it is kept.
    EXPECT_EQ(moved.bookFolder.str(), root + u"\\BOOK(2)\\vol");
    EXPECT_TRUE(Exists(root + u"\\BOOK(2)\\vol\\BOOK.BES"));
    EXPECT_TRUE(Exists(root + u"\\README(2).TXT"));
    EXPECT_TRUE(Exists(root + u"\\BOOK\\older.BES"));
    EXPECT_TRUE(Exists(work + u"\\tomeportwork.exe"));
    // A default directory_iterator is the end, so the distance counts entries: the one left is the
    // archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(Host(work)), fs::directory_iterator()), 1);

    // A volume at the top of the archive: a folder of its name, free in the download root,
    // takes it and the files beside it; a folder beside it moves out as ever.
    MakeFile(root + u"\\title\\older.bes");
    MakeFile(work + u"\\title.bes");
    MakeFile(work + u"\\notes.txt");
    MakeFile(work + u"\\EXTRA\\x.txt");
    const MovedEntries loose = MoveUnpackedEntries(work, u"tomeportwork.exe", root, work + u"\\title.bes");
    EXPECT_TRUE(loose.allMoved);
    // The volume title.bes without its extension gives title, which the folder of older.bes has
    // taken, hence title(2).
    EXPECT_EQ(loose.bookFolder.str(), root + u"\\title(2)");
    EXPECT_TRUE(Exists(root + u"\\title(2)\\title.bes"));
    EXPECT_TRUE(Exists(root + u"\\title(2)\\notes.txt"));
    EXPECT_TRUE(Exists(root + u"\\EXTRA\\x.txt"));
    EXPECT_FALSE(Exists(root + u"\\title(2)\\tomeportwork.exe"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Host(work)), fs::directory_iterator()), 1);

    // Nowhere to move to: everything stays, and the book did not move.
    MakeFile(work + u"\\BOOK\\BOOK.BES");
    const MovedEntries stuck = MoveUnpackedEntries(
        work, u"tomeportwork.exe", u"\\flashdisk\\dl\\missing", work + u"\\BOOK\\BOOK.BES");
    EXPECT_FALSE(stuck.allMoved);
    EXPECT_TRUE(stuck.bookFolder.IsEmpty());
    EXPECT_TRUE(Exists(work + u"\\BOOK\\BOOK.BES"));
}

TEST(EmptyWorkFolder, EverythingButTheArchiveGoes)
{
    const std::u16string work = u"\\flashdisk\\dl\\tomeport\\tomeportwork";
    fs::remove_all(Host(u"\\flashdisk\\dl"));
    // The archive's name has another case here than in the call, so an exact comparison would
    // delete it.
    MakeFile(work + u"\\TomeportWork.EXE");
    MakeFile(work + u"\\BROKEN\\first.txt");
    MakeFile(work + u"\\loose.txt");
    CreateDirectoryPath(CString(work + u"\\BOMB\\"));
    MakeFile(kOutside + u"\\precious.txt");
    fs::create_directory_symlink(Host(kOutside), Host(work) + "/link");
    EmptyWorkFolder(work, u"tomeportwork.exe");
    // The count covers the link too: it must be gone, while the file it led to stays.
    EXPECT_EQ(std::distance(fs::directory_iterator(Host(work)), fs::directory_iterator()), 1);
    EXPECT_TRUE(Exists(work + u"\\TomeportWork.EXE"));
    EXPECT_TRUE(Exists(kOutside + u"\\precious.txt"));
    // A work folder not made yet.
    EmptyWorkFolder(u"\\flashdisk\\dl\\missing", u"tomeportwork.exe");
    EXPECT_FALSE(Exists(u"\\flashdisk\\dl\\missing"));
}

} // namespace
