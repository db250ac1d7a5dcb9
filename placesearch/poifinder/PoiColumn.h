// One column file of a slot, held in memory: read whole when it fits the buffer limit,
// mapped read-only when it is larger.
#pragma once

#include "windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace poifinder {

class CPoiColumn {
public:
    CPoiColumn() = default;
    ~CPoiColumn() { Release(); }
    CPoiColumn(const CPoiColumn&) = delete;
    CPoiColumn& operator=(const CPoiColumn&) = delete;

    // Opens a device path and reads or maps the whole file; false for a missing or empty
    // file (or one of 2 GiB or more) and for any failing step, with nothing left open.
    bool Load(const std::u16string& path, std::uint32_t bufferLimit);
    // Unmaps or frees the data and closes the handles.
    void Release();

    bool Loaded() const { return m_data != nullptr; }
    bool Mapped() const { return m_mapping != nullptr; }
    const std::uint8_t* Data() const { return m_data; }
    std::uint32_t Size() const { return m_size; }
    // The little-endian 32-bit word at a byte offset; the caller keeps offset + 4 <= Size().
    std::uint32_t Word(std::size_t offset) const;

private:
    bool Map(const std::u16string& path);
    bool Read(HANDLE file, std::uint32_t size);

    HANDLE m_file = INVALID_HANDLE_VALUE; // only while mapped
    HANDLE m_mapping = nullptr;
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace poifinder
