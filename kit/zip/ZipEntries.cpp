/*
 * Feeds minizip from device files, turns each entry's raw name into one spelling and decides
 * whether it may be written, and writes a file under a partial name before moving it into place.
 * The callbacks serve OpenArchive, and ReadEntry joins the name checks for the archive's current
 * entry. A FileWriter needs Finish after the last Write, or its destructor drops the data.
 */
#include "ZipEntries.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "codepage.h"
#include "winfile.h"

namespace ziparchive {
namespace {

constexpr int kNameBuffer = 512;
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr uLong kUnixHost = 3;
constexpr uLong kFileTypeMask = 0170000;
constexpr uLong kSymbolicLinkType = 0120000;

// ---- the archive read through the device's file calls ----

voidpf ZCALLBACK ZipOpenFile(voidpf, const void* path, int)
{
    HANDLE file = CreateFileW(static_cast<const char16_t*>(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, 0, nullptr);
    // minizip takes null as the failure to open, while INVALID_HANDLE_VALUE is not null.
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

uLong ZCALLBACK ZipReadFile(voidpf, voidpf file, void* buffer, uLong size)
{
    DWORD read = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(size), &read, nullptr)) return 0;
    return read;
}

uLong ZCALLBACK ZipWriteNothing(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK ZipTellFile(voidpf, voidpf file)
{
    LONG high = 0;
    const DWORD low = SetFilePointer(file, 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != 0) return static_cast<ZPOS64_T>(-1);
    return (static_cast<ZPOS64_T>(static_cast<DWORD>(high)) << 32) | low;
}

long ZCALLBACK ZipSeekFile(voidpf, voidpf file, ZPOS64_T offset, int origin)
{
    DWORD method = FILE_BEGIN;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) method = FILE_CURRENT;
    if (origin == ZLIB_FILEFUNC_SEEK_END) method = FILE_END;
    LONG high = static_cast<LONG>(offset >> 32);
    // A low half of 0xFFFFFFFF is both the failure value and a legal position, so an error left by
    // an earlier call must be cleared before GetLastError can tell them apart.
    SetLastError(0);
    const DWORD low = SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, method);
    return low == INVALID_SET_FILE_POINTER && GetLastError() != 0 ? -1 : 0;
}

int ZCALLBACK ZipCloseFile(voidpf, voidpf file)
{
    return CloseHandle(file) ? 0 : -1;
}

int ZCALLBACK ZipFileError(voidpf, voidpf)
{
    return 0;
}

} // namespace

Archive OpenArchive(const CString& path)
{
    zlib_filefunc64_def calls {};
    calls.zopen64_file = ZipOpenFile;
    calls.zread_file = ZipReadFile;
    calls.zwrite_file = ZipWriteNothing;
    calls.ztell64_file = ZipTellFile;
    calls.zseek64_file = ZipSeekFile;
    calls.zclose_file = ZipCloseFile;
    calls.zerror_file = ZipFileError;
    return Archive(unzOpen2_64(path.GetString(), &calls));
}

int EntryCount(unzFile archive)
{
    unz_global_info64 global {};
    if (!archive || unzGetGlobalInfo64(archive, &global) != UNZ_OK) return -1;
    return static_cast<int>(std::min<ZPOS64_T>(global.number_entry, INT32_MAX));
}

int EntryCount(const CString& archive)
{
    return EntryCount(OpenArchive(archive).get());
}

// ---- entry names ----

bool IsSymbolicLink(const unz_file_info64& info)
{
    // The high byte of the version names the host system, and Unix keeps the file mode in the
    // upper 16 bits of the attributes: 0xA1FF0000 gives 0120777, whose type bits are 0120000.
    return (info.version >> 8) == kUnixHost
        && ((info.external_fa >> 16) & kFileTypeMask) == kSymbolicLinkType;
}

std::u16string TidyName(std::u16string_view name)
{
    std::u16string tidy;
    if (!name.empty() && name.front() == u'\\') tidy = u"\\";
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find(u'\\', start);
        if (end == std::u16string_view::npos) end = name.size();
        const std::u16string_view part = name.substr(start, end - start);
        if (!part.empty() && part != u".") {
            if (!tidy.empty() && tidy.back() != u'\\') tidy += u'\\';
            tidy += part;
        }
        start = end + 1;
    }
    // The loop drops the closing separator, which is put back here: "a\\.\b\" becomes "a\b\". A
    // name such as ".\" has no part left and stays empty, which IsSafeName refuses.
    if (!name.empty() && name.back() == u'\\' && !tidy.empty() && tidy.back() != u'\\') tidy += u'\\';
    return tidy;
}

