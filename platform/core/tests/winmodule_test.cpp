/*
 * Checks that modules asked for by Windows names are found among host files: .lng text files serve
 * as string tables, a .dll name leads to a lib*.so shared library, and a null module means the
 * program itself. The fixture puts a sample text module into the program folder, and tests add
 * further files there or in \windows. Loading a module again returns the same handle and adds a
 * reference, so each successful load needs its own FreeLibrary; after the last one the handle no
 * longer answers.
 */
#include "codepage.h"
#include "winfile.h"
#include "winmodule.h"

#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(PLATFORM_CORE_TEST_DATA);

class WinModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = ResolveDevicePath(u"\\flashdisk\\program");
        // The program folder is not emptied between tests, so without overwrite_existing the
        // second copy would throw.
        fs::copy_file(kData / "winmodule_sample.lng", program + "/Sample_MENU.lng",
            fs::copy_options::overwrite_existing);
    }
    std::string program;
};

TEST_F(WinModule, TextModuleStrings)
{
    HMODULE m = LoadLibraryW(u"sample_menu.LNG"); // names ignore case
    ASSERT_NE(m, nullptr);
    struct {
        UINT id;
        std::u16string text;
    } rows[] = {
        { 1, u"File again" }, // the last line of an id wins
        { 2, u"Line one\nLine two\tTabbed \\ end" },
        { 3, u"日本語" },
        { 5, u"" },
    };
    WCHAR buf[64];
    for (const auto& r : rows) {
        EXPECT_EQ(LoadStringW(m, r.id, buf, 64), static_cast<int>(r.text.size())) << r.id;
        EXPECT_EQ(std::u16string(buf), r.text);
        EXPECT_EQ(LoadModuleText(m, r.id), r.text);
    }
    for (UINT missing : { 0u, 4u, 6u, 2u * 1000u })
        EXPECT_EQ(LoadStringW(m, missing, buf, 64), 0) << missing;

    // Room for 3 means two characters and the terminator, so the third character is dropped.
    EXPECT_EQ(LoadStringW(m, 3, buf, 3), 2); // cut to fit, terminated
    EXPECT_EQ(std::u16string(buf), u"日本");
    const WCHAR* direct = nullptr;
    // A size of 0 asks for a pointer to the module's own text instead of a copy, so the buffer
    // argument is really the address of a pointer. The view is built from the returned count and
    // relies on no terminator.
    EXPECT_EQ(LoadStringW(m, 3, reinterpret_cast<LPWSTR>(&direct), 0), 3);
    EXPECT_EQ(std::u16string_view(direct, 3), u"日本語");
    EXPECT_EQ(GetProcAddress(m, "anything"), nullptr); // data, never code

    // The full path finds the module already loaded and takes a second reference; the third
    // FreeLibrary below has to fail.
    EXPECT_EQ(LoadLibraryExW(u"\\flashdisk\\program\\Sample_MENU.lng", nullptr, LOAD_LIBRARY_AS_DATAFILE), m);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(LoadModuleText(m, 3), u"日本語"); // one reference left
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_FALSE(FreeLibrary(m));
    EXPECT_EQ(LoadStringW(m, 3, buf, 64), 0);
}

TEST_F(WinModule, LookupOrderAndMissingModules)
{
    std::ofstream(ResolveDevicePath(u"\\windows\\tivwrdJpn.lng")) << "7\tfrom windows\n";
    HMODULE m = LoadLibraryW(u"TIVWRDJPN.lng"); // not in the program folder: \windows
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LoadModuleText(m, 7), u"from windows");
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(m, path, MAX_PATH);
    // The reported path keeps the spelling the caller used, not that of the host file.
    EXPECT_EQ(std::u16string(path), u"\\windows\\TIVWRDJPN.lng");
    FreeLibrary(m);

    for (const char16_t* name : { u"Nothing.lng", u"Nothing.dll", u"\\nand\\apps\\x.lng", u"noext" }) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    // A made-up handle must be looked up, not followed as a pointer.
    EXPECT_EQ(LoadModuleText(reinterpret_cast<HINSTANCE>(0x1234), 1), u"");
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "cos"), nullptr);
}

TEST_F(WinModule, SharedLibraryByDllName)
{
    // Any real shared library will do: the C maths library, installed as "libMaths.so".
    Dl_info info {};
    // The cast picks the double overload of cos; dladdr then names the library file that holds it.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info), 0);
    // create_symlink fails on an existing name, so a link from an earlier run goes first.
    fs::remove(program + "/libMaths.so");
    fs::create_symlink(info.dli_fname, program + "/libMaths.so");
    std::ofstream(program + "/libBroken.so") << "not a library";

    HMODULE m = LoadLibraryW(u"MATHS.DLL");
    ASSERT_NE(m, nullptr) << info.dli_fname;
    EXPECT_EQ(LoadLibraryW(u"\\flashdisk\\program\\maths.dll"), m);
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddressW(m, u"cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(m, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Adds no reference: the two loads are balanced by the two FreeLibrary calls that follow.
    EXPECT_EQ(GetModuleHandleW(u"maths.dll"), m);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(GetProcAddress(m, "cos"), nullptr);

    // libBroken.so is found but cannot be loaded, which gives a different code from a missing
    // module.
    EXPECT_EQ(LoadLibraryW(u"Broken.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

TEST(WinModuleProgram, ModuleFileNameAndProgramStrings)
{
    WCHAR buf[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    EXPECT_GT(n, 0u);
    EXPECT_EQ(std::u16string_view(buf).substr(0, 19), u"\\flashdisk\\program\\");

    SetModuleFileName(u"\\flashdisk\\program\\Pagewalk.exe");
    // 19 characters of folder and 12 of "Pagewalk.exe" make 31, without the terminator.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buf, MAX_PATH), 31u);
    EXPECT_EQ(std::u16string(buf), u"\\flashdisk\\program\\Pagewalk.exe");
    EXPECT_EQ(GetProgramFolder(), u"\\flashdisk\\program");
    SetLastError(0);
    // Four characters and the terminator fill the buffer; the result is the buffer size, and the
    // last error tells that the name was cut.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 5), 5u); // cut and terminated
    EXPECT_EQ(std::u16string(buf), u"\\fla");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    SetProgramStrings({ { 128, u"Tomeport" } });
    EXPECT_EQ(LoadStringW(nullptr, 128, buf, MAX_PATH), 8);
    EXPECT_EQ(LoadModuleText(GetModuleHandleW(nullptr), 128), u"Tomeport");
    EXPECT_EQ(LoadStringW(nullptr, 129, buf, MAX_PATH), 0);
}

} // namespace
