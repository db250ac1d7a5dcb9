/*
 * Checks how files on the device are read, appended to and replaced as a whole, using real files
 * under the device root. A replace goes through a numbered work file beside the target, such as
 * b.ini~1, so the tests look at the folder's contents as well as the file's. They cover failed
 * replaces, leftovers of interrupted saves, and a work file that another process still holds. Each
 * test empties its own folder first, so an earlier run cannot affect it.
 */
#include "winfile.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tivtest.h"

namespace fs = std::filesystem;

TEST(DeviceFile, ReplaceAppendAndRead)
{
    const std::string folder = GetDeviceRoot() + "/flashdisk/df";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Spelled DF while the folder on the host is df, so the test also relies on device paths being
    // matched without regard to case.
    const std::u16string path = u"\\flashdisk\\DF\\a.txt";
    std::string bytes;
    EXPECT_FALSE(ReadDeviceFile(path, bytes));
    EXPECT_TRUE(AppendDeviceFile(path, "one\r\n"));
    EXPECT_TRUE(AppendDeviceFile(path, "two\r\n"));
    ASSERT_TRUE(ReadDeviceFile(path, bytes));
    EXPECT_EQ(bytes, "one\r\ntwo\r\n");
    // The length is given because the text contains a zero byte: 3 + 1 + 5 = 9. Without it the
    // string would end at "new".
    EXPECT_TRUE(ReplaceDeviceFile(path, std::string("new\0bytes", 9)));
    ASSERT_TRUE(ReadDeviceFile(path, bytes));
    EXPECT_EQ(bytes, std::string("new\0bytes", 9));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator {}), 1) << "no temporary left";
}

TEST(DeviceFile, FailedReplaceKeepsTheOldFile)
{
    const std::string folder = GetDeviceRoot() + "/flashdisk/df2";
    fs::remove_all(folder);
    fs::create_directories(folder + "/target.txt");  // a folder where the file would go
    EXPECT_FALSE(ReplaceDeviceFile(u"\\flashdisk\\df2\\target.txt", "x"));
    EXPECT_TRUE(fs::is_directory(folder + "/target.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator {}), 1) << "no temporary left";
    EXPECT_FALSE(AppendDeviceFile(u"\\flashdisk\\df2\\target.txt", "x"));
    // This path climbs above the device root, so it must be refused.
    EXPECT_FALSE(ReplaceDeviceFile(u"\\..\\..\\outside.txt", "x"));
}

namespace {

// Sorted because a directory iterator returns entries in no set order.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes with a plain host path, past the device file calls. The temporary stream closes at the
// end of the statement, so the bytes are in the file when the function returns.
void WriteHost(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(DeviceFile, LeftoversOfInterruptedSavesNeverBlockASave)
{
    const std::string folder = GetDeviceRoot() + "/flashdisk/df3";
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteHost(folder + "/a.txt", "old");
    // Takes the first hundred work names. The save below must still succeed, and must clear these
    // numbered files while leaving the two lookalikes.
    for (int n = 1; n <= 100; ++n)
        WriteHost(folder + "/a.txt~" + std::to_string(n), "left by a killed save");
    // Names of the user's that only look alike.
    WriteHost(folder + "/a.txt~x", "user");
    WriteHost(folder + "/a.txt.part", "user");
    ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\df3\\a.txt", "new"));
    EXPECT_EQ(tiv::test::ReadHostFile(folder + "/a.txt"), "new");
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string> { "a.txt", "a.txt.part", "a.txt~x" }));
}

TEST(DeviceFile, WorkFileOfASaveInProgressIsLeftAloneUntilItsProcessDies)
{
    const std::string folder = GetDeviceRoot() + "/flashdisk/df4";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::u16string target = u"\\flashdisk\\df4\\b.ini";
    // The child reports through this pipe once its work file exists. Without that wait the parent
    // could take the name ending in ~1 first.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A save that is killed while it writes.
        std::u16string work;
        HANDLE h = CreateWorkFile(target, work);
        DWORD written = 0;
        bool ok = h != INVALID_HANDLE_VALUE && work == target + u"~1"
            && WriteFile(h, "partial", 7, &written, nullptr);
        // A failure is sent as 0 and not asserted in the child. The child then sleeps forever,
        // keeping its work file open until it is killed.
        char c = ok ? '1' : '0';
        (void)!write(ready[1], &c, 1);
        for (;;)
            pause();
    }
    // With the parent's copy of the write end closed, read returns 0 if the child dies early
    // instead of blocking forever.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(c, '1');
    // Meanwhile a save in this process takes another name and a live one's file stays.
    std::u16string mine;
    HANDLE held = CreateWorkFile(target, mine);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(mine, target + u"~2");
    // Both numbered names are in use, so this save has to find another one and leave both files
    // alone.
    EXPECT_TRUE(ReplaceDeviceFile(target, "whole"));
    EXPECT_EQ(tiv::test::ReadHostFile(folder + "/b.ini~1"), "partial");
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string> { "b.ini", "b.ini~1", "b.ini~2" }));
    kill(child, SIGKILL);
    // Waits until the child is really gone, and its open file with it, before the next save looks
    // at the leftovers.
    waitpid(child, nullptr, 0);
    CloseHandle(held); // an interrupted save of this process's own
    // Neither work file has a live holder any more, so this save removes both.
    EXPECT_TRUE(ReplaceDeviceFile(target, "again"));
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string> { "b.ini" }));
    EXPECT_EQ(tiv::test::ReadHostFile(folder + "/b.ini"), "again");
}