bool IsSafeName(const CString& name)
{
    if (name.IsEmpty() || name[0] == u'\\') return false;
    if (name.GetLength() >= 2 && name[1] == u':') return false;
    int start = 0;
    while (start <= name.GetLength()) {
        int end = name.Find(u'\\', start);
        if (end < 0) end = name.GetLength();
        // A card drops trailing dots and spaces: there ".. ." is "..".
        const CString part = name.Mid(start, end - start);
        // Only a component made wholly of dots and spaces can be refused: "..." is, while "a..b"
        // passes.
        if (!part.IsEmpty() && part.SpanIncluding(u". ").GetLength() == part.GetLength()
            && part.Find(u"..") >= 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool IsSameFileOnCard(const CString& path, const CString& other)
{
    CString kept = path;
    CString otherKept = other;
    kept.TrimRight(u". ");
    otherKept.TrimRight(u". ");
    return kept.CompareNoCase(otherKept) == 0;
}

bool ReadEntry(unzFile archive, Entry& entry)
{
    char raw[kNameBuffer];
    if (unzGetCurrentFileInfo64(archive, &entry.info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The size is the one the archive states and may exceed the buffer, so it is capped before the
    // bytes are read.
    const std::string bytes(raw, std::min<uLong>(entry.info.size_filename, sizeof raw - 1));
    // A name cut by the buffer, or holding a zero byte, could name another file.
    if (entry.info.size_filename >= sizeof raw || bytes.find('\0') != std::string::npos) {
        entry.name.Empty();
        entry.folder = false;
        entry.skipped = true;
        return true;
    }
    std::u16string name = MbToWide(bytes, (entry.info.flag & kUtf8NameFlag) ? CP_UTF8 : CP_ACP);
    for (char16_t& c : name)
        if (c == u'/') c = u'\\';
    // One spelling for each name before it is judged: "BOOK/./x" and "BOOK//x" are "BOOK\x".
    entry.name = CString(TidyName(name));
    // Taken from the name before tidying, so "./" still counts as a folder though its tidied name
    // is empty.
    entry.folder = !name.empty() && name.back() == u'\\';
    entry.skipped = !IsSafeName(entry.name) || IsSymbolicLink(entry.info);
    return true;
}

bool NoLinkOnTheWay(const CString& folder, const CString& path)
{
    // For "\SD\out" and "\SD\out\a\b.txt" this tests "\SD\out" and then "\SD\out\a". The file
    // itself is not tested, as no separator follows it.
    for (int at = path.Find(u'\\', folder.GetLength()); at >= 0; at = path.Find(u'\\', at + 1))
        if (IsDeviceSymbolicLink(path.Left(at).str())) return false;
    return true;
}

// ---- writing one file ----

FileWriter::FileWriter(const CString& path)
    : m_path(path)
    , m_partial(path + u".unzip-part")
{
    // Creating the file would write through a link of this name, so the link goes first.
    if (IsDeviceSymbolicLink(m_partial.str())) DeleteFileW(m_partial);
    m_file = CreateFileW(m_partial, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
}

FileWriter::~FileWriter()
{
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    if (!m_done) DeleteFileW(m_partial);
}

// A short write counts as failure. Finish does not remember a failed Write, so the caller must
// check each result and leave Finish out after a failure.
bool FileWriter::Write(const char* bytes, unsigned size)
{
    DWORD written = 0;
    return Ok() && WriteFile(m_file, bytes, size, &written, nullptr) && written == size;
}

bool FileWriter::Finish()
{
    if (!Ok()) return false;
    const bool flushed = FlushFileBuffers(m_file);
    CloseHandle(m_file);
    // Keeps the destructor from closing the handle twice, and makes a later Write or Finish return
    // false. If the flush or the move failed, the destructor still deletes the partial file.
    m_file = INVALID_HANDLE_VALUE;
    m_done = flushed && MoveFileExW(m_partial, m_path, MOVEFILE_REPLACE_EXISTING);
    return m_done;
}

} // namespace ziparchive
