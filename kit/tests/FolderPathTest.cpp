#include "FolderPath.h"

#include <gtest/gtest.h>

#include "winfile.h"

TEST(FolderPath, MakesEveryMissingFolderBeforeTheLastBackslash)
{
    EXPECT_EQ(CreateDirectoryPath(u"\\flashdisk\\a\\b\\c\\"), 1);
    EXPECT_TRUE(PathExists(u"\\flashdisk\\a\\b\\c"));
    // A file path makes only the folders the file needs.
    EXPECT_EQ(CreateDirectoryPath(u"\\flashdisk\\d\\file.txt"), 1);
    EXPECT_TRUE(PathExists(u"\\flashdisk\\d"));
    EXPECT_FALSE(PathExists(u"\\flashdisk\\d\\file.txt"));
    // Existing folders are walked through.
    EXPECT_EQ(CreateDirectoryPath(u"\\flashdisk\\a\\b\\e\\"), 1);
    EXPECT_TRUE(PathExists(u"\\flashdisk\\a\\b\\e"));
}

TEST(FolderPath, StopsAtAFolderThatCannotBeMade)
{
    // A file stands where a folder should be.
    HANDLE f = CreateFileW(u"\\flashdisk\\blocker", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    EXPECT_EQ(CreateDirectoryPath(u"\\flashdisk\\blocker\\x\\y\\"), 0);
    EXPECT_FALSE(PathExists(u"\\flashdisk\\blocker\\x"));
    // A file is a path, but no folder.
    EXPECT_TRUE(PathExists(u"\\flashdisk\\blocker"));
    EXPECT_FALSE(FolderExists(u"\\flashdisk\\blocker"));
    EXPECT_TRUE(FolderExists(u"\\flashdisk"));
    EXPECT_FALSE(FolderExists(u"\\flashdisk\\nothing"));
}
