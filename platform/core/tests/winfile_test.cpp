/*
 * Exercises a Win32-style file API on a POSIX host, where device paths such as \FlashDisk\WF lead
 * to folders below a device root. Each WinFile test starts with an empty wf folder, prepares files
 * directly on the host with Put, acts through the Win32 calls, and then checks return values,
 * last-error codes and the host file's content with Slurp. The last two tests turn to the handle
 * table under that API: plugged-in stream drivers, outside closers, and how long an object behind
 * a handle lives. Error codes are read straight after the call under test, because a later call
 * may replace them.
 */
#include "handles.h"
#include "winfile.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class WinFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = GetDeviceRoot();
        ResolveDevicePath(u"\\");
        // Files left by an earlier test would break the exact listings in the search test and make
        // mkfifo fail on an existing name, so the folder is emptied before each test.
        fs::remove_all(root + "/flashdisk/wf");
        fs::create_directories(root + "/flashdisk/wf");
    }
    // Writes a host file behind the API's back, replacing old content. The temporary stream closes
    // at the end of the statement, so the data is in the file before the next call. The folder
    // must exist already: a failed open is not reported here.
    void Put(const std::string& rel, const std::string& data)
    {
        std::ofstream(root + "/flashdisk/wf/" + rel) << data;
    }
    // Reads the raw bytes, white space included. A file that cannot be opened gives an empty
    // string, the same result as an empty file.
    std::string Slurp(const std::string& rel)
    {
        std::ifstream in(root + "/flashdisk/wf/" + rel);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Host path of the device root, without a trailing slash; SetUp fills it and the helpers
    // append "/flashdisk/wf/" to it.
    std::string root;
};

