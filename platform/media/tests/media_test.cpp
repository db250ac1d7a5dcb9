// The media player with no sound output, on files radiogen and ffmpeg make: played to their end,
// followed while they grow, refused without audio, and every call in the device transcript.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Adts.h"
#include "Tone.h"
#include "mediaplayer.h"
#include "tivdevice.h"
#include "tivtest.h"
#include "winfile.h"

namespace {

using Clock = std::chrono::steady_clock;

// A device path; ResolveDevicePath turns it into the host path where a tool outside the device
// needs one.
const std::u16string kFolder = u"\\flashdisk\\program";

// With append set, the bytes go after what the file holds, which is how a test makes it grow under
// the player. The result of fclose counts too, since buffered bytes may only be written there.
bool WriteDevice(const std::u16string& path, const std::string& bytes, bool append = false)
{
    FILE* file = DeviceFopen(std::u16string_view(path), append ? "ab" : "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// An ffmpeg-made file in the device folder; false when ffmpeg failed.
bool Ffmpeg(const std::vector<std::string>& arguments, const std::u16string& path)
{
    // The output path comes last, as ffmpeg expects, and is a host path because ffmpeg knows no
    // device paths; -y lets it replace a file from an earlier run.
    std::vector<std::string> argv = { TIV_FFMPEG, "-nostdin", "-v", "error", "-y" };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(ResolveDevicePath(path));
    const tiv::test::ProcessResult run = tiv::test::RunProcess(argv);
    EXPECT_TRUE(run.Clean()) << run.Describe();
    return run.Clean();
}

std::vector<std::u16string> MediaLines()
{
    std::vector<std::u16string> lines;
    for (const tiv::DeviceEvent& e : tiv::DeviceTranscript())
        if (e.kind == tiv::DeviceEvent::Media) lines.push_back(e.text);
    return lines;
}

// Waits (real time) until the player stands; the time it took.
double SecondsUntilStopped(CMediaPlayer& player, double limit = 20)
{
    const auto start = Clock::now();
    // The limit keeps a player that never ends from hanging the test; the caller has to check
    // boIsStopped to tell the two apart.
    while (!player.boIsStopped() && Clock::now() - start < std::chrono::duration<double>(limit))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class MediaPlayerTest : public testing::Test {
protected:
    // The folders may be there already; the calls then fail and that is ignored.
    void SetUp() override
    {
        CreateDirectoryW(u"\\flashdisk", nullptr);
        CreateDirectoryW(kFolder.c_str(), nullptr);
        tiv::ClearDeviceTranscript();
    }
};

TEST_F(MediaPlayerTest, PlaysToTheEndOfARadiogenFileAndAnFfmpegTone)
{
    const std::u16string frames = kFolder + u"\\frames.aac";
    // An AAC frame holds 1024 samples, so 24 frames at 48000 Hz last 0.512 s.
    ASSERT_TRUE(WriteDevice(frames, radiogen::AdtsFrames(48000, 2, 0, 24))); // 0.5 s
    const std::u16string tone = kFolder + u"\\tone.aac";
    ASSERT_TRUE(Ffmpeg(
        { "-f", "lavfi", "-i", "sine=frequency=660:duration=0.5", "-c:a", "aac", "-f", "adts" }, tone));

    CMediaPlayer player;
    EXPECT_TRUE(player.boIsStopped());
    EXPECT_FALSE(player.boIsPlaying());
    // The call is recorded before it is refused, which is why the expected transcript begins with
    // a lone "play".
    EXPECT_NE(player.hrPlay(), 0) << "nothing loaded yet";
    for (const std::u16string& path : { frames, tone }) {
        ASSERT_EQ(player.hrLoadPlayFile(path.c_str()), 0);
        EXPECT_TRUE(player.boIsStopped()) << "loaded, not started";
        // Hundredths of a decibel: -350 is -3.5 dB, which the player turns into about 87.4 on
        // mpv's cubic scale.
        EXPECT_EQ(player.hrSetVolume(-350), 0);
        ASSERT_EQ(player.hrPlay(), 0);
        // hrPlay sets the playing flag itself, so the answer does not wait for mpv's events.
        EXPECT_FALSE(player.boIsStopped()) << "started at once";
        EXPECT_TRUE(player.boIsPlaying());
        // Only a lower bound is checked, because the reader waits at the end of the file for more
        // data before the player can stop.
        EXPECT_GE(SecondsUntilStopped(player), 0.45);
        EXPECT_TRUE(player.boIsStopped());
        EXPECT_FALSE(player.boIsPlaying());
    }
    const std::vector<std::u16string> expected
        = { u"play", u"load " + frames, u"volume -350", u"play", u"load " + tone, u"volume -350", u"play" };
    EXPECT_EQ(MediaLines(), expected);
}

TEST_F(MediaPlayerTest, FollowsAFileThatGrowsWhilePlaying)
{
    const std::u16string path = kFolder + u"\\growing.aac";
    std::string error;
    const std::string second = radiogen::EncodeTone(48000, 2, 440, 1000, &error);
    ASSERT_FALSE(second.empty()) << error;
    ASSERT_TRUE(WriteDevice(path, second));

    CMediaPlayer player;
    ASSERT_EQ(player.hrLoadPlayFile(path.c_str()), 0);
    ASSERT_EQ(player.hrPlay(), 0);
    const auto start = Clock::now();
    // Both additions come within the first second of sound, and the 250 ms between them is well
    // inside the kMediaIdleMs the reader waits at the end.
    for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ASSERT_TRUE(WriteDevice(path, radiogen::AdtsFrames(48000, 2, 0, 47), true)); // 1 s more
    }
    SecondsUntilStopped(player);
    // The file ends up with about 3 s of sound; 2.8 leaves some margin, yet is more than the first
    // two seconds could give.
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 2.8) << "played to the new end";
}

TEST_F(MediaPlayerTest, RefusesAFileWithoutAudio)
{
    const std::u16string text = kFolder + u"\\notes.txt";
    ASSERT_TRUE(WriteDevice(text, "no audio in here\r\njust text\r\n"));
    const std::u16string video = kFolder + u"\\video.ts";
    ASSERT_TRUE(Ffmpeg({ "-f", "lavfi", "-i", "testsrc=duration=0.4:size=64x48:rate=10", "-c:v", "mpeg2video",
                           "-f", "mpegts" },
        video));

    CMediaPlayer player;
    // The missing file is refused before mpv sees it, while the video has a stream but no audio
    // track. After each refusal nothing is loaded, so hrPlay fails too.
    for (const std::u16string& path : { kFolder + u"\\missing.aac", text, video }) {
        EXPECT_NE(player.hrLoadPlayFile(path.c_str()), 0) << tiv::test::Utf8(path);
        EXPECT_NE(player.hrPlay(), 0);
        EXPECT_TRUE(player.boIsStopped());
    }
}

TEST_F(MediaPlayerTest, StopsAtOnceAndEndsWithTheObject)
{
    const std::u16string path = kFolder + u"\\long.aac";
    // 470 frames are about 10 s, so the player is surely still busy after 200 ms.
    ASSERT_TRUE(WriteDevice(path, radiogen::AdtsFrames(48000, 2, 0, 470))); // 10 s
    {
        CMediaPlayer player;
        ASSERT_EQ(player.hrLoadPlayFile(path.c_str()), 0);
        ASSERT_EQ(player.hrPlay(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(player.boIsStopped());
        EXPECT_EQ(player.hrStop(), 0);
        // hrStop clears the playing flag before it returns, so no waiting is needed.
        EXPECT_TRUE(player.boIsStopped());
        EXPECT_NE(player.hrPlay(), 0) << "a stop unloads the file";
        ASSERT_EQ(player.hrLoadPlayFile(path.c_str()), 0);
        // The player is left playing on purpose: the end of the block destroys it in that state,
        // and its event thread must be woken and joined.
        ASSERT_EQ(player.hrPlay(), 0);
    }
    // Destroying the player records no "stop", so the last call made is still the last line.
    EXPECT_EQ(MediaLines().back(), u"play");
}

} // namespace
