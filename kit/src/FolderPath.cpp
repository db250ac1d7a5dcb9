/*
 * Tests for paths and folders and makes the missing folders that lead to a path.
 */
#include "FolderPath.h"

bool PathExists(const CString& path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool FolderExists(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int CreateDirectoryPath(const CString& path, std::vector<CString>* made)
{
    const std::u16string& text = path.str();
    // Only text before a backslash is made: "\a\b\c" makes "\a" and "\a\b", not "c". Starting at 1
    // skips a leading backslash.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] != u'\\') continue;
        CString folder(text.substr(0, i));
        if (PathExists(folder)) continue;
        // Folders made before a failure stay, and stay listed in made.
        if (!CreateDirectoryW(folder, nullptr)) return 0;
        if (made) made->push_back(folder);
    }
    return 1;
}
