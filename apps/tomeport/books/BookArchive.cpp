#include "BookArchive.h"

#include "FolderPath.h"
#include "winuser.h"

#include <limits>
#include <mutex>

namespace tomeport {
namespace {

std::mutex g_probeLock;
FreeSpaceProbe g_probe;

// The bytes an unpacking into the folder may write: what the card has free beyond
// kKeepFree; no bound when the free space cannot be told.
ULONGLONG RoomFor(const CString& folder)
{
    ULONGLONG free = 0;
    bool known;
    {
        std::lock_guard lock(g_probeLock);
        if (g_probe) {
            known = g_probe(folder, free);
        } else {
            ULARGE_INTEGER available {};
            known = GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr);
            free = available.QuadPart;
        }
    }
    if (!known) return std::numeric_limits<ULONGLONG>::max();
    return free > CBookArchive::kKeepFree ? free - CBookArchive::kKeepFree : 0;
}

} // namespace

void SetFreeSpaceProbe(FreeSpaceProbe probe)
{
    std::lock_guard lock(g_probeLock);
    g_probe = std::move(probe);
}

CBookArchive::CBookArchive(std::function<void(const CString& text)> showProgress)
    : m_showProgress(std::move(showProgress))
{
}

CBookArchive::~CBookArchive()
{
    Close();
}

bool CBookArchive::OpenArchive(const CString& archive, const CString& folder)
{
    m_folder = folder;
    m_archivePath = archive;
    Close();
    m_archive = ziparchive::OpenArchive(archive);
    if (!m_archive) return false;
    m_entryCount = ziparchive::EntryCount(m_archive.get());
    m_cancel = false;
    m_entry = 1;
    m_shown = false;
    m_room = RoomFor(folder);
    m_written = 0;
    m_madeFolders.clear();
    m_madeFiles.clear();
    m_buffer.assign(kReadSize, 0);
    return true;
}

void CBookArchive::Close()
{
    m_output.reset(); // a file not written whole is dropped
    m_buffer = std::vector<char>();
    m_archive.reset();
}

int CBookArchive::Fail()
{
    Close();
    return kUnzipFailed;
}

// The archive would leave the card too full: the unpacking stops and what it made goes.
int CBookArchive::TooLarge()
{
    Close();
    for (auto file = m_madeFiles.rbegin(); file != m_madeFiles.rend(); ++file)
        DeleteFileW(*file);
    for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
        RemoveDirectoryW(*folder);
    m_madeFiles.clear();
    m_madeFolders.clear();
    return kUnzipFailed;
}

bool CBookArchive::IsArchiveItself(const CString& path) const
{
    return path.CompareNoCase(m_archivePath) == 0;
}

// Past the entry just finished or passed over.
int CBookArchive::NextEntry()
{
    ++m_entry;
    const int next = unzGoToNextFile(m_archive.get());
    if (next == UNZ_END_OF_LIST_OF_FILE) {
        Close();
        return kUnzipDone;
    }
    return next == UNZ_OK ? kUnzipMore : Fail();
}

int CBookArchive::UnzipNextEntry()
{
    if (!m_archive) return kUnzipFailed;
    if (m_cancel) {
        Close();
        return kUnzipCancelled;
    }
    unzFile zip = m_archive.get();
    if (!m_output) {
        ziparchive::Entry entry;
        if (!ziparchive::ReadEntry(zip, entry)) return Fail();
        const CString path = m_folder + entry.name;
        const bool writable = !entry.skipped && ziparchive::NoLinkOnTheWay(m_folder, path) && !IsArchiveItself(path);
        if (!writable || entry.folder) {
            if (writable && !CreateDirectoryPath(path, &m_madeFolders)) return Fail();
            ShowUnzipProgress(m_entry, m_entryCount);
            return NextEntry();
        }
        if (entry.info.uncompressed_size > m_room - m_written) return TooLarge();
        if (unzOpenCurrentFile(zip) != UNZ_OK) return Fail();
        if (!CreateDirectoryPath(path, &m_madeFolders)) return Fail();
        m_outputPath = path;
        m_outputIsNew = !PathExists(path);
        m_output = std::make_unique<ziparchive::FileWriter>(path);
        if (!m_output->Ok()) return Fail();
        ShowUnzipProgress(m_entry, m_entryCount);
    }
    const int read = unzReadCurrentFile(zip, m_buffer.data(), kReadSize);
    if (read > 0) {
        // The sizes an archive gives are not trusted: the bytes written are counted.
        if (static_cast<ULONGLONG>(read) > m_room - m_written) return TooLarge();
        m_written += static_cast<ULONGLONG>(read);
        if (!m_output->Write(m_buffer.data(), static_cast<unsigned>(read))) return Fail();
        return kUnzipMore;
    }
    if (read < 0) return Fail();
    // The check sum is tested at the close: a damaged entry is no file.
    const bool whole = unzCloseCurrentFile(zip) == UNZ_OK && m_output->Finish();
    if (whole && m_outputIsNew) m_madeFiles.push_back(m_outputPath);
    m_output.reset();
    return whole ? NextEntry() : Fail();
}

void CBookArchive::ShowUnzipProgress(int n, int total)
{
    const DWORD now = GetTickCount();
    if (m_shown && now - m_lastShown < kProgressInterval && n != total) return;
    CString text;
    text.Format(u"%d / %d", n, total);
    if (m_showProgress) m_showProgress(text);
    m_shown = true;
    m_lastShown = now;
}

int CountArchiveEntries(const CString& archive)
{
    return ziparchive::EntryCount(archive);
}

CString FindBookFolder(const CString& archive, const CString& prefix, const CString& extension)
{
    ziparchive::Archive zip = ziparchive::OpenArchive(archive);
    if (!zip) return CString();
    CString wanted = extension;
    wanted.MakeUpper();
    for (int at = UNZ_OK; at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
        ziparchive::Entry entry;
        if (!ziparchive::ReadEntry(zip.get(), entry)) break;
        if (entry.skipped || entry.folder) continue;
        const CString path = prefix + entry.name;
        if (!ziparchive::NoLinkOnTheWay(prefix, path)) continue;
        const int dot = path.ReverseFind(u'.');
        const int slash = path.ReverseFind(u'\\');
        if (dot < 0 || slash < 0) continue;
        CString tail = path.Mid(dot);
        if (tail.MakeUpper() == wanted) return path.Left(slash);
    }
    return CString();
}

} // namespace tomeport
