/*
 * Exercises read-only file mappings from opening a file, through the mapping object, to views of
 * its bytes. Each test writes its own files to a folder that the fixture empties beforehand.
 * Refusals are checked by the return value and then by GetLastError, which has to be read before
 * another call can change it.
 */
#include "winmapping.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

class FileMapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = GetDeviceRoot();
        // Resolving the device root makes the storage folders exist before the test folder is put
        // below them.
        ResolveDevicePath(u"\\");
        std::filesystem::remove_all(root + "/flashdisk/fm");
        std::filesystem::create_directories(root + "/flashdisk/fm");
    }
    void Put(const std::string& leaf, const std::string& data)
    {
        // The temporary stream closes at the end of the statement, so the file has its final size
        // before it is opened for mapping.
        std::ofstream(root + "/flashdisk/fm/" + leaf, std::ios::binary) << data;
    }
    HANDLE OpenForMapping(const char16_t* path)
    {
        return CreateFileForMappingW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    std::string root;
};

TEST_F(FileMapping, ViewsReadTheFileAndOutliveTheirHandles)
{
    std::string data(200000, '\0');
    // i * 7 alone repeats every 256 bytes, so a view at a wrong multiple of 256 would still
    // compare equal. Adding i / 251 breaks the pattern: byte 0 is 0, but byte 65536 is 5 (65536 /
    // 251 = 261, less 256).
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    Put("big.dat", data);
    HANDLE file = OpenForMapping(u"\\flashdisk\\fm\\big.dat");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* whole = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(whole, nullptr);
    auto* tail = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 1000));
    ASSERT_NE(tail, nullptr);
    // Both handles are closed before the views are read, so the comparisons below prove that a
    // view keeps the mapped bytes available by itself.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));

    EXPECT_EQ(std::memcmp(whole, data.data(), data.size()), 0);
    EXPECT_EQ(std::memcmp(tail, data.data() + 65536, 1000), 0);
    EXPECT_TRUE(UnmapViewOfFile(whole));
    EXPECT_TRUE(UnmapViewOfFile(tail));
    EXPECT_FALSE(UnmapViewOfFile(whole)); // already unmapped
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
    EXPECT_FALSE(UnmapViewOfFile(nullptr));
}

TEST_F(FileMapping, RefusedRequests)
{
    Put("small.dat", "0123456789");
    Put("empty.dat", "");
    HANDLE file = OpenForMapping(u"\\flashdisk\\fm\\small.dat");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    struct Case {
        DWORD protect, sizeLow;
        LPCWSTR name;
        DWORD error;
    } cases[] = {
        { PAGE_READWRITE, 0, nullptr, ERROR_INVALID_PARAMETER },
        { PAGE_READONLY, 0, u"shared", ERROR_INVALID_PARAMETER },
        { PAGE_READONLY, 11, nullptr, ERROR_ACCESS_DENIED },
    };
    // The file holds ten bytes, so a size of 11 would have to grow it through a read-only mapping,
    // which is denied. Writable protection and a named mapping are refused as invalid parameters.
    for (const auto& c : cases) {
        EXPECT_EQ(CreateFileMappingW(file, nullptr, c.protect, 0, c.sizeLow, c.name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.protect << " " << c.sizeLow;
    }
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 4, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 5), nullptr); // beyond the mapping's 4 bytes
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr); // a file is no mapping
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A length of 0 takes the whole mapping, here the first 4 of the file's ten bytes.
    auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 4), "0123");
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    // The second close of the same handle must fail even though the file handle is still open.
    EXPECT_FALSE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));

    HANDLE empty = OpenForMapping(u"\\flashdisk\\fm\\empty.dat");
    ASSERT_NE(empty, INVALID_HANDLE_VALUE);
    // Size 0 asks for the file's own size, and an empty file leaves nothing to map.
    EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    EXPECT_TRUE(CloseHandle(empty));
    EXPECT_EQ(OpenForMapping(u"\\flashdisk\\fm\\missing.dat"), INVALID_HANDLE_VALUE);
}

TEST_F(FileMapping, ViewOffsetsFollowTheAllocationGranularity)
{
    Put("mid.dat", std::string(70000, 'x'));
    HANDLE file = OpenForMapping(u"\\flashdisk\\fm\\mid.dat");
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // Offset 4096 lies inside the 70000 bytes, so only its alignment can be at fault: it is not a
    // multiple of 65536.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
    // The third argument is the high half of the offset, so 1 means 4294967296. That is a multiple
    // of 65536, which leaves the file's end as the reason for the refusal.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 1, 0, 0), nullptr); // past the end
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(mapping);
    CloseHandle(file);
}

} // namespace
