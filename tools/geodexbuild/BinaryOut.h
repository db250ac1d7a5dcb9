// A binary output file of little-endian 32-bit fields; Skip leaves a hole.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace geodexbuild {

class BinaryOut {
public:
    explicit BinaryOut(const std::string& path);
    void U32(std::uint32_t value);
    void Bytes(const void* data, std::size_t size);
    // Moves on by size bytes without writing them (a hole in the file).
    void Skip(std::uint64_t size);
    // Flushes and closes; false when anything failed. A file that ends in a hole is
    // extended to its full size.
    bool Finish();

private:
    std::string m_path;
    std::ofstream m_out;
    std::uint64_t m_size = 0;
    std::uint64_t m_written = 0; // end of the last bytes written
};

} // namespace geodexbuild
