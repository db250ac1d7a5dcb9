// Live playback against the sample stations: loading until four segments wait, the buffer file
// holding every frame once and in order, the playlist followed for minutes, the player running
// dry, the programme on air, stopping and closing.
#include "SkytunerTestSupport.h"

#include <cstdint>

#include "Adts.h"
#include "tivclock.h"
#include "tivtest.h"

namespace {

using namespace skytunertest;

constexpr const char* kLoad = "media: load \\flashdisk\\program\\SkytunerTemp.AAC";

// Segments are numbered by wall time divided by their length, and the one now being filled is not
// offered yet, hence the -1. With 5000 ms segments, 12000 ms gives 12000 / 5000 - 1 = 1. The cast
// comes before the multiplication so that milliseconds since the epoch fit.
std::int64_t NewestSegment()
{
    const tiv::WallTime now = tiv::ClockWallTime();
    return (static_cast<std::int64_t>(now.seconds) * 1000 + now.milliseconds)
        / samplesites::SkytunerSegmentMs()
        - 1;
}

// The frame numbers of the segments from `first` to `last`, as the site numbers them.
std::vector<std::uint32_t> FramesOf(std::int64_t first, std::int64_t last)
{
    // Both ends are included, and a last segment before the first gives an empty list.
    std::vector<std::uint32_t> numbers;
    for (std::int64_t s = first; s <= last; ++s)
        for (int i = 0; i < samplesites::SkytunerFramesPerSegment(); ++i)
            numbers.push_back(samplesites::SkytunerFirstFrame(s) + static_cast<std::uint32_t>(i));
    return numbers;
}

// The sequence numbers of the segment requests, in order.
std::vector<std::int64_t> SegmentsAsked(const std::vector<std::string>& paths, const std::string& station)
{
    std::vector<std::int64_t> sequences;
    const std::string prefix = "/skytuner/live/" + station + "/";
    // The station's playlist does not match, because the prefix ends in a slash. Of "123.ts" stoll
    // reads 123 and stops at the dot; a path without digits there would make it throw.
    for (const std::string& path : paths)
        if (path.rfind(prefix, 0) == 0) sequences.push_back(std::stoll(path.substr(prefix.size())));
    return sequences;
}

// Decodes the audio from standard input and discards the result. With -v error the tool prints
// errors only, so success needs both a clean exit and an empty error output; why holds the report
// for the failure message.
bool FfmpegDecodes(const std::string& adts, std::string& why)
{
    const tiv::test::ProcessResult run
        = tiv::test::RunProcess({ SKYTUNER_FFMPEG, "-nostdin", "-v", "error", "-xerror", "-f", "aac", "-i",
                                    "pipe:0", "-f", "null", "-" },
            adts);
    why = run.Describe();
    return run.Clean() && run.errors.empty();
}

class Playback : public SkytunerTest { };

TEST_F(Playback, AStationLoadsUntilFourSegmentsWaitThenPlaysEveryFrameInOrder)
{
    Start();
    // The oldest segment still listed, where loading begins. With a window of 6 and newest segment
    // 100 it is 95, and the requests expected below run from 95 to 100.
    const std::int64_t first = NewestSegment() - samplesites::kLiveWindow + 1;
    // The fourth segment is slow to come: three wait while it is fetched.
    samplesites::SetRouteOverride(
        "/skytuner/live/r1-130/" + std::to_string(first + 3) + ".ts", { .stallMs = 1500 });
    h.ClearTranscript();
    NewRequests();
    h.Keys("ent ent");
    ASSERT_TRUE(h.WaitUntil([this] { return Frame().m_nChunks == 3; }, 10000));
    // Several timer periods pass while the fourth segment is held back. They must neither repeat
    // the loading message nor start the player with three segments.
    for (int i = 0; i < 4; ++i) {
        h.Advance(CMainFrame::kTimerPeriodMs);
        h.Pump();
    }
    EXPECT_EQ(Spoken(), (Lines { "放送局: 第1放送", "読み込み中" })) << "said once";
    EXPECT_TRUE(Media().empty()) << "nothing plays before the fourth segment";

    WaitIdle();
    EXPECT_EQ(Frame().m_nChunks, samplesites::kLiveWindow);
    Tick();
    // -140 is the default volume 8 in the player's scale, (8 - 10) * 70.
    EXPECT_EQ(Media(), (Lines { kLoad, "media: play", "media: volume -140" }));
    EXPECT_EQ(Spoken(), (Lines { "放送局: 第1放送", "読み込み中", "番組名を取得中", "第1放送: 午前の音楽" }));
    const std::vector<std::string> asked = NewRequests();
    EXPECT_EQ(CountWith(asked, "/skytuner/live/r1-130.m3u8"), 1);
    EXPECT_EQ(SegmentsAsked(asked, "r1-130"),
        (std::vector<std::int64_t> { first, first + 1, first + 2, first + 3, first + 4, first + 5 }));
    EXPECT_EQ(CountWith(asked, "/skytuner/guide/r2/pg/now/4/130/netradio.json"), 1);

    const std::string audio = DeviceBytes(kAacPath);
    // Comparing the frame numbers of the buffer file finds a lost, doubled or misplaced frame,
    // which a count of segments would not.
    EXPECT_EQ(radiogen::FrameNumbers(audio), FramesOf(first, first + 5));
    std::string why;
    EXPECT_TRUE(FfmpegDecodes(audio, why)) << why;
}

TEST_F(Playback, MinutesOfPlayFollowTheSlidingPlaylistWithoutGapOrRepeat)
{
    Start();
    const std::int64_t first = NewestSegment() - samplesites::kLiveWindow + 1;
    NewRequests();
    Play(2); // FM: relative lines ending in CR LF
    ASSERT_TRUE(TickUntilPlaying());
    constexpr int kMinutes = 3;
    Tick(kMinutes * 60 * 1000 / CMainFrame::kTimerPeriodMs);
    const std::vector<std::string> asked = NewRequests();
    const int playlists = CountWith(asked, "/skytuner/live/fm-130.m3u8");
    // Three minutes at one request in 5 s make 36, and the margin of 2 allows for where the start
    // and the end fall.
    EXPECT_GE(playlists, kMinutes * 60 / 5 - 2) << "again every 5 s";
    EXPECT_LE(playlists, kMinutes * 60 / 5 + 2);
    const int nowOnAir = CountWith(asked, "/now/4/130/netradio.json");
    EXPECT_GE(nowOnAir, kMinutes) << "at the start, then every minute";
    EXPECT_LE(nowOnAir, kMinutes + 1);
    const std::vector<std::int64_t> segments = SegmentsAsked(asked, "fm-130");
    ASSERT_FALSE(segments.empty());
    // Checking against first + i covers order, gaps and repeats at once.
    for (std::size_t i = 0; i < segments.size(); ++i)
        ASSERT_EQ(segments[i], first + static_cast<std::int64_t>(i)) << "each segment once, none left out";
    // The newest segment may have appeared after the last playlist was read, so being one behind
    // is accepted.
    EXPECT_GE(segments.back(), NewestSegment() - 1) << "the window was followed";
    EXPECT_EQ(radiogen::FrameNumbers(DeviceBytes(kAacPath)), FramesOf(first, segments.back()));
    // Running dry would add a stop and a second load to these three lines.
    EXPECT_EQ(Media(), (Lines { kLoad, "media: play", "media: volume -140" })) << "it never ran dry";
}

TEST_F(Playback, APlayerThatRunsDryWaitsAgainForFourSegments)
{
    // Six segments of 250 ms are the second and a half of audio that the wait below lets run out.
    samplesites::SetSkytunerSegmentMs(250);
    Start();
    Play(2);
    ASSERT_TRUE(TickUntilPlaying());
    // A second and a half of audio plays out in real time while the clock stands.
    ASSERT_TRUE(h.WaitUntil([this] { return Frame().m_pPlayer->boIsStopped() != 0; }, 15000));
    h.ClearTranscript();
    NewRequests();
    Tick();
    EXPECT_EQ(Spoken(), Lines { "読み込み中" });
    EXPECT_EQ(Media(), Lines { "media: stop" });
    EXPECT_EQ(CountWith(NewRequests(), "/skytuner/live/fm-130.m3u8"), 1)
        << "the playlist again, from its start";
    EXPECT_GE(Frame().m_nChunks, CMainFrame::kSegmentsBeforePlay);
    // Recovery takes two ticks: the first stops the player and fills the buffer again, the second
    // loads and plays it.
    Tick();
    EXPECT_EQ(Media(), (Lines { "media: stop", kLoad, "media: play", "media: volume -140" }));
}

TEST_F(Playback, TheProgrammeOnAirIsToldAndANewTitleOnlyShown)
{
    // Half a minute before the programme changes at 17:00, so the first title is the old one and
    // the 40 seconds of ticks below lead into the new one.
    Start(1775030370); // 2026-04-01 16:59:30 in Tokyo
    NewRequests();
    Play(1); // the second station: absolute segment lines
    ASSERT_TRUE(TickUntilPlaying());
    EXPECT_EQ(Spoken().back(), "第2放送: 午後の講座");
    EXPECT_GT(SegmentsAsked(NewRequests(), "r2").size(), 0u) << "absolute lines";
    Tick(40 * 1000 / CMainFrame::kTimerPeriodMs); // past 17:00

    // The next segment is slow, and the programme on air falls due while it comes.
    const std::string next = "/skytuner/live/r2/" + std::to_string(NewestSegment() + 1) + ".ts";
    samplesites::SetRouteOverride(next, { .stallMs = 1500 });
    // Requests for playlists or earlier segments may come first. The inner wait lets them finish,
    // so the loop stops with a session open only once the delayed segment is the one being
    // fetched.
    for (int i = 0; i < 40 && !Frame().m_pSession; ++i) {
        h.Advance(CMainFrame::kTimerPeriodMs);
        ASSERT_TRUE(h.WaitUntil([&] {
            return !Frame().m_pSession || Utf8(Frame().m_strNextSegment).find(next) != std::string::npos;
        }));
    }
    ASSERT_EQ(Frame().m_nRequestKind, CMainFrame::RequestSegment);
    // Makes the refresh due at once by moving its last time back a full period. The unsigned
    // subtraction wraps, so this works even when the tick count is smaller than the period.
    Frame().m_tickProgramNow = GetTickCount() - CMainFrame::kNowOnAirPeriodMs;
    h.ClearTranscript();
    NewRequests();
    for (int i = 0; i < 4; ++i) {
        h.Advance(CMainFrame::kTimerPeriodMs);
        h.Pump();
    }
    WaitIdle();
    // There is one session at a time, so a refresh that falls due has to wait for the segment and
    // then for a tick of its own.
    EXPECT_EQ(CountWith(NewRequests(), "/now/"), 0) << "not while the segment came, nor at its end";
    Tick();
    EXPECT_EQ(CountWith(NewRequests(), "/now/"), 1) << "the next tick";
    EXPECT_TRUE(Contains(Shown(), "第2放送: 夕べの朗読")) << "shown";
    EXPECT_FALSE(Contains(Spoken(), "夕べの朗読")) << "not spoken";
}

TEST_F(Playback, WhileTheProgrammeIsRefreshedTheKeysStillWorkAndStopStops)
{
    Start();
    Play(2);
    ASSERT_TRUE(TickUntilPlaying());
    Tick(4); // the first title is in
    // The periodic refresh of the title is slow to come.
    samplesites::SetRouteOverride("/skytuner/guide/r2/pg/now/4/130/netradio.json", { .stallMs = 20000 });
    Frame().m_tickProgramNow = GetTickCount() - CMainFrame::kNowOnAirPeriodMs;
    for (int i = 0; i < 40 && Frame().m_nRequestKind != CMainFrame::RequestNowOnAir; ++i) {
        h.Advance(CMainFrame::kTimerPeriodMs);
        h.Pump();
    }
    ASSERT_EQ(Frame().m_nRequestKind, CMainFrame::RequestNowOnAir);
    ASSERT_NE(Frame().m_pSession, nullptr);
    h.ClearTranscript();
    EXPECT_TRUE(h.Keys("sp+up"));
    // One step up from the default 8 is 9, and (9 - 10) * 70 = -70.
    EXPECT_EQ(Media(), Lines { "media: volume -70" }) << "not swallowed";
    EXPECT_TRUE(h.Keys("sp+1-3-5-6"));
    // A single timer period has to be enough: stopping must not wait for the delayed reply.
    h.Advance(CMainFrame::kTimerPeriodMs);
    h.Pump();
    ASSERT_TRUE(Running()) << "stop does not close";
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    EXPECT_EQ(Frame().m_bPlaying, 0);
    EXPECT_TRUE(Contains(Spoken(), "停止"));
}

TEST_F(Playback, StopAndCloseWhilePlaying)
{
    Start();
    Play(2);
    ASSERT_TRUE(TickUntilPlaying());
    h.ClearTranscript();
    Keys("sp+1-3-5-6");
    // The key only asks for the stop; the player is stopped and the buffer emptied by the tick
    // after it.
    EXPECT_TRUE(Media().empty()) << "the tick stops";
    Tick();
    EXPECT_EQ(Media(), Lines { "media: stop" });
    EXPECT_EQ(Spoken(), (Lines { "停止", "放送局: FM放送" }));
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    EXPECT_TRUE(DeviceBytes(kAacPath).empty());

    Keys("ent");
    ASSERT_TRUE(TickUntilPlaying());
    h.ClearTranscript();
    Keys("sp+up");
    EXPECT_EQ(Media(), Lines { "media: volume -70" });
    Close();
    // Closing stops the player itself, with no tick between, and then the buffer file is gone
    // altogether.
    EXPECT_EQ(Media(), (Lines { "media: volume -70", "media: stop" }));
    EXPECT_EQ(GetFileAttributesW(kAacPath.c_str()), INVALID_FILE_ATTRIBUTES);
    // The volume raised during play, 8 + 1, is written when the program closes.
    EXPECT_NE(DeviceBytes(kSettingsPath).find("VOLUME=9"), std::string::npos);
}

} // namespace
