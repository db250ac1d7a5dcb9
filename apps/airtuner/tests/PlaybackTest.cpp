// Playing a station against the sample service's live window on the virtual clock: loading,
// the start of the player, the buffer file, the periodic requests, running dry, failures, the
// file cap and stopping.
#include <cstdio>
#include <sys/wait.h>

#include "Adts.h"
#include "AirtunerTestSupport.h"

namespace {

using namespace airtunertest;

// The device's own form of the path. ReadDeviceFile and ResolveDevicePath take it, and the load
// line the first test expects spells the same path, so a change here needs one there.
const std::u16string kAacFile = u"\\flashdisk\\program\\AirtunerTemp.AAC";
// Ends in a slash, since the list and chunk names are appended to it directly.
const std::string kLive = "/airtuner/v2/live/TKR/";
constexpr const char* kNoAudio = "音声データが取得できませんでした";

// Keeps the order of the lines, which the first test relies on to check load, play and volume in
// sequence. rfind with position 0 looks at the start of the line only, so it is a prefix test, not
// a search.
Lines PlayerCalls(const Lines& lines)
{
    Lines media;
    for (const std::string& line : lines)
        if (line.rfind("media: ", 0) == 0) media.push_back(line);
    return media;
}

// The frame numbers run on by one.
::testing::AssertionResult Consecutive(const std::vector<std::uint32_t>& numbers)
{
    // An empty list counts as a failure; otherwise a buffer file with no frames in it would pass
    // as one without gaps.
    if (numbers.empty()) return ::testing::AssertionFailure() << "no frames";
    // Each number is compared with the one before it, so 7, 8, 10 fails with "frame 10 follows 8"
    // and a single frame passes.
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] != numbers[i - 1] + 1)
            return ::testing::AssertionFailure() << "frame " << numbers[i] << " follows " << numbers[i - 1];
    return ::testing::AssertionSuccess();
}

// The chunk number of a chunk address ("..._<n>.aac").
long long ChunkNumber(const CString& url)
{
    const std::string text = Utf8(url);
    // The last underscore is taken, so earlier ones in the address do no harm. For
    // ".../TKR_57.aac" atoll starts behind it, stops at the dot and gives 57. Without an
    // underscore, as with an empty cursor, the result is -1.
    const std::size_t underscore = text.rfind('_');
    return underscore == std::string::npos ? -1 : std::atoll(text.c_str() + underscore + 1);
}

// The reverse of ChunkNumber for this station: 57 gives "/airtuner/v2/live/TKR/TKR_57.aac". It is
// a path as RequestsTo and the route overrides take it; a chunk list needs the full address, made
// with Http().Url().
std::string ChunkPath(long long number)
{
    return kLive + "TKR_" + std::to_string(number) + ".aac";
}

