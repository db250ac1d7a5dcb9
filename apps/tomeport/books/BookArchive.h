// A downloaded book's archive unpacked a step at a time, so that the window stays live between
// steps: one entry's start, or one read of up to 262144 bytes, per step. Entries named
// absolutely, with a drive or a ".." component, links, and an entry that would write over
// the archive itself on the card (its name in any case, trailing dots and spaces dropped) are
// passed over; nothing is written outside the target folder, and a file takes its place only
// once written whole. What the card spends is counted: each file in whole allocation units, at
// least one, and each folder made as one unit; an archive that would leave the card with less
// than kKeepFree bytes free stops. An unpacking that fails, is stopped or is left halfway
// removes the files and folders it made; what was there before stays.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ZipEntries.h"

namespace tomeport {

struct CardSpace {
    ULONGLONG freeBytes = 0;
    DWORD unitBytes = 0; // the allocation unit; 0 when not known
};
// What the card holding a folder has free; false when that cannot be told.
using FreeSpaceProbe = std::function<bool(const CString& folder, CardSpace& space)>;
// Replaces how later unpackings read the free space (tests); an empty probe restores the
// card's own.
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// Results of UnzipNextEntry.
inline constexpr int kUnzipMore = 0;
inline constexpr int kUnzipDone = 1;
inline constexpr int kUnzipFailed = -1;
inline constexpr int kUnzipCancelled = -2;

class CBookArchive {
public:
    static constexpr unsigned kReadSize = 262144;
    // Room left for the user's other files and the book's conversion.
    static constexpr ULONGLONG kKeepFree = 64ull << 20;
    // Taken for a card whose allocation unit cannot be read: a large FAT cluster.
    static constexpr DWORD kUnknownUnit = 32768;
    static constexpr DWORD kProgressInterval = 1000;

    // showProgress gets the "n / total" texts of ShowUnzipProgress.
    explicit CBookArchive(std::function<void(const CString& text)> showProgress);
    // Abandons an unpacking still running.
    ~CBookArchive();
    CBookArchive(const CBookArchive&) = delete;
    CBookArchive& operator=(const CBookArchive&) = delete;

    // Opens the archive for unpacking into folder (ending in "\"), closing one still open;
    // false when it does not open.
    bool OpenArchive(const CString& archive, const CString& folder);
    // One step: kUnzipMore (call again), kUnzipDone, kUnzipFailed or kUnzipCancelled. The
    // archive is closed after any result but kUnzipMore; after a failure or a stop, what the
    // unpacking made is removed again.
    int UnzipNextEntry();
    // The next step answers kUnzipCancelled.
    void CancelUnzip() { m_cancel = true; }
    // An unpacking still running is taken back at once, as a stop takes it back.
    void Abandon()
    {
        if (IsOpen()) Stop(kUnzipCancelled);
    }
    // "n / total", unless less than a second passed since the last display and n is not total.
    void ShowUnzipProgress(int n, int total);

    bool IsOpen() const { return m_archive != nullptr; }
    int EntryCount() const { return m_entryCount; }
    // 1-based number of the entry being unpacked.
    int CurrentEntry() const { return m_entry; }

private:
    int NextEntry();
    int Fail() { return Stop(kUnzipFailed); }
    int Stop(int result);
    void Close();
    bool Spend(ULONGLONG bytes);
    ULONGLONG Footprint(ULONGLONG fileBytes) const;
    bool MakeFolders(const CString& path);

    std::function<void(const CString&)> m_showProgress;
    ziparchive::Archive m_archive;
    std::unique_ptr<ziparchive::FileWriter> m_output; // the file entry being written
    std::vector<char> m_buffer;
    CString m_archivePath;
    CString m_folder;
    int m_entryCount = 0;
    int m_entry = 0;
    ULONGLONG m_room = 0; // what this archive may spend of the card, in bytes
    ULONGLONG m_unit = 1; // the card's allocation unit
    ULONGLONG m_spent = 0;
    ULONGLONG m_outputBytes = 0; // written to the file entry so far
    // What this unpacking made, in order: removed again when it fails or is stopped.
    std::vector<CString> m_madeFolders;
    std::vector<CString> m_madeFiles;
    CString m_outputPath;
    bool m_outputIsNew = false; // no file was at the output's path
    bool m_cancel = false;
    bool m_shown = false;
    DWORD m_lastShown = 0;
};

// The number of entries of the archive; -1 when it does not open.
int CountArchiveEntries(const CString& archive);

// The first file entry, in archive order, whose name ends in the extension (upper-cased on
// both sides), as prefix + its name. Entries that unpacking passes over are passed over here
// too. Empty when none matches or the archive does not open.
CString FindBookFile(const CString& archive, const CString& prefix, const CString& extension);

// The folder of FindBookFile's entry: its path up to its last "\", which for an entry at the
// top of the archive is the prefix without its closing "\". Empty when no entry matches.
CString FindBookFolder(const CString& archive, const CString& prefix, const CString& extension);

} // namespace tomeport
