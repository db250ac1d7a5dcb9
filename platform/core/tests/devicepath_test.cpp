/*
 * Checks the translation between device paths and host paths below the device root, together with
 * the seed copy and the link query that depend on it. DevicePathToHost is compared as plain text,
 * while ResolveDevicePath is compared with folders really made on disk, because it takes over the
 * spelling found there. HostPathToDevice covers the way back. The tests work in one shared device
 * root, so a test that needs a clean folder removes its own before it starts.
 */
#include "codepage.h"
#include "winfile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The rows show the mapping rules. The top folder gets a fixed spelling (FLASHDISK gives
// flashdisk, nand gives NAND), but names below it keep their case. Doubled separators, "." and a
// trailing separator disappear. ".." may step back inside the path, but a path that climbs above
// the root is refused.
TEST(DevicePath, MapsIntoTheDeviceRoot)
{
    const std::string root = GetDeviceRoot();
    struct {
        std::u16string device;
        std::string host; // "" means refused; a leading "=" means unchanged
    } rows[] = {
        { u"\\flashdisk\\program\\a.ini", "/flashdisk/program/a.ini" },
        { u"\\FLASHDISK\\Program\\A.ini", "/flashdisk/Program/A.ini" },
        { u"\\nand\\apps\\TivInfojpn.lng", "/NAND/apps/TivInfojpn.lng" },
        { u"/SD/books/x.bes", "/SD/books/x.bes" },
        { u"\\temp\\", "/temp" },
        { u"\\windows\\\\.\\tivwrdJpn.lng", "/windows/tivwrdJpn.lng" },
        { u"\\flashdisk\\a\\..\\b", "/flashdisk/b" },
        { u"\\routedata\\x", "/routedata/x" },
        { u"\\flashdisk\\..\\..\\etc\\passwd", "" },
        { u"\\..\\x", "" },
        { u"relative\\x.txt", "=relative\\x.txt" },
        { u"/usr/share/x", "=/usr/share/x" },
    };
    for (const auto& r : rows) {
        // The empty test comes first so that host[0] is read only when there is a character.
        // "=/usr/share/x" expects "/usr/share/x", while "/temp" expects the root followed by
        // "/temp".
        std::string expected = r.host.empty() ? "" : r.host[0] == '=' ? r.host.substr(1) : root + r.host;
        EXPECT_EQ(DevicePathToHost(r.device), expected) << r.host;
    }
}

TEST(DevicePath, NarrowPathsAreCp932)
{
    // 0x5C is the trail byte of 表: it must not split the name.
    EXPECT_EQ(DevicePathToHost(std::string_view("\\flashdisk\\\x95\x5c.txt")),
        GetDeviceRoot() + "/flashdisk/表.txt");
}

TEST(DevicePath, ResolveMatchesComponentsWithoutCase)
{
    const std::string root = GetDeviceRoot();
    ResolveDevicePath(u"\\"); // creates the storage folders
    for (const char* folder : { "flashdisk/program", "NAND", "SD", "windows", "temp" })
        EXPECT_TRUE(fs::is_directory(root + "/" + folder)) << folder;

    // A folder the device seed does not install (the seed brings "maps").
    fs::create_directories(root + "/flashdisk/Atlas/Tokyo");
    std::ofstream(root + "/flashdisk/Atlas/Tokyo/Mesh.DAT") << "x";
    // Three folders and the file name differ in case from the disk, and the result must carry the
    // disk's spelling.
    EXPECT_EQ(
        ResolveDevicePath(u"\\FlashDisk\\atlas\\TOKYO\\mesh.dat"), root + "/flashdisk/Atlas/Tokyo/Mesh.DAT");
    // A new file keeps its own name in the matched folder.
    EXPECT_EQ(ResolveDevicePath(u"\\flashdisk\\ATLAS\\new.txt"), root + "/flashdisk/Atlas/new.txt");
    // Below a missing folder nothing is matched.
    EXPECT_EQ(ResolveDevicePath(u"\\flashdisk\\none\\Tokyo"), root + "/flashdisk/none/Tokyo");
    EXPECT_EQ(ResolveDevicePath(u"\\flashdisk\\..\\.."), "");
}