// Drives the program with keys and the virtual clock, then reads the frame's members, the requests
// the sample service received, the console lines and the buffer file. Some tests also write
// members, to reach at once a state that would take minutes of play. The usual order is
// ChooseStation, then PlayUntilStarted; only after that is there a loaded player to stop and a
// file with frames to compare.
class PlaybackTest : public AirtunerTest {
protected:
    void TearDown() override
    {
        AirtunerTest::TearDown();
        // Route overrides are set through free functions and not through the fixture object, so
        // the site is reset here, once the base class has finished its own teardown.
        samplesites::ResetAirtunerSite();
    }
    // Moves the clock on tick by tick, letting the requests of each tick end.
    void Play(int ms)
    {
        // Time moves in whole ticks, so ms is rounded up to the next multiple of the period, and
        // Play(1) is one full tick. Waiting after each tick keeps requests from running over into
        // the next, which the exact request counts in the tests depend on.
        for (int t = 0; t < ms; t += static_cast<int>(CMainFrame::kRefreshPeriodMs)) {
            h.Advance(CMainFrame::kRefreshPeriodMs);
            WaitIdle();
        }
    }
    // The first station of Tokyo chosen; the first tick comes while its chunks are fetched.
    void ChooseStation()
    {
        StartInTokyo();
        h.ClearTranscript();
        h.Keys("ent");
        // Waits for a point in the middle of loading, when the list or a chunk is being fetched.
        // WaitIdle here would let the whole chain of chunks end first, and the tick below would
        // come too late.
        ASSERT_TRUE(h.WaitUntil(
            [this] {
                return Frame().m_bPlaying
                    && (Frame().m_nRequestKind == CMainFrame::RequestChunkList
                        || Frame().m_nRequestKind == CMainFrame::RequestChunk);
            },
            30000));
        // This tick finds the stream still loading, which is when the loading message is spoken.
        // The quick-start test leaves it out and expects no such message.
        h.Advance(CMainFrame::kRefreshPeriodMs);
        WaitIdle();
        ASSERT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupPlaying);
        ASSERT_EQ(Frame().m_curStation.id, u"TKR");
    }
    // Ticks until the player has been started.
    void PlayUntilStarted()
    {
        // Gives up after 30 s of virtual time. The loop ends with the very tick that loaded the
        // player, so a test that has to be past the start's grace plays one more tick itself.
        for (int t = 0; t < 30000 && !Frame().m_bPlayerLoaded; t += CMainFrame::kRefreshPeriodMs)
            Play(CMainFrame::kRefreshPeriodMs);
        ASSERT_TRUE(Frame().m_bPlayerLoaded);
    }
    // Gives only what has been written. Chunks still waiting in memory are not in it, so tests
    // that want all the audio received append m_chunk to the file's bytes themselves.
    std::vector<std::uint32_t> FileFrames()
    {
        std::string bytes;
        ReadDeviceFile(kAacFile, bytes);
        return radiogen::FrameNumbers(bytes);
    }
    // A chunk list naming the chunks from `from` to `to`.
    std::string ChunkList(long long from, long long to)
    {
        // Both ends are included: from 5 to 7 names three chunks. Each address gets a line feed,
        // because a last line without one is not taken from the list.
        std::string text = "#EXTM3U\n";
        for (long long k = from; k <= to; ++k)
            text += s_sites->Http().Url(ChunkPath(k)) + "\n";
        return text;
    }
    // The next chunk-list refresh of the timer gets this list.
    void NextChunkList(long long from, long long to)
    {
        // Served once; later refreshes get the sample service's own list again.
        samplesites::SetRouteOverride(kLive + "chunklist.m3u8", { .body = ChunkList(from, to), .times = 1 });
        // Moving the time of the last fetch back by 10 s makes the refresh due, but nothing is
        // sent until the caller plays a tick.
        Frame().m_tickChunkList = GetTickCount() - 10000;
    }
    // Pending audio of n whole chunks, as if they had arrived.
    void PendChunks(int n)
    {
        // Replaces what was pending instead of adding to it.
        const std::string frames = radiogen::AdtsFrames(samplesites::kChunkSampleRate, 1, 0, n);
        Frame().m_chunk.RemoveAll();
        for (char byte : frames)
            Frame().m_chunk.Add(static_cast<BYTE>(byte));
        // The count is kept beside the bytes and has to match them, since the program decides by
        // the number of chunks whether to start, wait or drop.
        Frame().m_nChunks = n;
    }
};

