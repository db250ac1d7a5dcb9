/*
 * Brings one file into memory and gives m_data as the single pointer to it, whichever way it got
 * there. Load measures the file, then either Read copies it into m_buffer or Map opens a view that
 * keeps its handles until Release. Release runs before each load and after a failed read or
 * mapping, so a failure leaves the object empty.
 */
#include "PoiColumn.h"

#include "winmapping.h"

#include <cstdint>
#include <new>

namespace poifinder {
namespace {

constexpr std::uint32_t kMaxColumnSize = 0x7FFFFFFF; // counts are int32

// The size of an open file, 0 when it cannot be used.
std::uint32_t UsableSize(HANDLE file)
{
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    // Both halves count: a 5 GiB file has high 1 and low 0x40000000, which alone would pass the
    // limit.
    if ((low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || high != 0 || low > kMaxColumnSize)
        return 0;
    return low;
}

} // namespace

std::uint32_t CPoiColumn::Word(std::size_t offset) const
{
    const std::uint8_t* p = m_data + offset;
    return std::uint32_t { p[0] } | std::uint32_t { p[1] } << 8 | std::uint32_t { p[2] } << 16
        | std::uint32_t { p[3] } << 24;
}

bool CPoiColumn::Load(const std::u16string& path, std::uint32_t bufferLimit)
{
    Release();
    HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::uint32_t size = UsableSize(file);
    if (size == 0) {
        CloseHandle(file);
        return false;
    }
    if (size > bufferLimit) {
        CloseHandle(file);
        return Map(path);
    }
    bool ok = Read(file, size);
    CloseHandle(file);
    if (!ok) Release();
    return ok;
}

bool CPoiColumn::Map(const std::u16string& path)
{
    m_file = CreateFileForMappingW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file != INVALID_HANDLE_VALUE) m_size = UsableSize(m_file);
    // Each step needs the one before; m_size is still 0 from the Release in Load, so a failed open
    // makes no mapping.
    if (m_size > 0) m_mapping = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (m_mapping)
        m_data = static_cast<const std::uint8_t*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0));
    if (!m_data) Release();
    return m_data != nullptr;
}

bool CPoiColumn::Read(HANDLE file, std::uint32_t size)
{
    try {
        m_buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    DWORD done = 0;
    if (!ReadFile(file, m_buffer.data(), size, &done, nullptr) || done != size) return false;
    // Set only after a full read, since Loaded goes by m_data.
    m_data = m_buffer.data();
    m_size = size;
    return true;
}

void CPoiColumn::Release()
{
    // m_data is unmapped only when there is a mapping, as otherwise it points into m_buffer.
    if (m_mapping) {
        if (m_data) UnmapViewOfFile(m_data);
        CloseHandle(m_mapping);
    }
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    m_mapping = nullptr;
    m_data = nullptr;
    m_size = 0;
    // The swap frees the memory, which clear would keep.
    std::vector<std::uint8_t>().swap(m_buffer);
}

} // namespace poifinder
