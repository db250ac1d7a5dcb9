#include "ZipArchive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FolderPath.h"
#include "codepage.h"
#include "winfile.h"

namespace pagewalk {
namespace {

constexpr int kNameBuffer = 512;
constexpr unsigned kPieceSize = 32768;
constexpr std::uint64_t kProgressStep = 131072;
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr uLong kUnixHost = 3;
constexpr uLong kFileTypeMask = 0170000;
constexpr uLong kSymbolicLinkType = 0120000;

// ---- the archive read through the device's file calls ----

voidpf ZCALLBACK OpenArchive(voidpf, const void* path, int)
{
    HANDLE file = CreateFileW(static_cast<const char16_t*>(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, 0, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

uLong ZCALLBACK ReadArchive(voidpf, voidpf file, void* buffer, uLong size)
{
    DWORD read = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(size), &read, nullptr)) return 0;
    return read;
}

uLong ZCALLBACK WriteArchive(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellArchive(voidpf, voidpf file)
{
    LONG high = 0;
    const DWORD low = SetFilePointer(file, 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != 0) return static_cast<ZPOS64_T>(-1);
    return (static_cast<ZPOS64_T>(static_cast<DWORD>(high)) << 32) | low;
}

long ZCALLBACK SeekArchive(voidpf, voidpf file, ZPOS64_T offset, int origin)
{
    DWORD method = FILE_BEGIN;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) method = FILE_CURRENT;
    if (origin == ZLIB_FILEFUNC_SEEK_END) method = FILE_END;
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(0);
    const DWORD low = SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, method);
    return low == INVALID_SET_FILE_POINTER && GetLastError() != 0 ? -1 : 0;
}

int ZCALLBACK CloseArchive(voidpf, voidpf file)
{
    return CloseHandle(file) ? 0 : -1;
}

int ZCALLBACK ArchiveError(voidpf, voidpf)
{
    return 0;
}

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

Archive OpenZip(const CString& path)
{
    zlib_filefunc64_def calls {};
    calls.zopen64_file = OpenArchive;
    calls.zread_file = ReadArchive;
    calls.zwrite_file = WriteArchive;
    calls.ztell64_file = TellArchive;
    calls.zseek64_file = SeekArchive;
    calls.zclose_file = CloseArchive;
    calls.zerror_file = ArchiveError;
    return Archive(unzOpen2_64(path.GetString(), &calls));
}

// ---- entry names ----

struct Entry {
    unz_file_info64 info {};
    CString name; // "\" between folders
    bool folder = false;
    bool skipped = false; // hostile or unreadable as a name
};

bool IsSymbolicLink(const unz_file_info64& info)
{
    return (info.version >> 8) == kUnixHost
        && ((info.external_fa >> 16) & kFileTypeMask) == kSymbolicLinkType;
}

// A name that stays inside the target folder: not absolute, no drive, no ".." component.
bool IsSafeName(const CString& name)
{
    if (name.IsEmpty() || name[0] == u'\\') return false;
    if (name.GetLength() >= 2 && name[1] == u':') return false;
    int start = 0;
    while (start <= name.GetLength()) {
        int end = name.Find(u'\\', start);
        if (end < 0) end = name.GetLength();
        if (name.Mid(start, end - start) == u"..") return false;
        start = end + 1;
    }
    return true;
}

bool ReadEntry(unzFile zip, Entry& entry)
{
    char raw[kNameBuffer];
    if (unzGetCurrentFileInfo64(zip, &entry.info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    const std::string bytes(raw, std::min<uLong>(entry.info.size_filename, sizeof raw - 1));
    // A name cut by the buffer, or holding a zero byte, could name another file.
    if (entry.info.size_filename >= sizeof raw || bytes.find('\0') != std::string::npos) {
        entry.skipped = true;
        return true;
    }
    std::u16string name = MbToWide(bytes, (entry.info.flag & kUtf8NameFlag) ? CP_UTF8 : CP_ACP);
    for (char16_t& c : name)
        if (c == u'/') c = u'\\';
    entry.name = CString(name);
    entry.folder = !name.empty() && name.back() == u'\\';
    entry.skipped = !IsSafeName(entry.name) || IsSymbolicLink(entry.info);
    return true;
}

// True when no folder between the target folder and the path is a symbolic link, which the
// writes would follow out of the target. A link in the file's own place is replaced, not
// followed.
bool NoLinkOnTheWay(const CString& folder, const CString& path)
{
    for (int at = path.Find(u'\\', folder.GetLength()); at >= 0; at = path.Find(u'\\', at + 1))
        if (IsDeviceSymbolicLink(path.Left(at).str())) return false;
    return true;
}

// ---- writing one file ----

CString ProgressText(int n, int total, std::uint64_t percent)
{
    CString text;
    text.Format(u"%d / %d : %d%%", n, total, static_cast<int>(percent));
    return text;
}

class FileWriter {
public:
    explicit FileWriter(const CString& path)
        : m_path(path)
        , m_partial(path + u".unzip-part")
    {
        if (IsDeviceSymbolicLink(m_partial.str())) DeleteFileW(m_partial);
        m_file = CreateFileW(m_partial, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
    ~FileWriter()
    {
        if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
        if (!m_done) DeleteFileW(m_partial);
    }
    bool Ok() const { return m_file != INVALID_HANDLE_VALUE; }
    bool Write(const char* bytes, unsigned size)
    {
        DWORD written = 0;
        return WriteFile(m_file, bytes, size, &written, nullptr) && written == size;
    }
    // Puts the file in place of the earlier one.
    bool Finish()
    {
        const bool flushed = FlushFileBuffers(m_file);
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
        m_done = flushed && MoveFileExW(m_partial, m_path, MOVEFILE_REPLACE_EXISTING);
        return m_done;
    }

private:
    CString m_path;
    CString m_partial;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_done = false;
};

bool CopyEntry(
    unzFile zip, const Entry& entry, FileWriter& out, int n, int total, const ZipProgress& progress)
{
    std::vector<char> buffer(kPieceSize);
    std::uint64_t written = 0;
    for (;;) {
        const int read = unzReadCurrentFile(zip, buffer.data(), kPieceSize);
        if (read == 0) return true;
        if (read < 0 || !out.Write(buffer.data(), static_cast<unsigned>(read))) return false;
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
    FileWriter out(path);
    bool ok = out.Ok();
    if (ok) {
        progress.show(ProgressText(n, total, 0));
        ok = CopyEntry(zip, entry, out, n, total, progress);
    }
    // The check sum is tested at the close: a damaged entry is no file.
    ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
    return ok && out.Finish();
}

} // namespace

int ZipEntryCount(const CString& archive)
{
    Archive zip = OpenZip(archive);
    if (!zip) return -1;
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return -1;
    return static_cast<int>(std::min<ZPOS64_T>(global.number_entry, INT32_MAX));
}

ZipResult ZipExtract(const CString& archive, const CString& folder, const ZipProgress& progress)
{
    Archive zip = OpenZip(archive);
    if (!zip) return ZipResult::NotOpened;
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return ZipResult::Failed;
    const int total = static_cast<int>(std::min<ZPOS64_T>(global.number_entry, INT32_MAX));
    int n = 1;
    for (;;) {
        Entry entry;
        if (!ReadEntry(zip.get(), entry)) return ZipResult::Failed;
        const CString path = folder + entry.name;
        if (!entry.skipped && NoLinkOnTheWay(folder, path)) {
            if (!CreateDirectoryPath(path)) return ZipResult::Failed;
            if (!entry.folder) {
                if (!ExtractFile(zip.get(), entry, path, n, total, progress)) return ZipResult::Failed;
                progress.show(ProgressText(n, total, 100));
                progress.fileDone();
                ++n;
            }
        }
        const int next = unzGoToNextFile(zip.get());
        if (next == UNZ_END_OF_LIST_OF_FILE) return ZipResult::Done;
        if (next != UNZ_OK) return ZipResult::Failed;
    }
}

} // namespace pagewalk
