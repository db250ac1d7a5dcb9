/*
 * Writes a numbered text file to the device, loads it as a module and reads its texts by number. A
 * text is cut at 1023 characters, and an unknown number or a null module gives an empty one.
 */
#include "ModuleText.h"

#include <gtest/gtest.h>

#include <string>

#include "FolderPath.h"
#include "winfile.h"
#include "winmodule.h"

TEST(ModuleText, ReadsByNumberAndCutsAt1023)
{
    std::string longText(1500, 'x');
    ASSERT_TRUE(CreateDirectoryPath(u"\\flashdisk\\program\\"));
    ASSERT_TRUE(
        ReplaceDeviceFile(u"\\flashdisk\\program\\T_MSG.lng", "1\tこんにちは\n2\t" + longText + "\n"));
    HMODULE module = LoadLibraryW(u"T_MSG.lng");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(LoadModuleString(module, 1).str(), u"こんにちは");
    EXPECT_EQ(LoadModuleString(module, 2).GetLength(), 1023);
    EXPECT_TRUE(LoadModuleString(module, 3).IsEmpty());
    EXPECT_TRUE(LoadModuleString(nullptr, 1).IsEmpty());
    FreeLibrary(module);
}