TEST_F(PlaybackTest, StartsWithTheTenthChunkAndFillsTheFileInOrder)
{
    ChooseStation();
    EXPECT_EQ(RequestsTo("/airtuner/v2/station/stream_smh_multi/TKR.xml").size(), 1u);
    const auto playlist = RequestsTo("/airtuner/v2/playlist/create/TKR");
    ASSERT_EQ(playlist.size(), 1u);
    EXPECT_NE(playlist[0].target.find("l=home"), std::string::npos)
        << "the entry marked 0 for a home station";
    EXPECT_FALSE(playlist[0].Header("X-Airtuner-AuthToken").empty());
    EXPECT_EQ(Frame().m_nChunks, samplesites::kChunkWindow) << "nothing dropped while the chunks came";
    EXPECT_EQ(Frame().m_bLoading, 1);
    // Ticks until the player starts: nothing before the tenth chunk, then load, play and
    // volume in one tick.
    int before = 0;
    while (!Frame().m_bPlayerLoaded && Frame().m_tickChunkList + 30000 > GetTickCount()) {
        // Read before the tick, so it is the number of chunks the tick will find. Chunks that
        // arrive during the tick are not counted, and the size check below relies on that: the
        // starting tick writes exactly these chunks.
        before = Frame().m_nChunks;
        // Remembers where this tick's console lines begin. Clearing the transcript instead would
        // lose the loading message, which is counted over the whole start further down.
        const std::size_t seen = h.ConsoleLines().size();
        Play(CMainFrame::kRefreshPeriodMs);
        const Lines printed = h.ConsoleLines();
        const Lines media
            = PlayerCalls(Lines(printed.begin() + static_cast<std::ptrdiff_t>(seen), printed.end()));
        if (!Frame().m_bPlayerLoaded) {
            EXPECT_EQ(media, Lines {}) << "with " << before << " chunks";
            continue;
        }
        EXPECT_GE(before, 10);
        // Only the first three lines are compared, so further player lines in the same tick are
        // allowed.
        ASSERT_GE(media.size(), 3u);
        EXPECT_EQ(Lines(media.begin(), media.begin() + 3),
            (Lines {
                "media: load \\flashdisk\\program\\AirtunerTemp.AAC", "media: play", "media: volume -140" }));
    }
    ASSERT_TRUE(Frame().m_bPlayerLoaded);
    EXPECT_EQ(Frame().m_bLoading, 0);
    EXPECT_EQ(CountOf(Spoken(), "読み込み中"), 1u);
    const std::vector<std::uint32_t> frames = FileFrames();
    EXPECT_TRUE(Consecutive(frames));
    // With 10 chunks pending before the tick, the file must hold 10 times the frames of one chunk,
    // neither fewer nor more.
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(before * samplesites::AirtunerChunkFrames()));
    // The file decodes.
    const std::string command
        = std::string(AIRTUNER_FFMPEG) + " -v error -i '" + ResolveDevicePath(kAacFile) + "' -f null - 2>&1";
    // "-v error" prints nothing but errors, "-f null -" decodes without writing a file, and "2>&1"
    // brings the messages into the pipe, so a good file gives no output at all.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string errors;
    char buffer[256];
    // Read to the end before pclose, so that ffmpeg is not cut off or left waiting on a full pipe.
    while (std::fgets(buffer, sizeof buffer, pipe))
        errors += buffer;
    // This is a wait status and not an exit code, hence WIFEXITED before WEXITSTATUS.
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors;
    EXPECT_EQ(errors, "");
}

TEST_F(PlaybackTest, MinutesOfPlayRefreshTheChunkListAndTheProgramme)
{
    ChooseStation();
    PlayUntilStarted();
    // Starting the station has already fetched lists, so the counts below are taken as differences
    // from here.
    const std::size_t listsBefore = RequestsTo(kLive + "chunklist.m3u8").size();
    const std::size_t programsBefore = RequestsTo("/airtuner/v2/api/program/now").size();
    h.ClearTranscript();
    Play(180000);
    const auto lists = RequestsTo(kLive + "chunklist.m3u8");
    // 180 s with a refresh every 10 s gives 18. One more or fewer is allowed, as refreshes happen
    // only on ticks and the span can begin anywhere within a period.
    EXPECT_GE(lists.size() - listsBefore, 17u);
    EXPECT_LE(lists.size() - listsBefore, 19u);
    // Each list request carries the cookie the one before was given.
    for (std::size_t i = 1; i < lists.size(); ++i)
        EXPECT_EQ(lists[i].Header("Cookie").rfind("alc=TKR", 0), 0u) << i;
    const std::size_t programs = RequestsTo("/airtuner/v2/api/program/now").size() - programsBefore;
    // At one request a minute, three fall into 180 s, and a fourth when the span begins and ends
    // close to a request.
    EXPECT_GE(programs, 3u);
    EXPECT_LE(programs, 4u);
    // The programme changes at 10:02: shown in braille, not spoken.
    EXPECT_EQ(Frame().m_strProgTitle, u"昼のラジオ");
    const Lines printed = h.ConsoleLines();
    EXPECT_TRUE(samplesites::Has(printed, "braille: 東都ラジオ: 昼のラジオ"))
        << testing::PrintToString(printed);
    EXPECT_FALSE(Contains(Spoken(), "昼のラジオ"));
    // A stop in between would mean that playback was interrupted during the three minutes.
    EXPECT_EQ(CountOf(PlayerCalls(printed), "media: stop"), 0u);
    // The file grew with the window, frame after frame.
    const std::vector<std::uint32_t> frames = FileFrames();
    EXPECT_TRUE(Consecutive(frames));
    // A floor only; the exact number depends on how far the window has moved on.
    EXPECT_GE(frames.size(), static_cast<std::size_t>(90 * samplesites::AirtunerChunkFrames()));
}

