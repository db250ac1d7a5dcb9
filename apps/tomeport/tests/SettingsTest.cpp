// bindery.ini: Tomeport's four values beside Bindery's, the stored login and its protected
// password.
#include "TomeportTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PasswordProtection.h"

namespace {

using namespace tomeporttest;

class Settings : public TomeportTest {
protected:
    // The settings file's text after the program closed.
    std::string AfterClose()
    {
        // The file is read after the program has ended, since closing is when it writes its
        // settings.
        Close();
        return DeviceText(kSettingsPath);
    }
};

TEST_F(Settings, AFirstStartMakesTheFile)
{
    // SetUp has already written a settings file, so it is removed to make this a first start.
    DeleteFileW(kSettingsPath.c_str());
    Start();
    EXPECT_TRUE(Frame().Edit().GetText().IsEmpty());
    // The file exists as soon as the program has started, before any close.
    EXPECT_EQ(GetFileAttributesW(kSettingsPath.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_EQ(AfterClose(), "[SETTING]\nSAVE_DIR=\\flashdisk\\download\nDAISY_DIR=\\flashdisk\\daisy\n");
}

TEST_F(Settings, ALoginIsKeptOnlyWhenItSucceeded)
{
    // Sealed once and used for both the file and the checks, so that they look for exactly the
    // text that was stored.
    const std::string sealed = Utf8(ProtectPassword(u"braille"));
    const std::string stored = "[SETTING]\nINPUT_DIR=\\flashdisk\\books\nUSER_ID=reader\nPASSWORD=" + sealed
        + "\nOUTPUT_DIR=\\flashdisk\\daisy\\out\n[BINDERY]\nVOLUMES=20\n";
    WriteSettings(stored);
    Start();
    EXPECT_EQ(Frame().Password, CString(u"braille"));
    Fill(u"someone");
    // Leaving the field moves the typed ID into UserId. No login follows, so the file must keep
    // the old ID and password, and the lines and section that belong to Bindery.
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().UserId, CString(u"someone"));
    std::string ini = AfterClose();
    EXPECT_NE(ini.find("USER_ID=reader\nPASSWORD=" + sealed + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("INPUT_DIR=\\flashdisk\\books\n"), std::string::npos);
    EXPECT_NE(ini.find("OUTPUT_DIR=\\flashdisk\\daisy\\out\n"), std::string::npos);
    EXPECT_NE(ini.find("[BINDERY]\nVOLUMES=20\n"), std::string::npos);
    EXPECT_NE(ini.find("[SITES]\nMEMBER_SITE=" + Site("member")), std::string::npos) << "read, never written";

    // The menu's command forgets the login: both written empty.
    Start();
    h.Keys("sp+1-3-4 ent 1-4-5");
    h.Pump();
    EXPECT_FALSE(Running());
    ini = DeviceText(kSettingsPath);
    // The two keys stay in the file with nothing after them; the lines are not removed.
    EXPECT_NE(ini.find("USER_ID=\nPASSWORD=\n"), std::string::npos) << ini;
}

// Every file under the device root, and the transcript, without the password in the clear.
TEST_F(Settings, APlainPasswordOfAnOlderFileLogsInAndIsStoredProtected)
{
    // The characters &, =, + and % have a meaning of their own in a form body, so this login works
    // only if they are encoded on the way.
    const std::u16string password = u"p&ss=+1%";
    WriteSettings("[SETTING]\nUSER_ID=symbols\nPASSWORD=p&ss=+1%\n");
    Start();
    EXPECT_EQ(Frame().Password, CString(password));
    // The ID and password come from the file, so one move to the password and enter are enough to
    // log in.
    h.Keys("sp+4-5");
    SpokenAfter("ent");
    ASSERT_EQ(Frame().Screen, CMainFrame::LibraryMenuScreen);
    Close();
    const std::string ini = DeviceText(kSettingsPath);
    EXPECT_NE(ini.find("PASSWORD=DPAPI:"), std::string::npos) << ini;
    // "PASSWORD=" has nine characters, so the value starts 9 after the match and runs to the line
    // end. It keeps its DPAPI: mark when handed to UnprotectPassword.
    const std::size_t at = ini.find("PASSWORD=") + 9;
    EXPECT_EQ(UnprotectPassword(CString(MbToWide(ini.substr(at, ini.find('\n', at) - at), CP_UTF8))),
        CString(password));

    // The password is searched for in three forms: as code page bytes, as encoded in a request
    // body, and as UTF-16.
    std::vector<std::string> forms { WideToMb(password, CP_ACP), "p%26ss%3D%2B1%25" };
    std::string wide;
    // Each character becomes its low byte and a zero, so "p" gives 70 00. This is right because
    // the password is plain ASCII.
    for (char16_t c : password)
        wide += std::string { static_cast<char>(c), '\0' };
    forms.push_back(wide);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GetDeviceRoot())) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps zero bytes and line ends as they are, which the search for the UTF-16
        // form depends on.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        for (const std::string& form : forms)
            EXPECT_EQ(bytes.str().find(form), std::string::npos) << entry.path();
    }
    for (const auto& line : h.ConsoleLines())
        EXPECT_EQ(line.find("p&ss"), std::string::npos) << line;
}

TEST_F(Settings, AProtectedValueThatDoesNotOpenReadsAsEmpty)
{
    // The value has the mark but no sealed data behind it. The ID is still read, and the password
    // becomes empty instead of the raw text.
    WriteSettings("[SETTING]\nUSER_ID=reader\nPASSWORD=DPAPI:00FF\n");
    Start();
    EXPECT_EQ(Frame().UserId, CString(u"reader"));
    EXPECT_TRUE(Frame().Password.IsEmpty());
}

} // namespace
