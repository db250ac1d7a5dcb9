/*
 * Checks CLogFile by writing through it to a device path and reading the resulting file back as
 * raw bytes. The fixture removes the previous file and fixes the clock, so that each expected time
 * stamp is a constant. The tests switch logging on through m_enabled and judge both the return
 * value and the bytes on disk.
 */
#include "LogFile.h"

#include "codepage.h"
#include "tivclock.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadLogText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(ResolveDevicePath(u"\\flashdisk\\program"));
        // Lines are appended, so a file left by an earlier test would break the exact comparisons.
        std::filesystem::remove(m_host);
        tiv::UseVirtualClock(1445383779); // 2015/10/21 08:29:39 in Tokyo
    }
    void TearDown() override { tiv::UseRealClock(); }

    CString m_path = u"\\flashdisk\\PROGRAM\\MGS_Log.txt";
    std::string m_host = ResolveDevicePath(u"\\flashdisk\\PROGRAM\\MGS_Log.txt");
};

TEST_F(LogFileTest, DisabledWritesNothing)
{
    CLogFile log;
    EXPECT_EQ(log.WriteLine(m_path, u"x"), 0);
    EXPECT_FALSE(std::filesystem::exists(m_host));
}

TEST_F(LogFileTest, LinesAreAppendedInOrderWithTheirTimeStamp)
{
    CLogFile log;
    log.m_enabled = 1;
    EXPECT_GT(log.WriteLine(m_path, u"MagSensor.dll 起動"), 0);
    EXPECT_GT(log.WriteLine(m_path, u"second"), 0);
    std::string expected = "2015/10/21\t08:29:39\t" + WideToMb(u"MagSensor.dll 起動", CP_ACP)
        + "\n2015/10/21\t08:29:39\tsecond\n";
    EXPECT_EQ(ReadLogText(m_host), expected);
}

TEST_F(LogFileTest, LongLinesAreCutTo255BytesOnACharacterBoundary)
{
    CLogFile log;
    log.m_enabled = 1;
    std::u16string ascii(300, u'a');
    log.WriteLine(m_path, CString(ascii));
    std::string text = ReadLogText(m_host);
    // 20 stamp bytes and 235 letters make 255; the newline comes on top.
    EXPECT_EQ(text.size(), 256u);
    std::filesystem::remove(m_host);
    // The stamp is 20 bytes; 117 double-byte characters fill 254 bytes.
    log.WriteLine(m_path, CString(std::u16string(200, u'校')));
    text = ReadLogText(m_host);
    // 235 bytes remain after the stamp. 117 characters take 234, and the odd byte stays unused
    // rather than holding half a character.
    EXPECT_EQ(text.size(), 20u + 234u + 1u);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(LogFileTest, AFolderThatCannotBeOpenedLosesTheLine)
{
    CLogFile log;
    log.m_enabled = 1;
    EXPECT_EQ(log.WriteLine(u"\\flashdisk\\missing\\folder\\x.txt", u"lost"), -1);
    EXPECT_EQ(log.Write("x"), -1);
}

} // namespace
