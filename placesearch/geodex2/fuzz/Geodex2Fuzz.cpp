// Runs every search over a small index one of whose files is replaced by the input: the
// first byte picks the file, the rest is its new content.
#include "IndexFixture.h"

#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static const std::u16string folder = geodex::test::FuzzIndex();
    const auto& files = geodex::test::FuzzIndexFiles();
    std::string path = geodex::test::HostPath(folder) + "/" + files[data[0] % files.size()];
    std::string original = geodex::test::ReadHostFile(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), size - 1);
    geodex::test::RunEverySearch(folder);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
    return 0;
}
