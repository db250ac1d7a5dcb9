#include "BookArchive.h"

#include "FolderPath.h"
#include "winuser.h"

namespace tomeport {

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
            if (writable && !CreateDirectoryPath(path)) return Fail();
            ShowUnzipProgress(m_entry, m_entryCount);
            return NextEntry();
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) return Fail();
        if (!CreateDirectoryPath(path)) return Fail();
        m_output = std::make_unique<ziparchive::FileWriter>(path);
        if (!m_output->Ok()) return Fail();
        ShowUnzipProgress(m_entry, m_entryCount);
    }
    const int read = unzReadCurrentFile(zip, m_buffer.data(), kReadSize);
    if (read > 0) {
        if (!m_output->Write(m_buffer.data(), static_cast<unsigned>(read))) return Fail();
        return kUnzipMore;
    }
    if (read < 0) return Fail();
    // The check sum is tested at the close: a damaged entry is no file.
    const bool whole = unzCloseCurrentFile(zip) == UNZ_OK && m_output->Finish();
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
