#include "BookArchive.h"

#include "FolderPath.h"
#include "winuser.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace tomeport {
namespace {

std::mutex g_probeLock;
FreeSpaceProbe g_probe;

bool CardSpaceOf(const CString& folder, CardSpace& space)
{
    ULARGE_INTEGER available {};
    if (!GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr)) return false;
    space.freeBytes = available.QuadPart;
    DWORD sectors = 0, bytes = 0;
    if (GetDiskFreeSpaceW(folder, &sectors, &bytes, nullptr, nullptr)) space.unitBytes = sectors * bytes;
    return true;
}

// What an unpacking into the folder may spend: what the card has free beyond kKeepFree, no
// bound when the free space cannot be told; and the card's allocation unit.
CardSpace RoomFor(const CString& folder)
{
    CardSpace space;
    bool known;
    {
        std::lock_guard lock(g_probeLock);
        known = g_probe ? g_probe(folder, space) : CardSpaceOf(folder, space);
    }
    if (space.unitBytes == 0) space.unitBytes = CBookArchive::kUnknownUnit;
    if (!known)
        space.freeBytes = std::numeric_limits<ULONGLONG>::max();
    else
        space.freeBytes
            = space.freeBytes > CBookArchive::kKeepFree ? space.freeBytes - CBookArchive::kKeepFree : 0;
    return space;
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
    Abandon();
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
    const CardSpace room = RoomFor(folder);
    m_room = room.freeBytes;
    m_unit = room.unitBytes;
    m_spent = 0;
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

// A failed or stopped unpacking leaves nothing behind to fill the card.
int CBookArchive::Stop(int result)
{
    Close();
    for (auto file = m_madeFiles.rbegin(); file != m_madeFiles.rend(); ++file)
        DeleteFileW(*file);
    for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
        RemoveDirectoryW(*folder);
    m_madeFiles.clear();
    m_madeFolders.clear();
    return result;
}

// False when the bytes would take the card below kKeepFree.
bool CBookArchive::Spend(ULONGLONG bytes)
{
    if (bytes > m_room - m_spent) return false;
    m_spent += bytes;
    return true;
}

// What a file of that many bytes takes of the card: whole units, one at least.
ULONGLONG CBookArchive::Footprint(ULONGLONG fileBytes) const
{
    const ULONGLONG units = std::max<ULONGLONG>(fileBytes / m_unit + (fileBytes % m_unit != 0), 1);
    return units > std::numeric_limits<ULONGLONG>::max() / m_unit ? std::numeric_limits<ULONGLONG>::max()
                                                                  : units * m_unit;
}

// The folders the path needs, a unit spent on each made. They are counted once made: one
// name's folders past the room at most, which kKeepFree takes, before all goes again.
bool CBookArchive::MakeFolders(const CString& path)
{
    const std::size_t before = m_madeFolders.size();
    if (!CreateDirectoryPath(path, &m_madeFolders)) return false;
    return Spend((m_madeFolders.size() - before) * m_unit);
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
    if (m_cancel) return Stop(kUnzipCancelled);
    unzFile zip = m_archive.get();
    if (!m_output) {
        ziparchive::Entry entry;
        if (!ziparchive::ReadEntry(zip, entry)) return Fail();
        const CString path = m_folder + entry.name;
        const bool writable = !entry.skipped && ziparchive::NoLinkOnTheWay(m_folder, path)
            && !ziparchive::IsSameFileOnCard(path, m_archivePath);
        if (!writable || entry.folder) {
            if (writable && !MakeFolders(path)) return Fail();
            ShowUnzipProgress(m_entry, m_entryCount);
            return NextEntry();
        }
        if (Footprint(entry.info.uncompressed_size) > m_room - m_spent) return Fail();
        if (unzOpenCurrentFile(zip) != UNZ_OK) return Fail();
        if (!MakeFolders(path) || !Spend(Footprint(0))) return Fail();
        m_outputBytes = 0;
        m_outputPath = path;
        m_outputIsNew = !PathExists(path);
        m_output = std::make_unique<ziparchive::FileWriter>(path);
        if (!m_output->Ok()) return Fail();
        ShowUnzipProgress(m_entry, m_entryCount);
    }
    const int read = unzReadCurrentFile(zip, m_buffer.data(), kReadSize);
    if (read > 0) {
        // The sizes an archive gives are not trusted: the bytes written are counted.
        const ULONGLONG grown = m_outputBytes + static_cast<ULONGLONG>(read);
        if (!Spend(Footprint(grown) - Footprint(m_outputBytes))) return Fail();
        m_outputBytes = grown;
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

CString FindBookFile(const CString& archive, const CString& prefix, const CString& extension)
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
        if (tail.MakeUpper() == wanted) return path;
    }
    return CString();
}

CString FindBookFolder(const CString& archive, const CString& prefix, const CString& extension)
{
    const CString file = FindBookFile(archive, prefix, extension);
    return file.IsEmpty() ? file : file.Left(file.ReverseFind(u'\\'));
}

} // namespace tomeport