TEST_F(PlaybackTest, AQuickStartSpeaksTheStationAndFetchesTheProgramme)
{
    // ChooseStation is not used here, because its tick in the middle of loading would bring the
    // loading message this test must not hear.
    StartInTokyo();
    // A list long enough that ten chunks are in before the first tick.
    std::string list = "#EXTM3U\n";
    // Twelve chunks, two more than the ten the player waits for, so the very first tick can start
    // it.
    for (long long n = 1; n <= 12; ++n)
        list += s_sites->Http().Url(ChunkPath(n)) + "\n";
    samplesites::SetRouteOverride(kLive + "chunklist.m3u8", { .body = list, .times = 1 });
    const std::string now = "/airtuner/v2/api/program/now";
    h.ClearTranscript();
    h.Keys("ent");
    WaitIdle();
    ASSERT_EQ(Frame().m_nChunks, 12);
    ASSERT_TRUE(RequestsTo(now).empty());
    // The first tick starts the player and the second fetches the programme, so the two are played
    // apart.
    Play(CMainFrame::kRefreshPeriodMs);
    ASSERT_TRUE(Frame().m_bPlayerLoaded);
    Play(CMainFrame::kRefreshPeriodMs);
    EXPECT_EQ(RequestsTo(now).size(), 1u);
    const Lines said = Spoken();
    EXPECT_FALSE(Contains(said, "読み込み中"));
    EXPECT_TRUE(Contains(said, "番組名を取得中")) << testing::PrintToString(said);
    // The expected text is built from the title the frame holds. With an empty title it would
    // shrink to the station's name and a colon, which is why the title is checked for content
    // below.
    EXPECT_TRUE(Contains(said, "東都ラジオ: " + Utf8(Frame().m_strProgTitle)))
        << testing::PrintToString(said);
    EXPECT_FALSE(Frame().m_strProgTitle.IsEmpty());
}

TEST_F(PlaybackTest, ARefusedProgrammeRequestWaitsForItsPeriod)
{
    ChooseStation();
    PlayUntilStarted();
    Play(2000);
    const std::string now = "/airtuner/v2/api/program/now";
    // No limit on its use, so each attempt from here on is refused.
    samplesites::SetRouteOverride(now, { .status = 401 }); // an expired token
    // A full error log starts afresh.
    ReplaceDeviceFile(kErrorLog, std::string(CMainFrame::kMaxErrorLogBytes, 'x'));
    const std::size_t before = RequestsTo(now).size();
    // Sets the last request a minute back, which makes the next one due at once.
    Frame().m_tickProgramNow = GetTickCount() - 60000;
    Play(1000);
    EXPECT_EQ(RequestsTo(now).size() - before, 3u) << "three attempts";
    // 1 s and 55 s make 56 s since the attempts, still within the period of 60 s. The 6 s after
    // that bring it to 62 s, and three more attempts follow.
    Play(55000);
    EXPECT_EQ(RequestsTo(now).size() - before, 3u) << "then its period";
    Play(6000);
    EXPECT_EQ(RequestsTo(now).size() - before, 6u);
    const std::string log = DeviceText(kErrorLog);
    EXPECT_LT(log.size(), CMainFrame::kMaxErrorLogBytes);
    // Four in a row, since a single x could well stand in a log entry.
    EXPECT_EQ(log.find("xxxx"), std::string::npos);
    EXPECT_NE(log.find("401"), std::string::npos) << log;
    // Losing the programme's title must not stop the audio.
    EXPECT_EQ(Frame().m_bPlaying, 1);
}

TEST_F(PlaybackTest, RunningDryDropsTheFewPendingChunksAndFetchesTheList)
{
    ChooseStation();
    PlayUntilStarted();
    Play(CMainFrame::kRefreshPeriodMs); // past the start's grace
    // Stops the player directly and not through the close key, so to the frame it looks as if the
    // file had been played to its end.
    Frame().m_pPlayer->hrStop(); // the end of what was written
    // One below the ten needed to start. With ten or more pending, as in the file cap test, the
    // tick would write them and play on instead of dropping them.
    PendChunks(9);
    // The cursor holds the address of the last chunk taken, so n is the newest chunk the program
    // knows.
    const long long n = ChunkNumber(Frame().m_chunkCursor.current);
    const std::size_t lists = RequestsTo(kLive + "chunklist.m3u8").size();
    h.ClearTranscript();
    h.Advance(CMainFrame::kRefreshPeriodMs);
    WaitIdle();
    EXPECT_EQ(RequestsTo(kLive + "chunklist.m3u8").size(), lists + 1);
    // The list is read from its start again: none of the nine, and of the window's chunks only
    // those not heard yet.
    for (long long k = n - samplesites::kChunkWindow + 1; k <= n; ++k)
        EXPECT_EQ(RequestsTo(ChunkPath(k)).size(), 1u) << "chunk " << k;
    // How far the window has moved on is not fixed, so the new chunks are counted from the
    // requests. If the nine had been kept, m_nChunks would be larger than this by nine.
    std::size_t fresh = 0;
    for (long long k = n + 1; k <= n + samplesites::kChunkWindow; ++k)
        fresh += RequestsTo(ChunkPath(k)).size();
    EXPECT_EQ(Frame().m_nChunks, static_cast<int>(fresh));
    Play(2000);
    // Several ticks pass while loading goes on, yet the message is not repeated.
    EXPECT_EQ(CountOf(Spoken(), "読み込み中"), 1u);
    EXPECT_EQ(Frame().m_bLoading, 1);
}

