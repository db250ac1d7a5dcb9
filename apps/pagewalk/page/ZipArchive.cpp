/*
 * Unpacks an archive entry by entry and reports progress through the caller's callbacks.
 * ZipExtract reads each entry's header, decides whether its path may be written, creates the
 * folders, and hands files to ExtractFile, which streams them through CopyEntry. The first entry
 * that cannot be read or written ends the run. Both progress callbacks are called without a check,
 * so they must be set.
 */
#include "ZipArchive.h"

#include <cstdint>
#include <vector>

#include "FolderPath.h"
#include "ZipEntries.h"

namespace pagewalk {
namespace {

using ziparchive::Entry;

constexpr unsigned kPieceSize = 32768;
constexpr std::uint64_t kProgressStep = 131072;

CString ProgressText(int n, int total, std::uint64_t percent)
{
    CString text;
    text.Format(u"%d / %d : %d%%", n, total, static_cast<int>(percent));
    return text;
}

bool CopyEntry(unzFile zip, const Entry& entry, ziparchive::FileWriter& out, int n, int total,
    const ZipProgress& progress)
{
    std::vector<char> buffer(kPieceSize);
    std::uint64_t written = 0;
    for (;;) {
        const int read = unzReadCurrentFile(zip, buffer.data(), kPieceSize);
        if (read == 0) return true;
        if (read < 0 || !out.Write(buffer.data(), static_cast<unsigned>(read))) return false;
        // Progress is shown when the total crosses a multiple of kProgressStep: going from 98304
        // to 131072 changes the quotient from 0 to 1. The size test keeps the percentage from
        // dividing by zero.
        const std::uint64_t before = written;
        written += static_cast<unsigned>(read);
        if (before / kProgressStep != written / kProgressStep && entry.info.uncompressed_size != 0)
            progress.show(ProgressText(n, total, written * 100 / entry.info.uncompressed_size));
    }
}

// Writes one file entry; false when it could not be read or written whole.
bool ExtractFile(
    unzFile zip, const Entry& entry, const CString& path, int n, int total, const ZipProgress& progress)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    ziparchive::FileWriter out(path);
    bool ok = out.Ok();
    if (ok) {
        progress.show(ProgressText(n, total, 0));
        ok = CopyEntry(zip, entry, out, n, total, progress);
    }
    // The check sum is tested at the close: a damaged entry is no file.
    ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
    // Finish runs only after a complete copy and a good close, so a failed entry is never
    // finished.
    return ok && out.Finish();
}

} // namespace

int ZipEntryCount(const CString& archive)
{
    return ziparchive::EntryCount(archive);
}

ZipResult ZipExtract(const CString& archive, const CString& folder, const ZipProgress& progress)
{
    ziparchive::Archive zip = ziparchive::OpenArchive(archive);
    if (!zip) return ZipResult::NotOpened;
    const int total = ziparchive::EntryCount(zip.get());
    if (total < 0) return ZipResult::Failed;
    int n = 1;
    for (;;) {
        Entry entry;
        if (!ziparchive::ReadEntry(zip.get(), entry)) return ZipResult::Failed;
        const CString path = folder + entry.name;
        // Passed-over entries and folders do not advance n, so the count shown can end below
        // total.
        if (!entry.skipped && ziparchive::NoLinkOnTheWay(folder, path)
            && !ziparchive::IsSameFileOnCard(path, archive)) {
            if (!CreateDirectoryPath(path)) return ZipResult::Failed;
            if (!entry.folder) {
                if (!ExtractFile(zip.get(), entry, path, n, total, progress)) return ZipResult::Failed;
                progress.show(ProgressText(n, total, 100));
                progress.fileDone();
                ++n;
            }
        }
        const int next = unzGoToNextFile(zip.get());
        // Reaching the end of the list is the one way to Done; any other error from the step is a
        // failure.
        if (next == UNZ_END_OF_LIST_OF_FILE) return ZipResult::Done;
        if (next != UNZ_OK) return ZipResult::Failed;
    }
}

} // namespace pagewalk
