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
    }
    setenv("TZ", "Asia/Tokyo", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
