/*
 * Wraps one Windows-style file handle for positioned reads. A null handle means closed, and
 * failures come back as codes built from the caller's module and step.
 */
#include "IndexFile.h"

#include "winfile.h"

namespace geodex {

IndexFile::~IndexFile()
{
    Close();
}

bool IndexFile::Open(const std::u16string& path)
{
    Close();
    HANDLE h = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open yields INVALID_HANDLE_VALUE, which is not null; returning before the
    // assignment keeps null as the one closed state.
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = h;
    return true;
}

void IndexFile::Close()
{
    if (m_handle) CloseHandle(m_handle);
    m_handle = nullptr;
}

bool IndexFile::Size(std::uint64_t* size) const
{
    if (!m_handle) return false;
    DWORD high = 0;
    // 0xFFFFFFFF is also a legal low half of a size, so the last error decides, and it must be
    // cleared first.
    SetLastError(ERROR_SUCCESS);
    DWORD low = GetFileSize(m_handle, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
    *size = static_cast<std::uint64_t>(high) << 32 | low;
    return true;
}

Code IndexFile::ReadAt(
    std::uint64_t offset, void* buffer, std::size_t size, std::size_t* got, Module module, Step step) const
{
    *got = 0;
    // The seek distance is signed, so offsets above INT64_MAX cannot be expressed.
    if (!m_handle || offset > static_cast<std::uint64_t>(INT64_MAX))
        return MakeCode(module, step, kReasonSeek);
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(m_handle, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return MakeCode(module, step, kReasonSeek);
    auto* bytes = static_cast<unsigned char*>(buffer);
    // A read may deliver fewer bytes than asked; the loop goes on until the buffer is full or a
    // read of 0 bytes marks the end of the file.
    while (*got < size) {
        DWORD read = 0;
        if (!ReadFile(m_handle, bytes + *got, static_cast<DWORD>(size - *got), &read, nullptr))
            return MakeCode(module, step, kReasonRead);
        if (read == 0) break;
        *got += read;
    }
    return kSuccess;
}

Code IndexFile::ReadExact(
    std::uint64_t offset, void* buffer, std::size_t size, Module module, Step step) const
{
    std::size_t got = 0;
    if (Code code = ReadAt(offset, buffer, size, &got, module, step)) return code;
    return got == size ? kSuccess : MakeCode(module, step, kReasonRead);
}

} // namespace geodex