TEST_F(PlaybackTest, RunningDryFetchesAgainOnlyTheChunksDroppedUnheard)
{
    ChooseStation();
    PlayUntilStarted();
    Play(CMainFrame::kRefreshPeriodMs); // past the start's grace
    const long long n = ChunkNumber(Frame().m_chunkCursor.current);
    // Two new chunks arrive and wait in memory; then the player reaches the end of the file.
    NextChunkList(n - 1, n + 2);
    Play(CMainFrame::kRefreshPeriodMs);
    // Too few to be written while the player runs, so they are in memory only and are lost when it
    // runs dry.
    ASSERT_EQ(Frame().m_nChunks, 2);
    // What was played before the dry run. It has to be kept here, because the restart begins the
    // file anew.
    const std::vector<std::uint32_t> heard = FileFrames();
    ASSERT_FALSE(heard.empty());
    Frame().m_pPlayer->hrStop();
    // The list read again from its start names chunks heard, the two dropped and a new one.
    samplesites::SetRouteOverride(kLive + "chunklist.m3u8", { .body = ChunkList(n - 3, n + 3), .times = 1 });
    Play(CMainFrame::kRefreshPeriodMs);
    for (long long k = n - 3; k <= n; ++k)
        EXPECT_EQ(RequestsTo(ChunkPath(k)).size(), 1u) << "heard: chunk " << k;
    for (long long k = n + 1; k <= n + 2; ++k)
        EXPECT_EQ(RequestsTo(ChunkPath(k)).size(), 2u) << "dropped unheard: chunk " << k;
    // Of the seven chunks listed, four were heard and are skipped. The two that were dropped and
    // the one new chunk make three.
    EXPECT_EQ(Frame().m_nChunks, 3);
    Play(30000);
    std::string bytes;
    ReadDeviceFile(kAacFile, bytes);
    // Pending audio follows the file's in playing order, so it goes behind it.
    bytes.append(reinterpret_cast<const char*>(Frame().m_chunk.GetData()), Frame().m_chunk.GetSize());
    const std::vector<std::uint32_t> after = radiogen::FrameNumbers(bytes);
    ASSERT_FALSE(after.empty());
    // Holds only if the file was started over and begins with the first of the two dropped chunks.
    EXPECT_EQ(after.front(), heard.back() + 1) << "nothing lost at the dry run";
    std::vector<std::uint32_t> frames = heard;
    frames.insert(frames.end(), after.begin(), after.end());
    // Rising, but not by one each time: the lists given here and the sample service's own need not
    // join without a gap. A repeated chunk would make a number fall back.
    for (std::size_t i = 1; i < frames.size(); ++i)
        ASSERT_GT(frames[i], frames[i - 1]) << "no chunk heard twice";
}

