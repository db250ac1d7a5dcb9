/*
 * Unpacks sample archives, and some written here with minizip, into folders of the emulated device
 * and inspects the result through the host file system. Target supplies an empty folder under both
 * its device path and its host path, and Recorder collects the progress texts and sounds. Since
 * one sound is made for each file written, the sound count also reveals files that were passed
 * over.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZipArchive.h"
#include "codepage.h"
#include "winfile.h"

namespace {

namespace fs = std::filesystem;
using pagewalk::ZipResult;

const std::string kZips = std::string(SAMPLESITES_GENERATED_DIR) + "/pagewalk/";

// The callbacks hold the address of this object, so a copy would go on recording into the
// original. Pass progress on, but leave the Recorder where it is.
struct Recorder {
    std::vector<std::string> shown;
    int sounds = 0;
    pagewalk::ZipProgress progress {
        [this](const CString& text) { shown.push_back(WideToMb(text.str(), CP_UTF8)); },
        [this] { ++sounds; },
    };
};

// A fresh target folder on the device: its device path (ending in "\") and host path.
struct Target {
    // Empties the folder first, so files left by an earlier run cannot satisfy or upset a check.
    explicit Target(const std::string& name)
        : device(u"\\flashdisk\\ziptest\\" + MbToWide(name, CP_UTF8) + u"\\")
        , host(ResolveDevicePath(u"\\flashdisk\\ziptest") + "/" + name)
    {
        fs::remove_all(host);
        fs::create_directories(host);
    }
    // A file that cannot be opened reads as an empty string, so comparing with a non-empty text
    // also proves that it exists.
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(host + "/" + relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::u16string device;
    std::string host;
};

CString Archive(const std::string& name)
{
    return CString(MbToWide(kZips + name, CP_UTF8));
}

// Writes an archive at a host path whose entries each hold their own name.
bool WriteZip(const std::string& host, const std::vector<std::string>& names)
{
    zipFile zip = zipOpen64(host.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const std::string& name : names) {
        zip_fileinfo info {};
        // After the first failure ok stays false and skips the remaining entries, but the loop
        // still reaches zipClose.
        ok = ok
            && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                   Z_DEFAULT_COMPRESSION, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, name.data(), static_cast<unsigned>(name.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose comes first in the condition so that it runs even when an entry failed. It writes
    // the archive's directory and frees the handle.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

TEST(ZipArchive, UnpacksFoldersAndFilesWithProgress)
{
    Target t("sample");
    // If the old file were written over in place, its longer text would leave a tail behind the
    // new one.
    std::ofstream(t.host + "/名前.txt") << "an earlier file of the same name, longer than the new one";
    Recorder run;
    EXPECT_EQ(pagewalk::ZipEntryCount(Archive("sample.zip")), 5);
    ASSERT_EQ(pagewalk::ZipExtract(Archive("sample.zip"), t.device, run.progress), ZipResult::Done);
    EXPECT_EQ(t.Read("名前.txt"), "UTF-8 name\n"); // replaced whole
    EXPECT_EQ(t.Read("フォルダ/表.txt"), "\x95\x5C\x82\xCC\x92\x86\x90\x67\r\n"); // 0x5C second byte: a file
    EXPECT_EQ(t.Read("フォルダ/中/データ.bin").size(), 300000u);
    EXPECT_TRUE(fs::is_directory(t.host + "/フォルダ/中"));
    // The total counts all five entries, but the two folders show no progress, so the numbers stop
    // at 3. The steps of the 300000-byte file fit blocks of 131072 bytes: 43.7% and 87.4%, with
    // the fraction dropped.
    const std::vector<std::string> shown { "1 / 5 : 0%", "1 / 5 : 100%", "2 / 5 : 0%", "2 / 5 : 43%",
        "2 / 5 : 87%", "2 / 5 : 100%", "3 / 5 : 0%", "3 / 5 : 100%" };
    EXPECT_EQ(run.shown, shown);
    EXPECT_EQ(run.sounds, 3);
    // Three files and two folders.
    int entries = 0;
    for (auto it = fs::recursive_directory_iterator(t.host); it != fs::recursive_directory_iterator(); ++it)
        ++entries;
    EXPECT_EQ(entries, 5); // nothing left beside them (no partial files)
}

TEST(ZipArchive, NothingLeavesTheTarget)
{
    Target t("hostile");
    const std::string outside = ResolveDevicePath(u"\\flashdisk\\ziptest");
    // Left over from an earlier run, these two would make the checks for files outside fail.
    fs::remove(outside + "/x");
    fs::remove(outside + "/y");
    Recorder run;
    // Entries that point out of the folder are passed over without failing the whole archive.
    ASSERT_EQ(pagewalk::ZipExtract(Archive("hostile.zip"), t.device, run.progress), ZipResult::Done);
    EXPECT_EQ(t.Read("ok.txt"), "fine\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(t.host))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "ok.txt" });
    EXPECT_FALSE(fs::exists(outside + "/x"));
    EXPECT_FALSE(fs::exists(outside + "/y"));
    EXPECT_EQ(run.sounds, 1);
}

TEST(ZipArchive, ALinkOnTheWayIsNotFollowed)
{
    Target t("linked");
    const std::string elsewhere = ResolveDevicePath(u"\\flashdisk\\ziptest") + "/elsewhere";
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    // A link where a folder is expected stops the entries below it. The second link stands where a
    // file is to be written, and its target does not exist, so writing through it would create
    // "victim".
    fs::create_directory_symlink(elsewhere, t.host + "/フォルダ");
    fs::create_symlink(elsewhere + "/victim", t.host + "/名前.txt");
    Recorder run;
    ASSERT_EQ(pagewalk::ZipExtract(Archive("sample.zip"), t.device, run.progress), ZipResult::Done);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::is_symlink(t.host + "/名前.txt")); // the link itself was replaced
    EXPECT_EQ(t.Read("名前.txt"), "UTF-8 name\n");
    // Only 名前.txt was written; the two files under the linked folder were passed over.
    EXPECT_EQ(run.sounds, 1);
}

// Unpacked into its own folder, an archive keeps its bytes: an entry that the card, folding
// case and dropping trailing dots and spaces, would write over it is passed over.
TEST(ZipArchive, NoEntryWritesOverTheArchive)
{
    const struct {
        const char* name;
        bool written;
    } rows[] = {
        { "BOOK.ZIP", false },
        { "book.zip", false },
        { "./Book.ZIP", false },
        { "book.zip.", false },
        { "book.zip ", false },
        { "book.zip.txt", true },
        { "sub/book.zip", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Created anew for each row, which also removes the archive and files of the row before.
        Target t("own");
        ASSERT_TRUE(WriteZip(t.host + "/book.zip", { "readme.txt", row.name, "after.txt" }));
        const std::string archive = t.Read("book.zip");
        Recorder run;
        EXPECT_EQ(
            pagewalk::ZipExtract(CString(t.device + u"book.zip"), t.device, run.progress), ZipResult::Done);
        // On a host with case-sensitive names, BOOK.ZIP would land beside book.zip and leave its
        // bytes alone. The sound count below catches that case.
        EXPECT_EQ(t.Read("book.zip"), archive);
        EXPECT_EQ(t.Read("readme.txt"), "readme.txt");
        EXPECT_EQ(t.Read("after.txt"), "after.txt");
        if (row.written) {
            EXPECT_EQ(t.Read(row.name), row.name);
        }
        EXPECT_EQ(run.sounds, row.written ? 3 : 2); // nothing else written, in any spelling
    }
}

TEST(ZipArchive, FailuresAreFailures)
{
    Target t("damaged");
    Recorder run;
    EXPECT_EQ(pagewalk::ZipExtract(Archive("damaged.zip"), t.device, run.progress), ZipResult::Failed);
    EXPECT_EQ(t.Read("one.txt"), "first\n"); // what came before stays
    // The entry that failed leaves no file under its name, not even a partial one.
    EXPECT_FALSE(fs::exists(t.host + "/two.txt"));
    EXPECT_EQ(run.sounds, 1);
    EXPECT_EQ(pagewalk::ZipEntryCount(Archive("truncated.zip")), -1);
    // Either kind of failure is accepted here; only the missing archive must give NotOpened.
    EXPECT_NE(pagewalk::ZipExtract(Archive("truncated.zip"), t.device, run.progress), ZipResult::Done);
    EXPECT_EQ(pagewalk::ZipEntryCount(Archive("missing.zip")), -1);
    EXPECT_EQ(pagewalk::ZipExtract(Archive("missing.zip"), t.device, run.progress), ZipResult::NotOpened);
}

} // namespace
