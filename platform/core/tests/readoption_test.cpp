/*
 * Tests device options kept as KEY=value lines in a text file, through the named getters and
 * setters and through the generic calls by key. Each test starts without the file, so a value it
 * has not written comes from a default. Writes must leave foreign lines alone, must not replace a
 * file that cannot be read, and must not lose steps when threads and processes change one counter
 * together.
 */
#include "readoption.h"
#include "winfile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ReadOption : public ::testing::Test {
protected:
    void SetUp() override { fs::remove(GetOptionsFilePath()); }
};

// Ties a key to its getter, its setter and the value expected when the file has no entry, so one
// loop can drive every option in the table.
struct OptionCalls {
    const char* key;
    int (*get)();
    BOOL (*set)(int);
    int defaultValue;
};

const OptionCalls kOptions[] = {
    { "ON_ALARM_STATUS", GetOnAlarmStatus, SetOnAlarmStatus, 1 },
    { "VOICE_OUTPUT", GetVoiceOutput, SetVoiceOutput, 0 },
    { "WARNING_MESSAGE", GetWarningMessage, SetWarningMessage, 0 },
    { "COMPUTER_BRL_MODE", GetComputerBrlMode, SetComputerBrlMode, 0 },
    { "COM_BRL_DISPLAY", GetComBrlDisplay, SetComBrlDisplay, 1 },
    { "BRAILLE_CURSOR_DISPLAY", GetBrailleCursorDisplay, SetBrailleCursorDisplay, 1 },
    { "SOUND_SIGNAL", GetSoundSignal, SetSoundSignal, 1 },
    { "WORD_WRAP_MODE", GetWordWrapMode, SetWordWrapMode, 1 },
    { "COMPASS_SENSOR_COUNT", GetCompassSensorCount, SetCompassSensorCount, 0 },
    { "GPS_INITIAL_MODE", GetGPSInitialMode, SetGPSInitialMode, 1 },
};

TEST_F(ReadOption, DefaultsThenEachOptionKeepsItsOwnValue)
{
    ASSERT_TRUE(RegOptionOpen());
    for (const auto& o : kOptions)
        EXPECT_EQ(o.get(), o.defaultValue) << o.key;
    // Values from 2 up differ from the defaults 0 and 1 and from each other, so two options
    // sharing a key would show. The ten rows get 2 to 11 in table order.
    int value = 2;
    for (const auto& o : kOptions)
        EXPECT_TRUE(o.set(value++)) << o.key;
    value = 2;
    for (const auto& o : kOptions) {
        EXPECT_EQ(o.get(), value) << o.key;
        // The value moves on only here, after the getter has been compared with it. The fallback
        // -1 would reveal a key that the setter did not write.
        EXPECT_EQ(GetDeviceOption(o.key, -1), value++) << o.key;
    }
    EXPECT_TRUE(RegOptionClose());
}

TEST_F(ReadOption, ForeignLinesKeptAndBrokenValuesGiveTheDefault)
{
    std::ofstream(GetOptionsFilePath())
        << "; device options\n[OTHER]\nSOUND_SIGNAL=9\n[OPTIONS]\nSOUND_SIGNAL=abc\n"
           "word_wrap_mode = 0\nVENDOR_KEY=5\n";
    EXPECT_EQ(GetSoundSignal(), 1); // unreadable: default; [OTHER] is not ours
    EXPECT_EQ(GetWordWrapMode(), 0); // keys ignore case and blanks
    EXPECT_TRUE(SetSoundSignal(0));
    EXPECT_TRUE(SetGPSInitialMode(0));
    std::ifstream in(GetOptionsFilePath());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // SOUND_SIGNAL is replaced where it stands in [OPTIONS] and the missing key is added at the
    // end. The line in [OTHER], the comment and the blanks around "=" stay as they were.
    EXPECT_EQ(text,
        "; device options\n[OTHER]\nSOUND_SIGNAL=9\n[OPTIONS]\nSOUND_SIGNAL=0\n"
        "word_wrap_mode = 0\nVENDOR_KEY=5\nGPS_INITIAL_MODE=0\n");
}

TEST_F(ReadOption, UnreadableFileIsNeverReplaced)
{
    // A file that is there but cannot be read: a write would keep only its own key.
    const std::string path = GetOptionsFilePath();
    const std::string target = path + ".unreadable";
    fs::create_directories(target);
    // A link to a folder exists but cannot be read as a file, even by root, whom permission bits
    // would not stop.
    fs::create_symlink(target, path);
    EXPECT_FALSE(SetVoiceOutput(1));
    EXPECT_EQ(IncrementCompassSensorCount(), 0);
    // Still a link, so no new file was moved over it.
    EXPECT_TRUE(fs::is_symlink(path));
    fs::remove(path);
    fs::remove(target);
}

TEST_F(ReadOption, CompassCounterNeverGoesBelowZero)
{
    EXPECT_EQ(DecrementCompassSensorCount(), 0);
    EXPECT_EQ(IncrementCompassSensorCount(), 1);
    EXPECT_EQ(IncrementCompassSensorCount(), 2);
    // The count is 2, and 2 - 5 = -3 is held at the lower bound 0.
    EXPECT_EQ(AdjustOption("COMPASS_SENSOR_COUNT", -5, 0), 0);
    EXPECT_TRUE(SetCompassSensorCount(-3));
    EXPECT_EQ(GetCompassSensorCount(), 0);
    // BIG has no entry, so the step starts from the last argument, the largest int, and stays
    // there.
    EXPECT_EQ(AdjustOption("BIG", 1, 0, 2147483647), 2147483647); // no overflow
}

TEST_F(ReadOption, ProcessesAndThreadsRacingOnTheCounterLoseNoStep)
{
    constexpr int kSteps = 100;
    // Two processes, each with two threads: one raises the count, one raises and lowers it.
    auto work = [] {
        std::thread up([] {
            for (int i = 0; i < kSteps; ++i)
                IncrementCompassSensorCount();
        });
        std::thread upDown([] {
            for (int i = 0; i < kSteps; ++i) {
                // Raising before lowering keeps the count at 1 or more when it is lowered, so the
                // floor at zero cannot swallow a step.
                IncrementCompassSensorCount();
                DecrementCompassSensorCount();
            }
        });
        up.join();
        upDown.join();
    };
    RegOptionOpen(); // folders exist before the fork
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        // _exit ends the child without running the test program's exit handlers or flushing output
        // buffers copied from the parent.
        _exit(0);
    }
    work();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Each process adds 100 from its first thread and nothing from its second, so 200 must remain.
    EXPECT_EQ(GetCompassSensorCount(), 2 * kSteps);
}

} // namespace
