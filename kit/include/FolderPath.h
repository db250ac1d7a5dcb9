// Folder helpers for device paths.
#pragma once

#include "afxstr.h"
#include "windows.h"

#include <vector>

// True when the path names an existing file or folder.
bool PathExists(const CString& path);

// True when the path names an existing folder.
bool FolderExists(const CString& path);

// Makes every missing folder of the path: the text before each "\" after the first
// character names a folder. The text after the last "\" is never made, so a path that
// ends in "\" makes all its folders and a file path the folders the file needs.
// 1, or 0 at the first folder that cannot be made. The folders made are added to made, when
// given, in the order they were made.
int CreateDirectoryPath(const CString& path, std::vector<CString>* made = nullptr);
