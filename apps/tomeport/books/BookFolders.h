// Where an unpacked book goes: every entry the archive left in the work folder moves into the
// download root under a name that is free there, and the work folder is removed.
#pragma once

#include "afx.h"
#include "windows.h"

namespace tomeport {

using DeleteFileCall = BOOL (*)(LPCWSTR path);

// Removes the folder with everything in it, depth first; trailing backslashes are ignored.
// A symbolic link is removed as a link, never followed. Non-zero when the folder itself was
// removed. deleteFile removes each file and link (tests pass one that refuses).
int DeleteFolderTree(const CString& folder, DeleteFileCall deleteFile = DeleteFileW);

// The name itself when nothing of that name is in the folder, else the first free of
// "name(2)", "name(3)", ...; a file's number goes before its extension ("notes(2).txt").
CString FreeName(const CString& folder, const CString& name, bool file);

// Removes every entry of the work folder but the archive (archiveName, any case), so that
// nothing an earlier unpacking left moves out with the next book.
void EmptyWorkFolder(const CString& workFolder, const CString& archiveName);

struct MovedEntries {
    bool allMoved = true;
    // The book's folder after its move, or empty when it did not move.
    CString bookFolder;
};

// Moves every entry of the work folder but the archive (archiveName) into the download root,
// each under a free name. bookFile is the book's first volume in the work folder, or empty.
// A book inside a folder follows that folder's move; names are compared in any case, as the
// card folds them. A book at the top of the work folder gets a folder of its own in the
// download root, named after the volume without its extension (a free name), which takes the
// volume and the other files at the top; folders there move into the download root as ever.
MovedEntries MoveUnpackedEntries(const CString& workFolder, const CString& archiveName,
    const CString& downloadRoot, const CString& bookFile);

} // namespace tomeport