// A list longer than the few chunks a live window names: after the dry run it is read from its
// start, and none of the chunks written is fetched again.
TEST_F(PlaybackTest, RunningDryOnALongListFetchesNoWrittenChunkAgain)
{
    constexpr long long kLong = 513;
    ChooseStation();
    PlayUntilStarted();
    Play(CMainFrame::kRefreshPeriodMs); // past the start's grace
    const long long n = ChunkNumber(Frame().m_chunkCursor.current);
    // Names 515 chunks, n - 1 to n + 513. The first two are already written, which leaves 513 to
    // fetch.
    NextChunkList(n - 1, n + kLong);
    // Two ticks: chunks that arrive after the first one's work stay pending until the second
    // writes them.
    Play(CMainFrame::kRefreshPeriodMs);
    Play(CMainFrame::kRefreshPeriodMs);
    ASSERT_EQ(Frame().m_nChunks, 0) << "all written";
    // Two more wait in memory when the player reaches the end of the file.
    NextChunkList(n - 1, n + kLong + 2);
    Play(CMainFrame::kRefreshPeriodMs);
    ASSERT_EQ(Frame().m_nChunks, 2);
    Frame().m_pPlayer->hrStop();
    samplesites::SetRouteOverride(
        kLive + "chunklist.m3u8", { .body = ChunkList(n - 1, n + kLong + 3), .times = 1 });
    Play(CMainFrame::kRefreshPeriodMs);
    std::vector<long long> again;
    // Collects the chunks and checks once, so a failure gives one message and not hundreds. The
    // message may call front(), because it is built only when the check fails, and then the list
    // is not empty.
    for (long long k = n - 1; k <= n + kLong; ++k)
        if (RequestsTo(ChunkPath(k)).size() != 1) again.push_back(k);
    EXPECT_TRUE(again.empty()) << again.size() << " written chunks fetched again, from " << again.front() - n;
    for (long long k = n + kLong + 1; k <= n + kLong + 2; ++k)
        EXPECT_EQ(RequestsTo(ChunkPath(k)).size(), 2u) << "dropped unheard: chunk " << k - n;
    EXPECT_EQ(RequestsTo(ChunkPath(n + kLong + 3)).size(), 1u);
    // The two dropped chunks and the one new at the end of the list.
    EXPECT_EQ(Frame().m_nChunks, 3);
}

TEST_F(PlaybackTest, ChunkListSearchFollowsTheTailAndNeedsALineFeed)
{
    ChooseStation();
    PlayUntilStarted();
    const long long n = ChunkNumber(Frame().m_chunkCursor.current);
    // The same file names under another directory, so the current chunk can be recognised only by
    // the tail of its address. It also keeps these requests apart from those for the usual paths.
    const std::string base = s_sites->Http().Url(kLive + "mirror/TKR_");
    samplesites::SetRouteOverride(kLive + "chunklist.m3u8",
        { .body = "#EXTM3U\n" + base + std::to_string(n) + ".aac\n" + base + std::to_string(n + 1)
                + ".aac\r\n" + base + std::to_string(n + 2) + ".aac",
            .times = 1 });
    // Long enough for the next refresh to fall due. Of the three addresses, n is recognised as the
    // current chunk, n + 1 is fetched, and n + 2 is left because no line feed ends it.
    Play(10000);
    EXPECT_EQ(RequestsTo(kLive + "mirror/TKR_" + std::to_string(n) + ".aac").size(), 0u);
    EXPECT_EQ(RequestsTo(kLive + "mirror/TKR_" + std::to_string(n + 1) + ".aac").size(), 1u);
    EXPECT_EQ(RequestsTo(kLive + "mirror/TKR_" + std::to_string(n + 2) + ".aac").size(), 0u);
    // Compares the whole address, so a carriage return left over from the line's end would show
    // here.
    EXPECT_EQ(
        Frame().m_chunkCursor.current, CString(MbToWide(base + std::to_string(n + 1) + ".aac", CP_UTF8)));
    EXPECT_EQ(Frame().m_nRequestKind, CMainFrame::RequestIdlePlaying);
}

TEST_F(PlaybackTest, AChunkNamedTwiceIsFetchedOnce)
{
    ChooseStation();
    PlayUntilStarted();
    const long long n = ChunkNumber(Frame().m_chunkCursor.current);
    const auto line = [&](long long number) { return s_sites->Http().Url(ChunkPath(number)) + "\n"; };
    // A list naming each new chunk twice in a row, then one that starts with the last of them
    // twice again.
    samplesites::SetRouteOverride(kLive + "chunklist.m3u8",
        { .body = "#EXTM3U\n" + line(n) + line(n + 1) + line(n + 1) + line(n + 2) + line(n + 2),
            .times = 1 });
    Play(10000);
    samplesites::SetRouteOverride(kLive + "chunklist.m3u8",
        { .body = "#EXTM3U\n" + line(n + 2) + line(n + 2) + line(n + 3), .times = 1 });
    // The first list brought n + 1 and n + 2. This one starts with n + 2, the current chunk,
    // twice; both have to be passed over to reach n + 3.
    Play(10000);
    for (long long number = n + 1; number <= n + 3; ++number)
        EXPECT_EQ(RequestsTo(ChunkPath(number)).size(), 1u) << "chunk " << number;
    Play(10000);
    std::string bytes;
    ReadDeviceFile(kAacFile, bytes);
    bytes.append(reinterpret_cast<const char*>(Frame().m_chunk.GetData()), Frame().m_chunk.GetSize());
    const std::vector<std::uint32_t> frames = radiogen::FrameNumbers(bytes);
    ASSERT_FALSE(frames.empty());
    for (std::size_t i = 1; i < frames.size(); ++i)
        ASSERT_GT(frames[i], frames[i - 1]) << "no chunk heard twice";
}

