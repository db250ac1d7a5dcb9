/*
 * Lets tests work in UTF-8 and ordinary strings while the engine under test sees Shift-JIS
 * arguments, device paths and registry settings. A run converts its arguments, empties the
 * captured output, calls LexMain and converts standard output back. The file helpers turn device
 * paths into host paths, so what a test writes is what the engine opens. The engine is one shared
 * object, so each test's setup and teardown reset it, and runs within a test share it.
 */
#include "LexTestSupport.h"

#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"
#include "winreg.h"

#include <filesystem>
#include <fstream>

namespace lextest {

std::string Sjis(const std::string& utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), 932);
}

std::string Utf8(const std::string& sjis)
{
    return WideToMb(MbToWide(sjis, 932), CP_UTF8);
}

bool CaptureConsole::ReadLine(std::string& line, std::size_t max)
{
    if (inputAt >= input.size()) return false;
    const std::size_t feed = input.find('\n', inputAt);
    // Keeps the newline in the line. A line longer than max is handed out in pieces, the rest on
    // the next call, and a last line without a newline still counts.
    const std::size_t end = std::min(feed == std::string::npos ? input.size() : feed + 1, inputAt + max);
    line = input.substr(inputAt, end - inputAt);
    inputAt = end;
    return true;
}

void LexTest::SetUp()
{
    lex::LexEngineReset();
    lex::LexSetConsole(&console);
}

void LexTest::TearDown()
{
    // The console is a member of the fixture and dies with it, so the engine must let go of its
    // pointer first.
    lex::LexSetConsole(nullptr);
    lex::LexEngineReset();
}

std::string LexTest::Lex(std::initializer_list<std::string> args)
{
    return Lex(std::vector<std::string>(args));
}

std::string LexTest::Lex(const std::vector<std::string>& args)
{
    std::vector<std::string> sjis { "lexscan" };
    for (const std::string& a : args)
        sjis.push_back(Sjis(a));
    // Collected only once sjis is complete: growing that vector moves its strings, which would
    // leave earlier c_str pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& a : sjis)
        argv.push_back(a.c_str());
    console.out.clear();
    console.err.clear();
    LexMain(static_cast<int>(argv.size()), argv.data());
    return Out();
}

std::string HostPath(const std::string& devicePath)
{
    return ResolveDevicePath(MbToWide(devicePath, CP_UTF8));
}

std::string InstallDictionary(const std::string& name)
{
    const std::string device = "\\SD\\epwing\\" + name;
    const std::filesystem::path target = DevicePathToHost(MbToWide(device, CP_UTF8));
    std::error_code ec;
    // Removing the old copy undoes whatever an earlier test renamed or changed in it. Each later
    // call overwrites ec, so the check below judges the copy alone.
    std::filesystem::remove_all(target, ec);
    std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::copy(
        std::filesystem::path(LEXENGINE_DICTS) / name, target, std::filesystem::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << "installing " << name << ": " << ec.message();
    return device;
}

std::string HexBytes(const std::string& text)
{
    std::string bytes;
    // The first digit of a pair waits here, -1 meaning none. In "24" the 2 waits, then 4 makes 2
    // << 4 | 4 = 0x24. Other characters are skipped even inside a pair, and an odd last digit is
    // dropped.
    int high = -1;
    bool comment = false;
    for (char c : text) {
        if (c == '\n') comment = false;
        if (comment || c == '#') {
            comment = true;
            continue;
        }
        const int d = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'         ? c - 'a' + 10
            : c >= 'A' && c <= 'F'         ? c - 'A' + 10
                                           : -1;
        if (d < 0) continue;
        if (high < 0) {
            high = d;
        } else {
            bytes += static_cast<char>(high << 4 | d);
            high = -1;
        }
    }
    return bytes;
}

std::string HexFixture(const std::string& name)
{
    const std::string text = tiv::test::ReadHostFile(std::string(LEXENGINE_TEST_DATA) + "/fixtures/" + name);
    EXPECT_FALSE(text.empty()) << name;
    return HexBytes(text);
}

std::string SourceText(const std::string& name)
{
    return tiv::test::ReadHostFile(std::string(LEXENGINE_TEST_DATA) + "/" + name + ".src");
}

void WriteDeviceFile(const std::string& devicePath, const std::string& bytes)
{
    const std::filesystem::path host = HostPath(devicePath);
    std::error_code ec;
    std::filesystem::create_directories(host.parent_path(), ec);
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadDeviceFile(const std::string& devicePath)
{
    return tiv::test::ReadHostFile(HostPath(devicePath));
}

bool DeviceFileExists(const std::string& devicePath)
{
    return std::filesystem::exists(HostPath(devicePath));
}

void SetEnvironment(const std::string& name, const std::string& value)
{
    HKEY key = nullptr;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(
                  HKEY_CURRENT_USER, u"Environment", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const std::u16string wideName = MbToWide(name, CP_UTF8);
    if (value.empty()) {
        RegDeleteValueW(key, wideName.c_str());
    } else {
        const std::u16string wide = MbToWide(value, CP_UTF8);
        // The size is in bytes and counts the terminating null: "-2" takes (2 + 1) * 2 = 6.
        RegSetValueExW(key, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
            static_cast<DWORD>((wide.size() + 1) * 2));
    }
    RegCloseKey(key);
}

std::string TextFile(const std::string& text)
{
    std::string file(2048, '\0');
    return file + text;
}

} // namespace lextest
