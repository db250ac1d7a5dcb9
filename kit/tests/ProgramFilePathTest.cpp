/*
 * Checks that a file name is placed in the folder of the running program, or in the root when the
 * program's path names no folder.
 */
#include <gtest/gtest.h>

#include "ProgramFilePath.h"
#include "winmodule.h"

TEST(ProgramFilePath, FileBesideTheProgram)
{
    WCHAR saved[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, saved, MAX_PATH);
    SetModuleFileName(u"\\flashdisk\\program\\Pagewalk.exe");
    EXPECT_EQ(GetProgramFilePath(u"RSSList.dat"), CString(u"\\flashdisk\\program\\RSSList.dat"));
    SetModuleFileName(u"Pagewalk.exe");
    EXPECT_EQ(GetProgramFilePath(u"Pagewalk.ini"), CString(u"\\Pagewalk.ini"));
    // Later tests would otherwise see the changed program name.
    SetModuleFileName(saved);
}
