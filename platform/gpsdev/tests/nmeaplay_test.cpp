// The NMEA log player: cutting a log into fixes, one fix a second into a port on the
// virtual clock, the ports file while and after it plays, and the console's "gps" command.
#include "gpsconsole.h"
#include "nmeaplay.h"

#include "codepage.h"
#include "tivclock.h"
#include "tivdevice.h"
#include "wincomm.h"
#include "winuser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using tiv::NmeaLog;

// The tests rely on this log holding exactly three fixes. They also rely on its file name, which
// the player repeats in its messages.
const std::string kWalk = std::string(GPSDEV_TEST_DATA) + "/walk.nmea";

// Joins sentences the way the splitter stores a fix: each one ends in CR LF whatever ending the
// log used, so "a" and "b" give "a\r\nb\r\n".
std::string Lines(std::initializer_list<const char*> sentences)
{
    std::string out;
    for (const char* s : sentences)
        out += std::string(s) + "\r\n";
    return out;
}

// One log text and the fixes it must give; skipped counts the lines dropped as no sentence, and
// blank lines are not among them.
struct SplitCase {
    const char* what;
    std::string text;
    std::vector<std::string> fixes;
    std::size_t skipped;
};

TEST(NmeaLogSplit, FixesFollowTheTimeOfGgaAndRmc)
{
    // The address and its comma are 7 characters, so this sentence is exactly kNmeaMaxSentence
    // long and must be kept. The junk case adds one "y" to it, which takes it over the limit.
    const std::string longSentence = "$GPTXT," + std::string(tiv::kNmeaMaxSentence - 7, 'x');
    const SplitCase cases[] = {
        { "untimed sentences join the fix; a new time starts one",
            "$GPTXT,hello\n$GPRMC,010000,A\n$GPGSA,A,3\n$GPGGA,010000,1\n$GPGGA,010001,2\n$GPGSV,1,1\n",
            { Lines({ "$GPTXT,hello", "$GPRMC,010000,A", "$GPGSA,A,3", "$GPGGA,010000,1" }),
                Lines({ "$GPGGA,010001,2", "$GPGSV,1,1" }) },
            0 },
        { "fraction zeros and other talkers are one time",
            "$GNRMC,123519.00,A\r\n$GPGGA,123519,1\r\n$GNGGA,123520.500,2\r\n$GNRMC,123520.5,A\r\n",
            { Lines({ "$GNRMC,123519.00,A", "$GPGGA,123519,1" }),
                Lines({ "$GNGGA,123520.500,2", "$GNRMC,123520.5,A" }) },
            0 },
        { "an empty time stays with the current fix",
            "$GPGGA,010000,1\n$GPGGA,,,,\n$GPRMC,*6A\n$GPGGA,010001,1\n",
            { Lines({ "$GPGGA,010000,1", "$GPGGA,,,,", "$GPRMC,*6A" }), Lines({ "$GPGGA,010001,1" }) }, 0 },
        { "CR endings, trailing blanks and a logger's stamp before the sentence",
            "$GPGGA,010000,1  \r12:00:00 $GPVTG,1,T\r\r$GPGGA,010001,1\t",
            { Lines({ "$GPGGA,010000,1", "$GPVTG,1,T" }), Lines({ "$GPGGA,010001,1" }) }, 0 },
        { "junk, binary bytes, bad addresses and over-long lines are skipped",
            std::string("garbage\n$GPGGA,010000,1\n\x01\x02\xff$GP\x80\n$,x\n$GP GGA,1\n$GPGGA\n")
                + longSentence + "\n" + longSentence + "y\n",
            { Lines({ "$GPGGA,010000,1", longSentence.c_str() }) }, 6 },
        { "nothing but blank lines", "\r\n\n  \n", {}, 0 },
    };
    // The junk case counts six skipped lines: the plain word, the binary line, the empty address,
    // the address with a blank, the address with no comma after it, and the sentence one character
    // too long.
    for (const SplitCase& c : cases) {
        NmeaLog log = tiv::SplitNmeaLog(c.text);
        EXPECT_EQ(log.fixes, c.fixes) << c.what;
        EXPECT_EQ(log.skippedLines, c.skipped) << c.what;
    }
}

