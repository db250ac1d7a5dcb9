// Replays fuzz corpora through a target's LLVMFuzzerTestOneInput in the normal builds:
// every file named, and every file under a folder named, once, in name order. A crash
// once found and added to a corpus stays fixed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak, so a target may leave it out; its address is then null, which main tests before calling.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Deletes whatever the root folder held before copying the seed in, so no replay sees files of an
// earlier run. Without TIV_DEVICE_ROOT nothing is touched.
void PrepareDeviceRoot()
{
    const char* root = std::getenv("TIV_DEVICE_ROOT");
    if (!root) return;
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root, ec);
    if (const char* seed = std::getenv("TIV_DEVICE_SEED"); seed && std::filesystem::is_directory(seed, ec))
        std::filesystem::copy(seed, root, std::filesystem::copy_options::recursive, ec);
}

std::vector<std::filesystem::path> CorpusFiles(const std::filesystem::path& top)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(top)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
            if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(top)) {
        files.push_back(top);
    }
    // Directory iteration has no set order; sorting makes each run replay a folder in the same
    // sequence.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareDeviceRoot();
    // The 0 keeps a TZ that the environment already sets.
    setenv("TZ", "Asia/Tokyo", 0);
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        const auto files = CorpusFiles(argv[i]);
        // An empty or misspelt corpus path fails the run, which would otherwise pass with nothing
        // replayed.
        if (files.empty()) {
            std::fprintf(stderr, "no corpus files under %s\n", argv[i]);
            return 1;
        }
        for (const auto& path : files) {
            std::ifstream in(path, std::ios::binary);
            std::vector<std::uint8_t> bytes(
                (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The result is ignored: a bad input shows itself by ending the process, so the final
            // count is printed only when every input got through.
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    // Run without arguments, the count stays 0 and the status is 1.
    return count > 0 ? 0 : 1;
}
