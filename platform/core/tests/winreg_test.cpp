/*
 * Tests a registry kept in one text file on the host, where a [root\path] line opens a section and
 * name=type:data lines hold its values. Each fixture test first deletes that file, then changes
 * keys through the Reg calls and checks the outcome through the same calls or in the file's text.
 * Key and value names are found whatever their case. A change has to merge with what the file
 * holds at that moment, so edits by other processes and lines that cannot be parsed survive it.
 */
#include "codepage.h"
#include "winfile.h"
#include "winreg.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WinReg : public ::testing::Test {
protected:
    // Deleting the file must be enough to empty the registry, even when an earlier test ran in the
    // same process.
    void SetUp() override { fs::remove(GetRegistryFilePath()); }
};

// The size is in bytes and counts the terminator: u"x" is passed as 4 bytes. One character past
// the view is read, so text must come from a terminated string, as the literals in these tests do.
LONG SetSz(HKEY key, const char16_t* name, std::u16string_view text)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
        static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

LONG SetDword(HKEY key, const char16_t* name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

TEST_F(WinReg, MissingFileIsAnEmptyRegistry)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kUserAgentKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS); // roots always exist
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"x", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    // Opening, querying and closing must not create the file; it appears with the first change.
    EXPECT_FALSE(fs::exists(GetRegistryFilePath()));
}