TEST(NmeaLogSplit, UnreadableFilesGiveAMessage)
{
    const std::string root = GetDeviceRoot();
    // The data begins with a NUL byte, so its length of 19 is given; a plain C string would end at
    // once and leave the file empty. The temporary stream closes at the end of the statement, so
    // the bytes are on disk before the reader opens the file.
    std::ofstream(root + "/junk.bin", std::ios::binary)
        << std::string("\x00\x01\xfe\xff\x13\x37 no sentences", 19);
    // Three different failures: a path that does not exist, a directory, and a file that opens but
    // holds no sentence. Each message names the path.
    const std::pair<std::string, std::string> cases[] = {
        { root + "/missing.nmea", "cannot open " + root + "/missing.nmea: No such file or directory" },
        { root, root + " is not a file" },
        { root + "/junk.bin", "no NMEA sentences in " + root + "/junk.bin" },
    };
    for (const auto& [path, message] : cases) {
        NmeaLog log;
        std::string error;
        EXPECT_FALSE(tiv::ReadNmeaLog(path, log, error)) << path;
        EXPECT_EQ(error, message);
    }
    NmeaLog log;
    std::string error;
    ASSERT_TRUE(tiv::ReadNmeaLog(kWalk, log, error)) << error;
    EXPECT_EQ(log.fixes.size(), 3u);
}

TEST(NmeaPorts, NamesAndPortLines)
{
    // Blanks and the colon are dropped and the case is raised, so device names as programs write
    // them and as users type them meet in one form.
    EXPECT_EQ(tiv::NormalizeComPort(" com2: "), "COM2");
    // Only COM1 to COM9 count as ports, so both COM0 and COM10 are refused.
    for (const char* bad : { "", "COM", "COM0", "COM10", "LPT1", "COMx" })
        EXPECT_FALSE(tiv::NormalizeComPort(bad)) << bad;

    // The file has two lines for COM2, the first in lower case with blanks around the sign. Only
    // the first match is replaced or removed, and the later one stays as it was.
    const std::string ini = "HKP1=absent\ncom2 = /dev/ttyUSB0\nCOM2=/dev/second\n";
    EXPECT_EQ(tiv::ReplacePortLine(ini, "COM2", "COM2=/dev/pts/9"),
        "HKP1=absent\nCOM2=/dev/pts/9\nCOM2=/dev/second\n");
    EXPECT_EQ(tiv::ReplacePortLine(ini, "COM2", std::nullopt), "HKP1=absent\nCOM2=/dev/second\n");
    // A port without a line gets one at the end, and a last line without a newline is closed first
    // so the two do not run together.
    EXPECT_EQ(tiv::ReplacePortLine("HKP1=absent", "COM3", "COM3=/x"), "HKP1=absent\nCOM3=/x\n");
    EXPECT_EQ(tiv::ReplacePortLine("", "COM3", std::nullopt), "");
}

// Plays on the virtual clock; reads the port the way the GPS library does.
class NmeaPlayTest : public testing::Test {
protected:
    // The clock is made virtual before anything plays, with a fixed start, so no timer depends on
    // the real time of day. Removing the ports file lets a test tell a line the player added from
    // one that was there.
    void SetUp() override
    {
        RegisterGpsDevices();
        tiv::UseVirtualClock(1775005200);
        tiv::ClearDeviceTranscript();
        std::filesystem::remove(GetPortsFilePath());
        NmeaLog log;
        std::string error;
        ASSERT_TRUE(tiv::ReadNmeaLog(kWalk, log, error)) << error;
        m_fixes = log.fixes;
    }
    // Runs after a failed test too, and one test ends with its log still playing. The play is
    // stopped and leftover messages are dispatched while the clock is still virtual, so nothing
    // carries over into the next test.
    void TearDown() override
    {
        if (m_port != INVALID_HANDLE_VALUE) CloseHandle(m_port);
        tiv::StopNmeaLog();
        Pump();
        tiv::UseRealClock();
    }