TEST_F(PlaybackTest, AFailedChunkAddsNoAudioAndIsLogged)
{
    ChooseStation();
    PlayUntilStarted();
    const long long n = ChunkNumber(Frame().m_chunkCursor.current);
    const std::string failing = ChunkPath(n + 1);
    // The failing answer carries real frames, so only its status tells that it is not audio to
    // keep.
    const std::string audio = radiogen::AdtsFrames(samplesites::kChunkSampleRate, 1, 0, 3);
    samplesites::SetRouteOverride(failing, { .status = 404, .contentType = "audio/aac", .body = audio });
    Play(10000);
    EXPECT_EQ(RequestsTo(failing).size(), 1u);
    EXPECT_EQ(RequestsTo(ChunkPath(n + 2)).size(), 0u) << "the chain waits for the next chunk list";
    Play(10000);
    EXPECT_EQ(RequestsTo(failing).size(), 1u) << "not fetched again";
    // The cursor has gone past the failed chunk, which is why it is not asked for a second time.
    EXPECT_GT(ChunkNumber(Frame().m_chunkCursor.current), n + 1) << "the next list goes on";
    std::string bytes;
    ReadDeviceFile(kAacFile, bytes);
    bytes.append(reinterpret_cast<const char*>(Frame().m_chunk.GetData()), Frame().m_chunk.GetSize());
    const std::vector<std::uint32_t> frames = radiogen::FrameNumbers(bytes);
    // Frames are numbered through all chunks, so dividing by the frames per chunk gives the chunk.
    // If a chunk had 40 frames, chunk 5 would hold 200 to 239.
    const auto per = static_cast<std::uint32_t>(samplesites::AirtunerChunkFrames());
    for (std::uint32_t number : frames)
        EXPECT_NE(number / per, static_cast<std::uint32_t>(n + 1)) << number;
    EXPECT_FALSE(Consecutive(frames)) << "the failed chunk's frames are missing";
    const std::string log = DeviceText(kErrorLog);
    EXPECT_NE(log.find(failing), std::string::npos) << log;
    EXPECT_NE(log.find("404"), std::string::npos) << log;
}

TEST_F(PlaybackTest, StreamsThatCannotPlay)
{
    const std::string playlist = "/airtuner/v2/playlist/create/TKR";
    // The entries share one path and differ only in their query, so a single count by path covers
    // them all.
    const auto entry = [&](int mark, const std::string& query) {
        return "<url areafree=\"" + std::to_string(mark) + "\"><playlist_create_url>"
            + s_sites->Http().Url(playlist) + "?" + query + "</playlist_create_url></url>";
    };
    // The last column is how many playlist requests each case may cause. Entries marked 1 are not
    // tried, so none. Answers with status 500 lead on to the next entry, so all three are asked. A
    // playlist that arrives but names no address ends the search, so the second entry is not
    // asked.
    const struct {
        const char* name;
        std::string streams;
        samplesites::RouteOverride playlistChange;
        std::size_t playlistRequests;
    } cases[] = {
        { "only entries for area-free listening", "<urls>" + entry(1, "a") + entry(1, "b") + "</urls>", {},
            0 },
        { "three failing entries", "<urls>" + entry(0, "a") + entry(0, "b") + entry(0, "c") + "</urls>",
            { .status = 500 }, 3 },
        { "a playlist without an address", "<urls>" + entry(0, "a") + entry(0, "b") + "</urls>",
            { .body = "#EXTM3U\n" }, 1 },
    };
    StartInTokyo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The overrides of the case before have no limit on their use and would otherwise still
        // apply.
        samplesites::ClearRouteOverrides();
        samplesites::SetRouteOverride("/airtuner/v2/station/stream_smh_multi/TKR.xml", { .body = c.streams });
        samplesites::SetRouteOverride(playlist, c.playlistChange);
        const std::size_t before = RequestsTo(playlist).size();
        h.ClearTranscript();
        h.Keys("ent");
        WaitIdle();
        EXPECT_EQ(RequestsTo(playlist).size() - before, c.playlistRequests);
        EXPECT_EQ(CountOf(Spoken(), kNoAudio), 1u);
        Play(500);
        // Being back at the station list is also what the next case needs, since its ent key
        // chooses the station there.
        EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
        EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
        EXPECT_EQ(Frame().m_bPlaying, 0);
    }
}

