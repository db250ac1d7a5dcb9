// The pieces of unpacking a zip archive that every program shares: the archive opened
// through the device's file calls, each entry's name read and judged, and a file written
// beside its place and put there only once whole. Nothing a name says leads outside the
// target folder: absolute names, drive letters, ".." components and symbolic-link entries
// are marked to be passed over, and a link already on the way is never followed.
#pragma once

#include <minizip/unzip.h>

#include <memory>
#include <string>
#include <string_view>

#include "afx.h"
#include "windows.h"

namespace ziparchive {

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

// The archive at a device path; null when it does not open.
Archive OpenArchive(const CString& path);

// The number of entries; -1 when the archive does not open.
int EntryCount(const CString& archive);
int EntryCount(unzFile archive);

struct Entry {
    unz_file_info64 info {};
    CString name; // "\" between folders
    bool folder = false; // the name ends in "\"
    bool skipped = false; // hostile, a link, or unreadable as a name: not to be written
};

// Reads the current entry: its name as Shift-JIS, or UTF-8 where the entry says so, with
// "/" and "\" both separating folders, tidied (TidyName) before it is judged. A folder's
// name ends in "\" as a character, so a double-byte name whose second byte is 0x5C (表)
// stays a file. False when the entry cannot be read.
bool ReadEntry(unzFile archive, Entry& entry);

// The name without "." components and empty ones (repeated separators); a leading "\" and
// a closing one stay.
std::u16string TidyName(std::u16string_view name);

// A name that stays inside the target folder: not absolute, no drive, no ".." component, nor
// one that a card dropping trailing dots and spaces reads as ".." (".. ", ". ..").
bool IsSafeName(const CString& name);

// True when the two paths name one file on the card, which drops a name's trailing dots and
// spaces and folds its case: "\SD\book.zip. " is "\sd\BOOK.ZIP". Whole paths are compared.
bool IsSameFileOnCard(const CString& path, const CString& other);

// An entry made on Unix as a symbolic link.
bool IsSymbolicLink(const unz_file_info64& info);

// True when no folder between the target folder and the path is a symbolic link, which
// writes would follow out of the target. A link in the file's own place is replaced, not
// followed.
bool NoLinkOnTheWay(const CString& folder, const CString& path);

// A file written beside its place ("<path>.unzip-part") and moved there by Finish only once
// complete; dropped otherwise.
class FileWriter {
public:
    explicit FileWriter(const CString& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    bool Ok() const { return m_file != INVALID_HANDLE_VALUE; }
    bool Write(const char* bytes, unsigned size);
    // Puts the file in place of an earlier one; false when it could not.
    bool Finish();

private:
    CString m_path;
    CString m_partial;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_done = false;
};

} // namespace ziparchive
