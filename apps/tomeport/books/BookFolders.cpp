#include "BookFolders.h"

#include <vector>

#include "FolderPath.h"
#include "winfile.h"

namespace tomeport {
namespace {

bool IsDotName(const char16_t* name)
{
    return CString(name) == u"." || CString(name) == u"..";
}

struct FolderEntry {
    CString name;
    bool folder = false;
};

// The folder's entries, read before anything in it changes.
std::vector<FolderEntry> ListFolder(const CString& folder)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + u"\\*", &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        if (!IsDotName(data.cFileName))
            entries.push_back({ CString(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 });
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

} // namespace

int DeleteFolderTree(const CString& folder, DeleteFileCall deleteFile)
{
    CString path = folder;
    path.TrimRight(u'\\');
    if (path.IsEmpty()) return 0; // never the device's root
    if (IsDeviceSymbolicLink(path.str())) return deleteFile(path) ? 1 : 0;
    for (const FolderEntry& entry : ListFolder(path)) {
        const CString inner = path + u"\\" + entry.name;
        if (entry.folder && !IsDeviceSymbolicLink(inner.str()))
            DeleteFolderTree(inner, deleteFile);
        else
            deleteFile(inner);
    }
    return RemoveDirectoryW(path) ? 1 : 0;
}

CString FreeName(const CString& folder, const CString& name, bool file)
{
    const int dot = file ? name.ReverseFind(u'.') : -1;
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    CString candidate = name;
    for (unsigned long k = 2; PathExists(folder + u"\\" + candidate); ++k)
        candidate.Format(u"%s(%lu)%s", stem.GetString(), k, extension.GetString());
    return candidate;
}

void EmptyWorkFolder(const CString& workFolder, const CString& archiveName)
{
    for (const FolderEntry& entry : ListFolder(workFolder)) {
        if (entry.name.CompareNoCase(archiveName) == 0) continue;
        const CString path = workFolder + u"\\" + entry.name;
        if (entry.folder && !IsDeviceSymbolicLink(path.str()))
            DeleteFolderTree(path);
        else
            DeleteFileW(path);
    }
}

MovedEntries MoveUnpackedEntries(
    const CString& workFolder, const CString& archiveName, const CString& downloadRoot, const CString& bookFolder)
{
    MovedEntries moved;
    for (const FolderEntry& entry : ListFolder(workFolder)) {
        if (entry.name.CompareNoCase(archiveName) == 0) continue;
        const CString from = workFolder + u"\\" + entry.name;
        const CString to = downloadRoot + u"\\" + FreeName(downloadRoot, entry.name, !entry.folder);
        if (!MoveFileW(from, to)) {
            moved.allMoved = false;
            continue;
        }
        const bool holdsBook = bookFolder == from || bookFolder.Find(from + u"\\") == 0;
        if (entry.folder && holdsBook) moved.bookFolder = to + bookFolder.Mid(from.GetLength());
    }
    return moved;
}

} // namespace tomeport
