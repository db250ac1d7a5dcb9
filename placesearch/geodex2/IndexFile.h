// One index file opened for reading through the platform's file calls; closed when the
// object goes.
#pragma once

#include "ResultCode.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace geodex {

class IndexFile {
public:
    IndexFile() = default;
    ~IndexFile();
    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;

    // Opens for reading with read sharing; false when it cannot be opened.
    bool Open(const std::u16string& path);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    // Size in bytes; false when it cannot be determined.
    bool Size(std::uint64_t* size) const;

    // Reads up to size bytes at offset; *got = the bytes read, 0 past the end. Returns 0,
    // or the code of the step with reason 112 (seek) or 111 (read).
    Code ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t* got, Module module,
        Step step) const;
    // As ReadAt, but fewer bytes than size is a read failure (111).
    Code ReadExact(std::uint64_t offset, void* buffer, std::size_t size, Module module, Step step) const;

private:
    void* m_handle = nullptr;
};

// Little-endian fields of the index files.
inline std::uint32_t LoadU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::int32_t LoadI32(const unsigned char* p)
{
    return static_cast<std::int32_t>(LoadU32(p));
}

} // namespace geodex
