/*
 * Checks the hand-off of a web address to the browser. The bytes of the shortcut file are compared
 * on their own first, then whole requests run against a shell harness whose transcript shows what
 * was asked of the device. The fixture gives each request test a started app and clears the file's
 * place beforehand.
 */
#include <gtest/gtest.h>

#include "TivWinApp.h"
#include "UrlHandOff.h"
#include "codepage.h"
#include "tivharness.h"
#include "tivtest.h"
#include "winfile.h"

namespace {

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(UrlHandOff, FileBytes)
{
    const auto rows = tiv::test::ReadCaseTable(std::string(TIV_KIT_TEST_DATA) + "/url_handoff.tsv");
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        const CString address(MbToWide(row[0], CP_UTF8));
        const std::string bytes = MakeUrlHandOffBytes(address);
        EXPECT_EQ(Hex(bytes), row[1]) << row[0];
        // 20 bytes of "[InternetShortcut]" with its line end, 4 of "URL=" and one closing zero
        // make the 25.
        EXPECT_EQ(bytes.size(), 25u + WideToMb(address.str(), CP_ACP).size());
    }
    EXPECT_EQ(MakeUrlHandOffBytes(CString(std::u16string(u"http://a\0b", 10))),
        std::string("[InternetShortcut]\r\nURL=http://a\0", 33));
}

class UrlHandOffRequest : public testing::Test {
protected:
    void SetUp() override
    {
        CString line;
        line.Format(u"%d", static_cast<int>(HwndToId(h.Shell().m_hWnd)));
        app.SetStartup(u"Handoff", line);
        app.InitInstance();
        // An earlier run may have left a file or a folder at this path, and each of the two calls
        // removes only its own kind.
        DeleteFileW(kUrlHandOffFile);
        RemoveDirectoryW(kUrlHandOffFile);
    }
    tiv::ShellHarness h;
    CTivWinApp app;
};

TEST_F(UrlHandOffRequest, WritesTheFileThenAsksForTheBrowser)
{
    ASSERT_TRUE(ReplaceDeviceFile(kUrlHandOffFile, std::string(200, 'x')));
    EXPECT_TRUE(OpenUrlInBrowser(h.Shell().m_hWnd, nullptr, u"http://b.jp/"));
    std::string bytes;
    ASSERT_TRUE(ReadDeviceFile(kUrlHandOffFile, bytes));
    EXPECT_EQ(bytes, MakeUrlHandOffBytes(u"http://b.jp/")) << "a longer file before leaves nothing behind";
    const auto t = h.Transcript();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].kind, tiv::DeviceEvent::Run);
    EXPECT_EQ(t[0].text, u"\\flashdisk\\program\\Pagewalk.exe");
    EXPECT_EQ(t[0].extra, u"\\temp\\temp_web.url");

    h.ClearTranscript();
    EXPECT_FALSE(OpenUrlInBrowser(h.Shell().m_hWnd, nullptr, u""));
    EXPECT_TRUE(h.Transcript().empty());
}

TEST_F(UrlHandOffRequest, AFileThatCannotBeWrittenSendsNoRequestButTheBeep)
{
    ASSERT_TRUE(CreateDirectoryW(kUrlHandOffFile, nullptr)); // a folder stands in the way
    EXPECT_FALSE(OpenUrlInBrowser(h.Shell().m_hWnd, nullptr, u"http://b.jp/"));
    const auto t = h.Transcript();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].kind, tiv::DeviceEvent::Beep);
    RemoveDirectoryW(kUrlHandOffFile);
}

} // namespace
