// Test entry point: every test executable starts on a fresh, empty device root.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (const char* root = std::getenv("TIV_DEVICE_ROOT")) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        std::filesystem::create_directories(root, ec);
        // The suite's installed device files (text modules, data) from the build's seed.
        if (const char* seed = std::getenv("TIV_DEVICE_SEED");
            seed && std::filesystem::is_directory(seed, ec))
            std::filesystem::copy(seed, root, std::filesystem::copy_options::recursive, ec);
    }
    setenv("TZ", "Asia/Tokyo", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
