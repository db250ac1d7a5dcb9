/*
 * Tracks two ends of one file: m_size counts the holes, m_written stops at the last byte written.
 * Skip moves only m_size, the next write seeks over the gap, and Finish extends a file that ends
 * in one. A failed open or write is reported only by Finish.
 */
#include "BinaryOut.h"

#include <filesystem>

namespace geodexbuild {

BinaryOut::BinaryOut(const std::string& path)
    : m_path(path)
    , m_out(path, std::ios::binary | std::ios::trunc)
{
}

void BinaryOut::U32(std::uint32_t value)
{
    const unsigned char bytes[4]
        = { static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24) };
    Bytes(bytes, 4);
}

void BinaryOut::Bytes(const void* data, std::size_t size)
{
    if (m_written != m_size) m_out.seekp(static_cast<std::streamoff>(m_size));
    m_out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    m_size += size;
    m_written = m_size;
}

void BinaryOut::Skip(std::uint64_t size)
{
    m_size += size;
}

bool BinaryOut::Finish()
{
    // Closed first, because the resize works on the path and needs the buffered bytes in the file.
    m_out.close();
    if (!m_out) return false;
    if (m_written == m_size) return true;
    std::error_code ec;
    std::filesystem::resize_file(m_path, m_size, ec);
    return !ec;
}

} // namespace geodexbuild