TEST_F(PlaybackTest, ReauthenticationDuringPlayLeavesPlaybackAlone)
{
    ChooseStation();
    PlayUntilStarted();
    const std::size_t auth2 = RequestsTo("/airtuner/v2/api/auth2").size();
    // Parked while a chunk list is fetched, sent once it has ended.
    Frame().StartRequest(CMainFrame::RequestChunkList);
    Frame().m_tickReauth = GetTickCount() - 600000;
    h.Advance(CMainFrame::kRefreshPeriodMs);
    EXPECT_EQ(Frame().m_ring1.Pending(), 1);
    WaitIdle();
    Play(CMainFrame::kRefreshPeriodMs);
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/auth2").size(), auth2 + 1);
    // The next one falls due 600 s on, while the stream plays on.
    h.ClearTranscript();
    Play(590000 / 10); // a tenth of the way on the clock, the rest skipped below
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/auth2").size(), auth2 + 1);
    // 59 s have been played, and moving the mark back by 531 s makes it 590 s. The 9 s that follow
    // stay just under 600 s, and the 2 s after them go past it.
    Frame().m_tickReauth -= 590000 - 590000 / 10;
    Play(9000);
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/auth2").size(), auth2 + 1) << "not before 600 s";
    Play(2000);
    EXPECT_EQ(RequestsTo("/airtuner/v2/api/auth2").size(), auth2 + 2);
    Play(20000);
    EXPECT_EQ(Frame().m_bPlaying, 1);
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupPlaying);
    EXPECT_FALSE(Contains(Spoken(), "停止"));
    // Frames without a gap show that no chunk was lost to the authentication requests.
    EXPECT_TRUE(Consecutive(FileFrames()));
}

TEST_F(PlaybackTest, AtTheFileCapTheAudioWaitsAndIsWrittenWhole)
{
    ChooseStation();
    PlayUntilStarted();
    Play(CMainFrame::kRefreshPeriodMs);
    const std::vector<std::uint32_t> written = FileFrames();
    // Sets the byte count to the cap directly, which spares the test from writing that much audio.
    Frame().m_nAacBytes = CRadioFrame::kMaxAacBytes;
    Play(20000);
    EXPECT_EQ(FileFrames(), written) << "nothing appended at the cap";
    const int pending = Frame().m_nChunks;
    // Ten or more are needed, so that the dry run below starts the player again at once instead of
    // dropping the audio.
    EXPECT_GE(pending, 10);
    Frame().m_pPlayer->hrStop(); // the player reaches the end of the file
    h.ClearTranscript();
    Play(CMainFrame::kRefreshPeriodMs);
    const std::vector<std::uint32_t> frames = FileFrames();
    // The file is started over with all pending chunks and nothing else, and its first frame
    // follows the last one of the old file.
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(pending * samplesites::AirtunerChunkFrames()));
    EXPECT_TRUE(Consecutive(frames));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), written.back() + 1);
    EXPECT_TRUE(Contains(PlayerCalls(h.ConsoleLines()), "media: play"));
}

TEST_F(PlaybackTest, StopReturnsToTheStationList)
{
    ChooseStation();
    PlayUntilStarted();
    h.ClearTranscript();
    h.Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupPlaying) << "the timer stops it";
    Play(CMainFrame::kRefreshPeriodMs);
    const Lines printed = h.ConsoleLines();
    EXPECT_TRUE(samplesites::Has(printed, "media: stop"));
    EXPECT_TRUE(samplesites::Has(printed, "speech: 停止"));
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    EXPECT_EQ(Frame().m_bPlaying, 0);
    // Stopping clears the pending audio, the cursor and the file together, so nothing of this
    // station can get into the next one played.
    EXPECT_EQ(Frame().m_nChunks, 0);
    EXPECT_TRUE(Frame().m_chunkCursor.current.IsEmpty());
    std::string bytes;
    ReadDeviceFile(kAacFile, bytes);
    EXPECT_TRUE(bytes.empty());
}

} // namespace
