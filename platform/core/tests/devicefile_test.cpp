#include "winfile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

TEST(DeviceFile, ReplaceAppendAndRead)
{
    const std::string folder = GetDeviceRoot() + "/flashdisk/df";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::u16string path = u"\\flashdisk\\DF\\a.txt";
    std::string bytes;
    EXPECT_FALSE(ReadDeviceFile(path, bytes));
    EXPECT_TRUE(AppendDeviceFile(path, "one\r\n"));
    EXPECT_TRUE(AppendDeviceFile(path, "two\r\n"));
    ASSERT_TRUE(ReadDeviceFile(path, bytes));
    EXPECT_EQ(bytes, "one\r\ntwo\r\n");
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
    EXPECT_FALSE(ReplaceDeviceFile(u"\\..\\..\\outside.txt", "x"));
}