TEST(DevicePath, HostPathsComeBackAsDevicePaths)
{
    const std::string root = GetDeviceRoot();
    EXPECT_EQ(HostPathToDevice(root + "/flashdisk/program/x.ini"), u"\\flashdisk\\program\\x.ini");
    EXPECT_EQ(HostPathToDevice(root), u"\\");
    // Text that merely starts with the root's name is a sibling folder, so the prefix must end at
    // a component boundary.
    EXPECT_EQ(HostPathToDevice(root + "other/x"), u"" + MbToWide(root + "other/x", CP_UTF8)); // not inside
    EXPECT_EQ(HostPathToDevice("/usr/x"), u"/usr/x");
    EXPECT_TRUE(IsDevicePath(u"\\x"));
    EXPECT_TRUE(IsDevicePath(u"/nand/x"));
    EXPECT_FALSE(IsDevicePath(u"/usr/x"));
    EXPECT_FALSE(IsDevicePath(u"x\\y"));
}

} // namespace

TEST(DevicePath, SeedInstallsNewerFilesAndKeepsUserFiles)
{
    namespace fs = std::filesystem;
    fs::path root = GetDeviceRoot();
    // The seed sits beside the root, not in it, so it is not part of the tree it is copied into.
    fs::path seed = root.parent_path() / (root.filename().string() + ".seed-test");
    fs::remove_all(seed);
    fs::create_directories(seed / "flashdisk/program");
    std::ofstream(seed / "flashdisk/program/A_MSG.lng") << "1\tnew\n";
    fs::create_directories(root / "flashdisk/program");
    std::ofstream(root / "flashdisk/program/A_MSG.lng") << "1\told\n";
    // Both files were written moments ago and could carry nearly the same time. Setting the
    // installed one back an hour makes the seed's file clearly newer.
    fs::last_write_time(root / "flashdisk/program/A_MSG.lng",
        fs::last_write_time(seed / "flashdisk/program/A_MSG.lng") - std::chrono::hours(1));
    std::ofstream(root / "flashdisk/program/user.ini") << "mine\n";

    const char* old = std::getenv("TIV_DEVICE_SEED");
    // A copy is needed because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("TIV_DEVICE_SEED", seed.c_str(), 1);
    EXPECT_TRUE(InstallDeviceSeed());
    // The variable is restored before the ASSERT lines, which would leave the test early on
    // failure.
    if (old)
        setenv("TIV_DEVICE_SEED", saved.c_str(), 1);
    else
        unsetenv("TIV_DEVICE_SEED");

    std::string text;
    ASSERT_TRUE(ReadHostFile((root / "flashdisk/program/A_MSG.lng").string(), text));
    EXPECT_EQ(text, "1\tnew\n");
    ASSERT_TRUE(ReadHostFile((root / "flashdisk/program/user.ini").string(), text));
    EXPECT_EQ(text, "mine\n");
    fs::remove_all(seed);
}

TEST(DevicePath, SymbolicLinksAreSeenNotFollowed)
{
    const fs::path folder = fs::path(GetDeviceRoot()) / "flashdisk" / "linkcheck";
    // Leftovers of an aborted run must go first, since create_symlink throws when the link already
    // exists.
    fs::remove_all(folder);
    fs::create_directories(folder / "real");
    fs::create_symlink(folder / "real", folder / "link");
    fs::create_symlink(folder / "missing", folder / "dangling");
    EXPECT_TRUE(IsDeviceSymbolicLink(u"\\flashdisk\\linkcheck\\link"));
    // The link's target does not exist, yet the answer is still TRUE: the link itself is examined.
    // The folder is again found without regard to case.
    EXPECT_TRUE(IsDeviceSymbolicLink(u"\\FLASHDISK\\LinkCheck\\dangling"));
    EXPECT_FALSE(IsDeviceSymbolicLink(u"\\flashdisk\\linkcheck\\real"));
    EXPECT_FALSE(IsDeviceSymbolicLink(u"\\flashdisk\\linkcheck\\none"));
    EXPECT_FALSE(IsDeviceSymbolicLink(u"\\flashdisk\\..\\..\\etc"));
    fs::remove_all(folder);
}