TEST_F(WinFile, WriteSeekReadSizeAndTruncate)
{
    HANDLE h = CreateFileW(u"\\FlashDisk\\WF\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    // Five back from the end of 11 bytes is offset 6, the "w". The next read asks for 16 bytes and
    // succeeds with the 5 that remain.
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "world");
    // Reading at the end succeeds with a count of zero, so a read loop has to stop on n and not on
    // the return value.
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)); // end of file
    EXPECT_EQ(n, 0u);
    // The failure value is also a possible low half of a large offset, so the last error is what
    // confirms the failure.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    // With a pointer for the high half, the distance is 64 bits wide: high 0 and low 5 give offset
    // 5. SetEndOfFile then cuts at that position, which leaves "hello".
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Slurp("data.bin"), "hello");

    // A closed handle has to be refused by CloseHandle and ReadFile alike, with the same error
    // code.
    EXPECT_FALSE(CloseHandle(h)); // already closed
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(WinFile, DispositionsOnExistingAndMissingFiles)
{
    // Each disposition is tried on a missing and on an existing file. The last error matters on
    // success too: CREATE_ALWAYS and OPEN_ALWAYS report ERROR_ALREADY_EXISTS to say that the file
    // was there. A null contentAfter marks the rows that leave no file to read.
    struct {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        const char* contentAfter;
    } rows[] = {
        { CREATE_NEW, false, true, ERROR_SUCCESS, "" },
        { CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old" },
        { CREATE_ALWAYS, false, true, ERROR_SUCCESS, "" },
        { CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "" },
        { OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr },
        { OPEN_EXISTING, true, true, ERROR_SUCCESS, "old" },
        { OPEN_ALWAYS, false, true, ERROR_SUCCESS, "" },
        { OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old" },
        { TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr },
        { TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, "" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "disposition " << r.disposition << " exists " << r.exists);
        // Removing a missing file is no error, so this also works for the first row. The last
        // error is not reset here: the third row follows a failure with ERROR_FILE_EXISTS and
        // still expects ERROR_SUCCESS, so a successful CreateFileW must set the code itself.
        fs::remove(root + "/flashdisk/wf/d.txt");
        if (r.exists) Put("d.txt", "old");
        HANDLE h
            = CreateFileW(u"\\flashdisk\\wf\\d.txt", GENERIC_WRITE, 0, nullptr, r.disposition, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, r.opens);
        EXPECT_EQ(GetLastError(), r.error);
        // Closing comes after the error check, as it could change the last error, and before the
        // content is read.
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        if (r.contentAfter) {
            EXPECT_EQ(Slurp("d.txt"), r.contentAfter);
        }
    }
}

TEST_F(WinFile, OpenFailuresSetTheLastError)
{
    // A missing last name and a missing folder on the way to it give different codes:
    // ERROR_FILE_NOT_FOUND for the first, ERROR_PATH_NOT_FOUND for the second.
    struct {
        const char16_t* path;
        DWORD error;
    } rows[] = {
        { u"\\flashdisk\\wf\\missing.txt", ERROR_FILE_NOT_FOUND },
        { u"\\flashdisk\\nofolder\\x.txt", ERROR_PATH_NOT_FOUND },
        { u"\\flashdisk\\wf", ERROR_ACCESS_DENIED }, // a directory
        { u"\\flashdisk\\..\\..\\x", ERROR_ACCESS_DENIED }, // above the device root
        { u"NUL9:", ERROR_FILE_NOT_FOUND }, // a stream driver nobody registered
    };
    for (const auto& r : rows) {
        // Two neighbouring rows expect ERROR_ACCESS_DENIED; without the reset, the second could
        // pass on the code left by the first.
        SetLastError(0);
        EXPECT_EQ(
            CreateFileW(r.path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
        // Narrowing each char16_t to char loses nothing, as the paths in the table are plain
        // ASCII.
        EXPECT_EQ(GetLastError(), r.error)
            << std::string(r.path, r.path + std::char_traits<char16_t>::length(r.path));
    }
}

TEST_F(WinFile, SharingModesRefuseWhatAnOpenHandleDoesNotShare)
{
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    // Sharing is checked both ways: the first handle must share what the second wants to do, and
    // the second must share what the first may already do. In the row W, SR then R, SR, the first
    // handle allows reading, but the second does not allow the writing already granted, so the
    // open fails.
    struct {
        DWORD firstAccess, firstShare, secondAccess, secondShare, secondDisposition;
        bool opens;
    } rows[] = {
        { R, SR, R, SR, OPEN_EXISTING, true }, // readers that deny writing
        { R, SR, W, SR | SW, OPEN_EXISTING, false }, // a writer while a reader denies writing
        { R, SR, W, SR | SW, CREATE_ALWAYS, false }, // ... and it truncates nothing
        { R, SR | SW, W, SR | SW, OPEN_EXISTING, true },
        { R, SR | SW, R, 0, OPEN_EXISTING, false }, // a second open denying what the first has
        { W, SR, R, SR | SW, OPEN_EXISTING, true },
        { W, SR, R, SR, OPEN_EXISTING, false }, // a reader denying the writing the first has
        { W, 0, R, SR | SW, OPEN_EXISTING, false },
        { 0, 0, R | W, 0, OPEN_EXISTING, true }, // a handle with no access takes no part
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.firstAccess << "/" << r.firstShare << " then " << r.secondAccess
                                        << "/" << r.secondShare << " disposition " << r.secondDisposition);
        Put("s.txt", "old");
        const char16_t* path = u"\\flashdisk\\wf\\s.txt";
        HANDLE first = CreateFileW(path, r.firstAccess, r.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second
            = CreateFileW(path, r.secondAccess, r.secondShare, nullptr, r.secondDisposition, 0, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, r.opens);
        // The check must come before a disposition takes effect. If CREATE_ALWAYS emptied the file
        // first and was refused afterwards, the content here would be "" instead of "old".
        if (!r.opens) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            EXPECT_EQ(Slurp("s.txt"), "old");
        }
        if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
        CloseHandle(first);
        // Closing the first handle ends what it denied.
        second = CreateFileW(path, r.secondAccess, r.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
        // The retry uses OPEN_EXISTING whatever the row says. With no other handle left on the
        // file, even the rows refused above must open now.
        EXPECT_NE(second, INVALID_HANDLE_VALUE);
        CloseHandle(second);
    }
}

TEST_F(WinFile, OpenIgnoresCase)
{
    // The host names have mixed case and the request is in another case, so on a case-sensitive
    // host each part of the path has to be matched against the names really there.
    fs::create_directories(root + "/flashdisk/wf/Sub");
    Put("Sub/ReadMe.TXT", "abc");
    HANDLE h = CreateFileW(
        u"\\FLASHDISK\\wf\\sub\\readme.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // One byte larger than the file: asking for 4 returns 3. Nothing terminates the buffer, so the
    // string is built from n.
    char buf[4];
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buf, 4, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "abc");
    CloseHandle(h);
    // Compared for equality, not as a bit test: a folder reports the directory attribute and
    // nothing else.
    EXPECT_EQ(GetFileAttributesW(u"\\flashdisk\\WF\\SUB"), FILE_ATTRIBUTE_DIRECTORY);
}

// One chain of steps in which each relies on the files left by those before. c.txt holds "A" from
// the first successful move; b.txt goes from "B" to "N" by replacement, back to "A" by the copy,
// and then into dir. A step added in the middle can change what later checks see.
TEST_F(WinFile, MoveCopyDeleteAndFolders)
{
    Put("a.txt", "A");
    Put("b.txt", "B");
    // A refused move must leave its source alone, since the next move takes the same a.txt.
    EXPECT_FALSE(MoveFileW(u"\\flashdisk\\wf\\a.txt", u"\\flashdisk\\wf\\b.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileW(u"\\flashdisk\\wf\\a.txt", u"\\flashdisk\\wf\\c.txt"));
    EXPECT_EQ(Slurp("c.txt"), "A");

    Put("new.txt", "N");
    EXPECT_TRUE(
        MoveFileExW(u"\\flashdisk\\wf\\new.txt", u"\\flashdisk\\wf\\b.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Slurp("b.txt"), "N");
    EXPECT_EQ(GetFileAttributesW(u"\\flashdisk\\wf\\new.txt"), INVALID_FILE_ATTRIBUTES);
    // The source is gone by now. The replace flag must not cost the target its file: the next move
    // still finds b.txt in the way.
    EXPECT_FALSE(
        MoveFileExW(u"\\flashdisk\\wf\\new.txt", u"\\flashdisk\\wf\\b.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFileExW(u"\\flashdisk\\wf\\c.txt", u"\\flashdisk\\wf\\b.txt", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    // TRUE forbids overwriting. The code differs from that of a refused move: ERROR_FILE_EXISTS
    // here, ERROR_ALREADY_EXISTS there.
    EXPECT_FALSE(CopyFileW(u"\\flashdisk\\wf\\c.txt", u"\\flashdisk\\wf\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFileW(u"\\flashdisk\\wf\\c.txt", u"\\flashdisk\\wf\\b.txt", FALSE));
    EXPECT_EQ(Slurp("b.txt"), "A");

    EXPECT_TRUE(CreateDirectoryW(u"\\flashdisk\\wf\\dir", nullptr));
    EXPECT_FALSE(CreateDirectoryW(u"\\flashdisk\\wf\\dir", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Just the last folder of a path is created; a missing parent is an error and is not filled
    // in.
    EXPECT_FALSE(CreateDirectoryW(u"\\flashdisk\\wf\\no\\dir", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // The replace flag covers files, not folders, so dir stays and can take b.txt two steps later.
    EXPECT_FALSE(MoveFileExW(u"\\flashdisk\\wf\\b.txt", u"\\flashdisk\\wf\\dir", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(MoveFileW(u"\\flashdisk\\wf\\b.txt", u"\\flashdisk\\wf\\dir\\b.txt"));
    EXPECT_FALSE(RemoveDirectoryW(u"\\flashdisk\\wf\\dir"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // Deleting a folder as a file is refused, and what is in it stays: the next line still finds
    // b.txt there, by a name in other case.
    EXPECT_FALSE(DeleteFileW(u"\\flashdisk\\wf\\dir"));
    EXPECT_TRUE(DeleteFileW(u"\\flashdisk\\wf\\DIR\\B.TXT"));
    EXPECT_TRUE(RemoveDirectoryW(u"\\flashdisk\\wf\\dir"));
    EXPECT_EQ(GetFileAttributesW(u"\\flashdisk\\wf\\dir"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // FILE_ATTRIBUTE_NORMAL stands for "no other attribute", so it disappears once the file is
    // read-only.
    EXPECT_EQ(GetFileAttributesW(u"\\flashdisk\\wf\\c.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(SetFileAttributesW(u"\\flashdisk\\wf\\c.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(u"\\flashdisk\\wf\\c.txt"), FILE_ATTRIBUTE_READONLY);
}

// Collects the names a search yields, in the order it yields them. FindFirstFileW already delivers
// the first match, hence the do loop; a plain while loop would lose that name. error receives the
// reason the search could not start or, after at least one match, the reason it ended.
std::vector<std::u16string> FindAll(const char16_t* pattern, DWORD* error = nullptr)
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) {
        if (error) *error = GetLastError();
        return names;
    }
    do
        names.emplace_back(data.cFileName);
    while (FindNextFileW(h, &data));
    // Taken before FindClose, which could overwrite the code of the last FindNextFileW.
    if (error) *error = GetLastError();
    EXPECT_TRUE(FindClose(h));
    return names;
}

TEST_F(WinFile, FindWithWildcardsIgnoringCase)
{
    // The creation order differs from the sorted order the checks expect. "ab.txt.bak" shows that
    // *.txt has to match up to the end of the name.
    for (const char* name : { "b.TXT", "a.txt", "c.dat", "readme", "ab.txt.bak" })
        Put(name, "12345");
    fs::create_directories(root + "/flashdisk/wf/sub");
    using V = std::vector<std::u16string>;
    DWORD error = 0;
    EXPECT_EQ(FindAll(u"\\flashdisk\\wf\\*.txt", &error), (V { u"a.txt", u"b.TXT" }));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    // *.* also takes names without a dot, such as "readme", and folders, but "." and ".." are not
    // listed.
    EXPECT_EQ(FindAll(u"\\FLASHDISK\\WF\\*.*"),
        (V { u"a.txt", u"ab.txt.bak", u"b.TXT", u"c.dat", u"readme", u"sub" }));
    EXPECT_EQ(FindAll(u"\\flashdisk\\wf\\?.DAT"), (V { u"c.dat" }));
    EXPECT_EQ(FindAll(u"\\flashdisk\\wf\\README"), (V { u"readme" }));
    // No match in an existing folder gives ERROR_FILE_NOT_FOUND, while a missing folder gives
    // ERROR_PATH_NOT_FOUND.
    EXPECT_TRUE(FindAll(u"\\flashdisk\\wf\\*.xyz", &error).empty());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(FindAll(u"\\flashdisk\\none\\*", &error).empty());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"\\flashdisk\\wf\\c.dat", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(h);
    EXPECT_FALSE(FindClose(h));

    // A pipe is neither file nor folder: callers can tell it apart before a read would wait.
    ASSERT_EQ(::mkfifo((root + "/flashdisk/wf/pipe").c_str(), 0600), 0);
    // The attributes have to be found without opening the pipe, as opening a FIFO for reading
    // normally waits for a writer. The search below must report the same value.
    EXPECT_EQ(GetFileAttributesW(u"\\flashdisk\\wf\\pipe"), FILE_ATTRIBUTE_DEVICE);
    h = FindFirstFileW(u"\\flashdisk\\wf\\pipe", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DEVICE);
    FindClose(h);
}

TEST_F(WinFile, TempPathAndDeviceFopen)
{
    WCHAR buf[MAX_PATH];
    EXPECT_EQ(GetTempPathW(3, buf), 7u); // too small: the size needed
    // Success returns the 6 characters without the terminator; the call above returned 7 because
    // it counts the terminator. A result larger than the buffer therefore means the path did not
    // fit.
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 6u);
    EXPECT_EQ(std::u16string(buf), u"\\temp\\");

    // Written in text mode and read back in binary mode, "\r\n" must stay two characters, so text
    // mode may not translate line ends. The second open also uses the wide function and another
    // case.
    FILE* f = DeviceFopen("\\TEMP\\temp_web.url", "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("[InternetShortcut]\r\n", f);
    std::fclose(f);
    f = DeviceWfopen(u"\\temp\\TEMP_WEB.URL", u"rb");
    ASSERT_NE(f, nullptr);
    char line[64] = {};
    EXPECT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "[InternetShortcut]\r\n");
    std::fclose(f);
    // A path that climbs above the device root yields no stream, matching the refusal CreateFileW
    // gives for such a path.
    EXPECT_EQ(DeviceFopen("\\temp\\..\\..\\x", "w"), nullptr);
}

TEST_F(WinFile, FreeSpaceOfTheStorageThatHoldsAFolder)
{
    ULARGE_INTEGER available {}, total {}, free {};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\flashdisk\\wf", &available, &total, &free));
    // The figures depend on the host, so just their order is checked: what the caller may use, at
    // most what is free, at most the total.
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_TRUE(GetDiskFreeSpaceExW(u"\\flashdisk\\wf", &available, nullptr, nullptr));
    // The missing folder is the last part of the path and still gives ERROR_PATH_NOT_FOUND, unlike
    // GetFileAttributesW, which reports ERROR_FILE_NOT_FOUND in that case.
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"\\flashdisk\\wf\\missing", &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(WinFile, AllocationUnitOfTheStorageThatHoldsAFolder)
{
    struct statvfs host { };
    ASSERT_EQ(::statvfs((root + "/flashdisk/wf").c_str(), &host), 0);
    DWORD sectors = 0, bytes = 0, free = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpaceW(u"\\flashdisk\\wf", &sectors, &bytes, &free, &total));
    // Just the product counts, not how it is split: a 4096-byte unit may be 8 sectors of 512
    // bytes. f_frsize is the unit statvfs counts blocks in, with f_bsize used when it is zero. The
    // cast keeps the product from being computed in 32 bits where long is wider.
    EXPECT_EQ(static_cast<unsigned long>(sectors) * bytes, host.f_frsize ? host.f_frsize : host.f_bsize);
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    EXPECT_TRUE(GetDiskFreeSpaceW(u"\\flashdisk\\wf", &sectors, nullptr, nullptr, nullptr));
    EXPECT_FALSE(GetDiskFreeSpaceW(u"\\flashdisk\\wf\\missing", &sectors, &bytes, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A stand-in stream driver: echoes what is written.
class EchoStream : public HandleStream {
public:
    // Hands out the oldest bytes first and removes them, so the next read goes on where this one
    // stopped. With nothing stored it succeeds with a count of zero and does not wait.
    bool Read(void* buffer, DWORD size, DWORD* done) override
    {
        *done = std::min<DWORD>(size, static_cast<DWORD>(data.size()));
        std::copy_n(data.data(), *done, static_cast<char*>(buffer));
        data.erase(0, *done);
        return true;
    }
    bool Write(const void* buffer, DWORD size, DWORD* done) override
    {
        data.append(static_cast<const char*>(buffer), size);
        *done = size;
        return true;
    }
    // Bytes written and not yet read, oldest first.
    std::string data;
};

TEST(Handles, StreamDriversAndOutsideClosersPlugIn)
{
    int closed = 0;
    // Registered as "ech" and opened as "ECH3:", so the prefix is matched without case and without
    // the number, while the driver receives the full name as the caller wrote it. The last
    // argument of RegisterStreamHandle runs when the handle is closed, which must happen exactly
    // once.
    RegisterStreamDriver(u"ech", [&](std::u16string_view name, DWORD, DWORD) {
        EXPECT_EQ(name, u"ECH3:");
        return RegisterStreamHandle(HandleKind::Device, std::make_shared<EchoStream>(), [&] { ++closed; });
    });
    HANDLE h = CreateFileW(u"ECH3:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    HandleKind kind;
    ASSERT_TRUE(GetHandleKind(h, &kind));
    EXPECT_EQ(kind, HandleKind::Device);
    DWORD n = 0;
    char buf[8] = {};
    EXPECT_TRUE(WriteFile(h, "ping", 4, &n, nullptr));
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "ping");
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER); // not a file
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(closed, 1);

    // Static, so the lambda can use it without a capture and it stays valid while the closer is
    // registered.
    static HANDLE outside = reinterpret_cast<HANDLE>(0x7777000);
    RegisterHandleCloser([](HANDLE x) { return x == outside; });
    EXPECT_TRUE(CloseHandle(outside));
    // No closer claims this value, so the call fails, as it does for the null and invalid handles.
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x7777004)));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST(Handles, ObjectsOutliveCloseWhileInUse)
{
    auto object = std::make_shared<int>(42);
    HANDLE h = RegisterHandle(HandleKind::Other, object);
    // held is a second owner beside the handle table. After object is reset and the handle closed
    // it is the last one, and the value must still be 42.
    auto held = LookupHandleAs<int>(h, HandleKind::Other);
    EXPECT_EQ(LookupHandle(h, HandleKind::Event), nullptr); // wrong kind
    object.reset();
    EXPECT_TRUE(CloseHandle(h));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(*held, 42);
    // The handle is dead although its object still lives.
    EXPECT_EQ(LookupHandle(h, HandleKind::Other), nullptr);
}

} // namespace
