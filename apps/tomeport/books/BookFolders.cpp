/*
 * Clears the work folder around a downloaded archive, moves what was unpacked there into the
 * download root, and deletes folder trees. Moving gives each entry a free name, so nothing already
 * in the root is overwritten, and reports where the book's folder ended up. Deleting and emptying
 * work from a listing taken beforehand and remove a symbolic link itself without entering it.
 */
#include "BookFolders.h"

#include <algorithm>
#include <vector>

#include "FolderPath.h"
#include "winfile.h"

namespace tomeport {
namespace {

// If ".." stayed in a listing, DeleteFolderTree would climb into the parent folder.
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
    // A folder that cannot be read gives the same empty list as one with no entries.
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        if (!IsDotName(data.cFileName))
            entries.push_back({ CString(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 });
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

// The card folds case: an archive's "BOOK\x" lies in the folder "book" that it made first.
bool SamePath(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

bool IsOrIsInside(const CString& path, const CString& folder)
{
    const int length = folder.GetLength();
    // The separator test keeps siblings apart: "\w\book\x" is inside "\w\book", "\w\book2" is not.
    return SamePath(path.Left(length), folder) && (path.GetLength() == length || path[length] == u'\\');
}

// A free folder in the download root named after the volume without its extension; empty
// when it cannot be made.
CString MakeLooseBookFolder(const CString& downloadRoot, const CString& bookFile)
{
    const CString name = bookFile.Mid(bookFile.ReverseFind(u'\\') + 1);
    // A dot in first place is part of the name, not the start of an extension.
    const int dot = name.ReverseFind(u'.');
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString folder = downloadRoot + u"\\" + FreeName(downloadRoot, stem, false);
    return CreateDirectoryW(folder, nullptr) ? folder : CString();
}

} // namespace

// Failures inside are not reported one by one: whatever could not be deleted makes the final
// RemoveDirectoryW fail, and the result is 0.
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
    // Only files have an extension to keep: a taken "a.txt" becomes "a(2).txt", a taken folder
    // "vol.1" becomes "vol.1(2)".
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

MovedEntries MoveUnpackedEntries(const CString& workFolder, const CString& archiveName,
    const CString& downloadRoot, const CString& bookFile)
{
    MovedEntries moved;
    const CString bookFolder = bookFile.Left(std::max(bookFile.ReverseFind(u'\\'), 0));
    // A book file lying directly in the work folder has no folder of its own, so one is made for
    // it.
    const CString looseBook = !bookFile.IsEmpty() && SamePath(bookFolder, workFolder)
        ? MakeLooseBookFolder(downloadRoot, bookFile)
        : CString();
    for (const FolderEntry& entry : ListFolder(workFolder)) {
        if (entry.name.CompareNoCase(archiveName) == 0) continue;
        const CString from = workFolder + u"\\" + entry.name;
        // All loose files go along with such a book; folders still go to the root.
        const CString into = !entry.folder && !looseBook.IsEmpty() ? looseBook : downloadRoot;
        const CString to = into + u"\\" + FreeName(into, entry.name, !entry.folder);
        if (!MoveFileW(from, to)) {
            // An entry that cannot be moved stays in the work folder, and the rest are still
            // tried.
            moved.allMoved = false;
            continue;
        }
        // The part below the moved folder is carried over: with "\w\B" moved to "\d\B(2)", a book
        // in "\w\B\text" is reported in "\d\B(2)\text".
        if (entry.folder && IsOrIsInside(bookFolder, from))
            moved.bookFolder = to + bookFolder.Mid(from.GetLength());
        if (SamePath(from, bookFile) && !looseBook.IsEmpty()) moved.bookFolder = looseBook;
    }
    return moved;
}

} // namespace tomeport