    static void Pump()
    {
        // Timers reach the player as messages, so moving the clock alone sends nothing;
        // PeekMessage returns at once when the queue is empty, which ends the loop.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Moves the clock on, firing each timer at its due time.
    static void Advance(std::uint64_t ms)
    {
        // The target is fixed before any timer runs. With a timer due every 1000 ms, a move of
        // 2500 stops at 1000 and 2000, and the last 500 follow after the loop.
        std::uint64_t target = tiv::ClockNowMs() + ms;
        // A timer may already be overdue; taking the later of its due time and now makes that step
        // 0 instead of letting the unsigned difference wrap round.
        for (Pump(); tiv::NextTimerDue() <= target; Pump())
            tiv::AdvanceVirtualClock(std::max(tiv::NextTimerDue(), tiv::ClockNowMs()) - tiv::ClockNowMs());
        tiv::AdvanceVirtualClock(target - tiv::ClockNowMs());
        Pump();
    }

    void OpenPort(const char16_t* name)
    {
        m_port = CreateFileW(
            name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(m_port, INVALID_HANDLE_VALUE);
        // These values make ReadFile return at once with whatever has arrived, even nothing, so
        // ReadPort can keep its own deadline instead of blocking.
        COMMTIMEOUTS timeouts { MAXDWORD, 0, 0, 0, 0 };
        ASSERT_TRUE(SetCommTimeouts(m_port, &timeouts));
        DCB dcb {};
        // The current state is read first so that the fields not set below keep the port's values.
        ASSERT_TRUE(GetCommState(m_port, &dcb));
        dcb.BaudRate = CBR_9600;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        ASSERT_TRUE(SetCommState(m_port, &dcb));
    }

    // What the port has: waits (real time) until `expected` bytes came, or a short while
    // when nothing is expected, so late bytes are seen too.
    std::string ReadPort(std::size_t expected)
    {
        std::string got;
        // Real time is needed here because the bytes pass through a kernel terminal, which knows
        // nothing of the virtual clock. If the bytes never come, the loop gives up after 3 seconds
        // and the caller's comparison fails.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(expected ? 3000 : 100);
        while (std::chrono::steady_clock::now() < deadline && (expected == 0 || got.size() < expected)) {
            char buffer[2048];
            DWORD done = 0;
            // A read may bring more than was expected; the surplus is kept, so a fix sent twice
            // shows up as a mismatch.
            if (ReadFile(m_port, buffer, sizeof buffer, &done, nullptr) && done)
                got.append(buffer, done);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return got;
    }

    // Gives an empty string when there is no ports file.
    static std::string PortsFile()
    {
        std::ifstream in(GetPortsFilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The notes since the transcript was last cleared, oldest first; other kinds of event are left
    // out.
    static std::vector<std::u16string> Notes()
    {
        std::vector<std::u16string> notes;
        for (const auto& e : tiv::DeviceTranscript())
            if (e.kind == tiv::DeviceEvent::Note) notes.push_back(e.text);
        return notes;
    }

    std::vector<std::string> m_fixes;
    HANDLE m_port = INVALID_HANDLE_VALUE;
};

TEST_F(NmeaPlayTest, OneFixEachSecondThenEndOfLogAndThePortLineBack)
{
    // COM2 already has a line here, between two others, so the test can see it replaced during the
    // play, its neighbours untouched, and the whole text restored afterwards.
    const std::string ini = "HKP1=present\nCOM2=/dev/null\nCOM3=/dev/ttyUSB0\n";
    std::ofstream(GetPortsFilePath()) << ini;
    std::string info, error;
    ASSERT_TRUE(tiv::PlayNmeaLog(kWalk, "com2", info, error)) << error;
    EXPECT_NE(info.find("playing walk.nmea into COM2 (/dev/pts/"), std::string::npos) << info;
    EXPECT_NE(info.find("): 3 fixes"), std::string::npos) << info;
    // The terminal's number differs from run to run, so only the start of the file is compared.
    EXPECT_EQ(PortsFile().rfind("HKP1=present\nCOM2=/dev/pts/", 0), 0u) << PortsFile();
    EXPECT_NE(PortsFile().find("\nCOM3=/dev/ttyUSB0\n"), std::string::npos);

    OpenPort(u"COM2:");
    EXPECT_EQ(ReadPort(m_fixes[0].size()), m_fixes[0]) << "the first fix goes out at once";
    // One millisecond short of the second nothing may come; the next millisecond makes the timer
    // due.
    Advance(999);
    EXPECT_EQ(ReadPort(0), "");
    Advance(1);
    EXPECT_EQ(ReadPort(m_fixes[1].size()), m_fixes[1]);
    Advance(1000);
    EXPECT_EQ(ReadPort(m_fixes[2].size()), m_fixes[2]);
    // The last fix went out at 2000 ms, and the play keeps its port for one more full second,
    // ending at 3000.
    Advance(999);
    EXPECT_EQ(tiv::PlayingNmeaPorts(), std::vector<std::string> { "COM2" });
    EXPECT_TRUE(Notes().empty());

    Advance(1);
    EXPECT_EQ(Notes(), std::vector<std::u16string> { u"end of log" });
    EXPECT_TRUE(tiv::PlayingNmeaPorts().empty());
    EXPECT_EQ(PortsFile(), ini);
    EXPECT_EQ(ReadPort(0), "");
}

TEST_F(NmeaPlayTest, LateTimerCatchesUpAndStopRemovesTheLineItAdded)
{
    std::string info, error;
    ASSERT_TRUE(tiv::PlayNmeaLog(kWalk, "COM4", info, error)) << error;
    OpenPort(u"COM4:");
    // A busy program sees its timer late: every fix due by then goes out, none twice.
    tiv::AdvanceVirtualClock(2500);
    // The clock was moved in one jump, not with Advance, so a single late timer message finds the
    // fixes due at 1000 and 2000 both waiting.
    Pump();
    std::string all = m_fixes[0] + m_fixes[1] + m_fixes[2];
    EXPECT_EQ(ReadPort(all.size()), all);
    EXPECT_EQ(tiv::StopNmeaLog("com4:"), std::vector<std::string> { "COM4" });
    EXPECT_FALSE(std::filesystem::exists(GetPortsFilePath())) << "no ports file before the play";
    // Takes the clock to 4500 ms, past the 3000 at which the log would have ended.
    Advance(2000);
    EXPECT_TRUE(Notes().empty()) << "a stopped play says no end of log";
}

TEST_F(NmeaPlayTest, UnreadFixesDoNotPileUp)
{
    // A log much longer than the terminal's queue, with no one reading for a while.
    std::string text;
    // Each pass has its own time, 011000, 011001 and so on, so the log splits into 200 fixes of
    // two sentences.
    for (int i = 0; i < 200; ++i)
        text += "$GPGGA,01" + std::to_string(1000 + i)
            + ",3539.1234,N,13944.5678,E,1,05,1.2,40.0,M,39.0,M,,*00\r\n"
            + "$GPGSA,A,3,04,05,09,12,24,,,,,,,,2.1,1.2,1.7*39\r\n";
    const std::string path = GetDeviceRoot() + "/long.nmea";
    std::ofstream(path, std::ios::binary) << text;
    std::string info, error;
    ASSERT_TRUE(tiv::PlayNmeaLog(path, "COM2", info, error)) << error;
    // Second by second, with a moment of real time for the kernel to pass each fix on to
    // the terminal's queue, as between the fixes of a live play.
    for (int second = 0; second < 150; ++second) {
        Advance(1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    OpenPort(u"COM2:");
    std::string waiting = ReadPort(0);
    // Bounded by the terminal's queue (the kernel may run late with the count that keeps it
    // near 4 KiB), far below the 150 fixes written.
    EXPECT_LE(waiting.size(), 16384u);
    const std::string gsa = "$GPGSA,A,3,04,05,09,12,24,,,,,,,,2.1,1.2,1.7*39\r\n";
    ASSERT_GE(waiting.size(), gsa.size());
    // Ending on a complete last sentence shows that what does not fit is dropped by whole fixes,
    // not cut in the middle.
    EXPECT_EQ(waiting.substr(waiting.size() - gsa.size()), gsa) << "fixes whole";
    Advance(1000);
    // Fix 0 went out at the start and one more each second, so second 151 brings the fix numbered
    // 151, whose time is "01" followed by 1151. Sixty bytes are enough to hold that time.
    EXPECT_NE(ReadPort(60).find("$GPGGA,011151,"), std::string::npos) << "the newest fix, whole";
}

TEST_F(NmeaPlayTest, ConsoleCommand)
{
    const std::string root = GetDeviceRoot();
    std::filesystem::create_directories(root + "/flashdisk/maps");
    std::filesystem::copy_file(
        kWalk, root + "/flashdisk/maps/town.nmea", std::filesystem::copy_options::overwrite_existing);
    // The steps run in order and share the player's state: "stop COM2" finds nothing because only
    // COM3 plays then. A last word that is no port name, such as LPT1, is taken as part of the
    // file name.
    const std::pair<std::string, std::u16string> steps[] = {
        { "stop", u"gps: nothing plays" },
        { "play", u"gps: usage: gps play FILE [COM1-COM9] | gps stop [PORT] | gps" },
        { "rewind", u"gps: usage: gps play FILE [COM1-COM9] | gps stop [PORT] | gps" },
        { "play " + root + "/none.nmea COM3",
            u"gps: cannot open " + MbToWide(root, CP_UTF8) + u"/none.nmea: No such file or directory" },
        { "play " + kWalk + " LPT1",
            u"gps: cannot open " + MbToWide(kWalk, CP_UTF8) + u" LPT1: No such file or directory" },
        { "stop COM12", u"gps: not a GPS port: COM12" },
        { "  play   " + kWalk + "  com3 ", u"gps: playing walk.nmea into COM3 (/dev/pts/" },
        { "", u"gps: playing into COM3" },
        { "stop COM2", u"gps: nothing plays" },
        { "stop com3", u"gps: stopped COM3" },
        { "play \\flashdisk\\maps\\town.nmea COM4", u"gps: playing town.nmea into COM4 (/dev/pts/" },
        { "stop COM4", u"gps: stopped COM4" },
    };
    for (const auto& [line, note] : steps) {
        // Cleared before each command, so exactly one note must come from it.
        tiv::ClearDeviceTranscript();
        tiv::RunGpsCommand(line);
        std::vector<std::u16string> notes = Notes();
        ASSERT_EQ(notes.size(), 1u) << line;
        if (note.rfind(u"gps: playing ", 0) == 0) // then the terminal's name
            EXPECT_EQ(notes[0].rfind(note, 0), 0u) << line;
        else
            EXPECT_EQ(notes[0], note) << line;
    }
    EXPECT_TRUE(tiv::PlayingNmeaPorts().empty());
}

} // namespace