TEST_F(WinReg, UserAgentTextAndDwordRoundTrip)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUserAgentKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                  KEY_ALL_ACCESS, nullptr, &key, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(SetSz(key, kUserAgentValue, u"Mozilla/4.0 (compatible; 日本)"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"Timeout", 60000), ERROR_SUCCESS);
    RegCloseKey(key);

    std::string text = ReadText(GetRegistryFilePath());
    // Values stand below their section in the order they were set, with the number in decimal and
    // the names in the case used at creation.
    EXPECT_NE(
        text.find("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings]\n"
                  "User Agent=sz:Mozilla/4.0 (compatible; 日本)\nTimeout=dword:60000\n"),
        std::string::npos)
        << text;

    // The same key in other case; it must be found, not reported as missing.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                  u"software\\MICROSOFT\\windows\\currentversion\\internet settings", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // With no data buffer the call just reports type and size.
    ASSERT_EQ(RegQueryValueExW(key, u"user agent", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // 28 characters and the terminator, two bytes each: 58 bytes.
    EXPECT_EQ(size, 29u * 2);
    WCHAR small[4];
    // Only 8 bytes are offered. The call fails and puts the full size needed into the same
    // variable.
    DWORD smallSize = sizeof small;
    EXPECT_EQ(
        RegQueryValueExW(key, u"User Agent", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &smallSize),
        ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, size);
    WCHAR agent[64];
    // The size is both input and output, so it has to be set again before each query.
    size = sizeof agent;
    ASSERT_EQ(RegQueryValueExW(key, u"User Agent", nullptr, nullptr, reinterpret_cast<BYTE*>(agent), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(agent), u"Mozilla/4.0 (compatible; 日本)");
    DWORD timeout = 0;
    size = sizeof timeout;
    ASSERT_EQ(RegQueryValueExW(key, u"TIMEOUT", nullptr, &type, reinterpret_cast<BYTE*>(&timeout), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(timeout, 60000u);
    RegCloseKey(key);
}

TEST_F(WinReg, EnumerateSubkeysAndDelete)
{
    // The Bluetooth stack's layout: one subkey per paired device.
    HKEY serial = nullptr, device = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth\\device\\SerialPort", 0,
                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &serial, nullptr),
        ERROR_SUCCESS);
    // Created in descending order, while index 0 below must give the lower name: subkeys are
    // enumerated sorted, not by age.
    for (const char16_t* address : { u"0002a0b1c2d3", u"0001a2b3c4d5" }) {
        ASSERT_EQ(RegCreateKeyExW(serial, address, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &device, nullptr),
            ERROR_SUCCESS);
        SetDword(device, u"trusted", 1);
        RegCloseKey(device);
    }
    DWORD subKeys = 0, longest = 0;
    ASSERT_EQ(RegQueryInfoKeyW(serial, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    // Counted in characters, without the terminator.
    EXPECT_EQ(longest, 12u);
    WCHAR name[51];
    // Goes in as the room in characters, terminator included, and comes back as the length without
    // it: 51 in, 12 out. It must be set again before each call; 5 is too little for 12 characters
    // and a terminator.
    DWORD size = 51;
    ASSERT_EQ(RegEnumKeyExW(serial, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"0001a2b3c4d5");
    EXPECT_EQ(size, 12u);
    size = 5;
    EXPECT_EQ(RegEnumKeyExW(serial, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    size = 51;
    // Index 2 is one past the two subkeys. This code, and not ERROR_MORE_DATA, is what ends an
    // enumeration loop.
    EXPECT_EQ(RegEnumKeyExW(serial, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // This handle stays open while the key above it is deleted, to see what it does afterwards.
    ASSERT_EQ(RegOpenKeyExW(serial, u"0002A0B1C2D3", 0, KEY_ALL_ACCESS, &device), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(device, u"trusted"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(device, u"trusted"), ERROR_FILE_NOT_FOUND);
    // Takes the whole subtree with it, SerialPort and both devices included.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth"), ERROR_SUCCESS);
    // Writing through the old handle must fail; otherwise it would bring the deleted key back.
    EXPECT_EQ(SetDword(device, u"active", 1), ERROR_KEY_DELETED);
    RegCloseKey(device);
    RegCloseKey(serial);
    // The parent stays, although it was created just on the way to SerialPort and holds no values.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\microsoft", 0, KEY_READ, &device), ERROR_SUCCESS);
    RegCloseKey(device);
}

TEST_F(WinReg, OddNamesBinaryDataAndForeignLinesSurvive)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Environment", 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // A zero byte and a line break inside the data: stored as they are in a file of lines, they
    // would split the entry.
    const BYTE blob[] = { 0, 1, 0xFE, '\n' };
    EXPECT_EQ(RegSetValueExW(key, u"blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // The name contains "=" and "[", which separate names and open sections in the file, and the
    // text has a line break and ends in a backslash. All of it has to come back unchanged.
    EXPECT_EQ(SetSz(key, u"a=b[;#\\", u"line1\nline2\\"), ERROR_SUCCESS);
    const char16_t unterminated[] = u"xy"; // stored without its terminator
    EXPECT_EQ(RegSetValueExW(key, u"raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), 4),
        ERROR_SUCCESS);
    RegCloseKey(key);
    {
        // The inner block closes the stream, so the lines are in the file before the registry
        // reads it. The header repeats an existing section, and the line below it has no "=".
        std::ofstream(GetRegistryFilePath(), std::ios::app)
            << "[HKEY_CURRENT_USER\\Environment]\nbroken line\n";
    }
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Environment", 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, u"later", 7), ERROR_SUCCESS); // rewrites the file

    BYTE data[16];
    DWORD size = sizeof data, type = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"blob", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(blob, blob + sizeof blob));
    WCHAR text[32];
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExW(key, u"a=b[;#\\", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"line1\nline2\\");
    size = sizeof text;
    ASSERT_EQ(
        RegQueryValueExW(key, u"raw", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    // The value comes back with the 4 bytes that were stored; no terminator is added to the size.
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, REG_SZ);
    WCHAR name[16];
    DWORD nameSize = 16;
    // Values are listed in the order they were set: "blob" comes first although "a=b[;#\" sorts
    // before it.
    EXPECT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"blob");
    RegCloseKey(key);
    EXPECT_NE(ReadText(GetRegistryFilePath()).find("broken line\n"), std::string::npos);
}

TEST_F(WinReg, RootValuesAreKept)
{
    // A root section written by hand (or by an earlier run) survives other changes.
    std::ofstream(GetRegistryFilePath()) << "[HKEY_LOCAL_MACHINE]\nkept=dword:1\n";
    // A value can be set on a predefined root without opening it. The next one goes through an
    // opened handle, and both must land in the same section.
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, u"direct", 5), ERROR_SUCCESS);
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_ALL_ACCESS, &root), ERROR_SUCCESS);
    ASSERT_EQ(SetSz(root, u"opened", u"x"), ERROR_SUCCESS);
    RegCloseKey(root);
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Sub", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);

    const std::string text = ReadText(GetRegistryFilePath());
    EXPECT_NE(text.find("[HKEY_CURRENT_USER]\ndirect=dword:5\nopened=sz:x\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE]\nkept=dword:1\n"), std::string::npos) << text;

    // Deleting the last value leaves no empty root section.
    ASSERT_EQ(RegDeleteValueW(HKEY_LOCAL_MACHINE, u"kept"), ERROR_SUCCESS);
    EXPECT_EQ(ReadText(GetRegistryFilePath()).find("[HKEY_LOCAL_MACHINE]"), std::string::npos);
}

TEST_F(WinReg, UnreadableFileIsNeverReplaced)
{
    const std::string path = GetRegistryFilePath();
    const std::string target = path + ".unreadable";
    fs::create_directories(target);
    // A link to a folder exists but cannot be read as a file. Treating that like a missing file
    // would start from an empty registry and write it over the existing entry.
    fs::create_symlink(target, path);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Test", 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_CANTWRITE);
    // Writing a new file and renaming it over the path would have replaced the link, so the link
    // still being there shows that nothing was written.
    EXPECT_TRUE(fs::is_symlink(path));
    // Removes the link itself, not the folder behind it, which the next line removes.
    fs::remove(path);
    fs::remove(target);
    // Readable again: the registry works as before.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Test", 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, u"v", 1), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(WinReg, ChangesFromOtherProcessesAreKept)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Test", 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    SetDword(key, u"mine", 1);
    // Another process rewrites the file meanwhile.
    std::string text = ReadText(GetRegistryFilePath());
    // Adds a section the open key knows nothing of. The following SetDword must read the file
    // again before it writes, or "theirs" would be lost.
    WriteHostFileAtomically(GetRegistryFilePath(), text + "[HKEY_LOCAL_MACHINE\\Other]\ntheirs=dword:2\n");
    SetDword(key, u"mine2", 3);
    RegCloseKey(key);
    HKEY other = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Other", 0, 0, &other), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(other, u"theirs", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    RegCloseKey(other);

    // Threads writing their own values at once lose none.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            HKEY k = nullptr;
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Race", 0, nullptr, 0, 0, nullptr, &k, nullptr);
            for (int i = 0; i < 10; ++i) {
                // Names differ between threads: v0 to v9, v100 to v109, and so on up to v309. No
                // write replaces another, so each lost one lowers the count.
                std::u16string name = u"v" + MbToWide(std::to_string(t * 100 + i), CP_UTF8);
                SetDword(k, name.c_str(), static_cast<DWORD>(i));
            }
            RegCloseKey(k);
        });
    for (auto& th : threads)
        th.join();
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Race", 0, 0, &key), ERROR_SUCCESS);
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
        nullptr, nullptr);
    // Four threads with ten names each. Fewer would mean that one thread wrote back a state read
    // before another thread's change.
    EXPECT_EQ(values, 40u);
    RegCloseKey(key);
}

} // namespace
