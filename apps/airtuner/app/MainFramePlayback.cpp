// Playback: the 250 ms timer that feeds the pending audio through the buffer file to the media
// player, re-authenticates and refreshes the chunk list and the programme on air; and the
// replies of the playback chain, the programme tables, the notices and the station feed.
#include <algorithm>

#include "MainFrame.h"
#include "PlaybackReplies.h"
#include "RadioText.h"

namespace {

// The periods of the timer's requests in milliseconds: ten minutes, ten seconds and one minute.
constexpr DWORD kReauthMs = 600000;
constexpr DWORD kChunkListMs = 10000;
constexpr DWORD kProgramNowMs = 60000;
constexpr DWORD kPlayStartGraceMs = 200;
// Chunks that must be waiting before a standing player is started; a running one is fed with
// fewer.
constexpr int kChunksToStart = 10;
constexpr const char16_t* kNoAudio = u"音声データが取得できませんでした";

} // namespace

void CMainFrame::OnRefreshTimer()
{
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to zero: from 0xFFFFFF00 to
    // 0x00000100 it gives 0x200, or 512 ms. The mark is set before the request, so a failure is
    // not followed by a new attempt at the next tick.
    if (now - m_tickReauth >= kReauthMs) {
        m_tickReauth = now;
        m_nChainPurpose = ChainPeriodic;
        StartRequest(IsLoggedIn() ? RequestSessionRefresh : RequestAuth2);
    }
    // While the stream is loading, the tick ends here and parked requests wait for a later one.
    if (m_bPlaying && !PlaybackTick(now)) {
        UpdateBusyState();
        return;
    }
    StartParkedRequest();
    UpdateBusyState();
}

// One tick of a playing stream; false when the tick ends here (loading).
bool CMainFrame::PlaybackTick(DWORD now)
{
    // Other methods only raise m_bStopPlaying; the stream is taken down here, on the next tick
    // that finds m_bPlaying set. The player is stopped before its file is reset.
    if (m_bStopPlaying) {
        StopPlayer();
        m_chunk.RemoveAll();
        m_nChunks = 0;
        ResetAacFile();
        m_nAacBytes = 0;
        m_bPlaying = m_bStopPlaying = 0;
        m_bLoading = m_bJustStarted = m_bStreamStarted = 0;
        ForgetChunks();
        m_strChunkListUrl.Empty();
        m_strChunkList.Empty();
        Announce(u"停止", -1, -1, TRUE);
        m_nInputLayer = LayerScreen;
        Restore(m_returnD);
        return true;
    }
    if (m_nRequestKind == RequestIdlePlaying && now - m_tickChunkList >= kChunkListMs)
        StartRequest(RequestChunkList);
    bool stands = false;
    // The tick that clears m_bJustStarted does not ask the player yet; the one after it does. This
    // gives a fresh start time to get going before a stopped state is taken for the end of the
    // file.
    if (m_bJustStarted) {
        if (now - m_tickPlayStart >= kPlayStartGraceMs) m_bJustStarted = 0;
    } else {
        stands = !m_pPlayer || m_pPlayer->boIsStopped();
    }
    // The player has run out of its file or was not started, so the file begins again from empty.
    // With fewer than ten chunks waiting, loading starts: it is announced once, and later ticks
    // leave at the m_bLoading test until enough have come. A chunk request already under way is
    // left alone together with the chunks collected so far; otherwise the search restarts.
    if (stands) {
        StopPlayer();
        ResetAacFile();
        m_nAacBytes = 0;
        if (m_nChunks < kChunksToStart) {
            if (m_bLoading) return false;
            if (m_nRequestKind != RequestChunkList && m_nRequestKind != RequestChunk) {
                RestartChunkSearch();
                m_chunk.RemoveAll();
                m_nChunks = 0;
                ResetAacFile();
                StartRequest(RequestChunkList);
            }
            Announce(u"読み込み中", -1, -1, FALSE);
            m_bLoading = 1;
            return false;
        }
    }
    // Once the file has reached its limit, new chunks stay in memory until the player has played
    // it out and the block above empties it. The size is tested before the append, so one batch
    // may carry the file past the limit.
    if (m_nChunks > 0 && m_nAacBytes < kMaxAacBytes) {
        const std::size_t size = static_cast<std::size_t>(m_chunk.GetSize());
        AppendAac(m_chunk.GetData(), size, stands ? TRUE : FALSE);
        m_nAacBytes += size;
        m_chunk.RemoveAll();
        m_nChunks = 0;
        // These chunks are written now, so their digests stay marked as taken;
        // RestartChunkSearch() gives back only those still pending.
        m_pendingChunks.clear();
    }
    if (stands && m_pPlayer && m_pPlayer->hrLoadPlayFile(m_program.aacFile) == 0) {
        m_bPlayerLoaded = 1;
        m_pPlayer->hrPlay();
        m_nPlayerLevel = kNoPlayerLevel; // a new file: the level is set again
        SetPlayerLevel(m_nVolume);
        m_tickPlayStart = now;
        m_bJustStarted = 1;
        // The station and its programme are spoken at the stream's first start too, when ten
        // chunks came before the first tick and nothing was loading.
        const bool firstStart = !m_bStreamStarted;
        m_bStreamStarted = 1;
        if (m_bLoading || firstStart) {
            m_bLoading = 0;
            RefreshScreen();
        }
    }
    if (m_nRequestKind == RequestIdlePlaying && now - m_tickProgramNow >= kProgramNowMs)
        StartRequest(RequestProgramNow);
    return true;
}

// Stopping a player that holds no file changes nothing, so it is not asked to.
void CMainFrame::StopPlayer()
{
    if (!m_pPlayer || !m_bPlayerLoaded) return;
    m_pPlayer->hrStop();
    m_bPlayerLoaded = 0;
}

// Compares the converted level, not the volume, so two volumes with the same level cause one call.
// Without a player the level is not recorded, and a later call still sets it.
void CMainFrame::SetPlayerLevel(int volume)
{
    const long level = PlayerVolume(volume);
    if (!m_pPlayer || level == m_nPlayerLevel) return;
    m_pPlayer->hrSetVolume(level);
    m_nPlayerLevel = level;
}

// Forgets the chunks already heard as well, unlike RestartChunkSearch(), so it belongs to the end
// of a stream and not to a pause in loading.
void CMainFrame::ForgetChunks()
{
    m_strPrevChunkUrl.Empty();
    m_chunkCursor = {};
    m_pendingChunks.clear();
}

// The list is searched from its start again. The chunks heard stay taken; the pending ones,
// dropped unwritten, are taken again if the list still names them.
void CMainFrame::RestartChunkSearch()
{
    for (const airtuner::TakenChunks::Digest digest : m_pendingChunks)
        m_chunkCursor.taken.Forget(digest);
    m_pendingChunks.clear();
    m_strPrevChunkUrl.Empty();
    m_chunkCursor.current.Empty();
    m_chunkCursor.resumeAt = -1;
}

// ---- the playback chain ----

void CMainFrame::NoAudio()
{
    Announce(kNoAudio, -1, -1, TRUE);
    m_nKeyGroup = m_returnD.keyGroup;
    m_nScreen = m_returnD.screen;
    m_bStopPlaying = 1;
    RefreshScreen();
}

void CMainFrame::OnStreams(bool succeeded)
{
    m_streams.clear();
    m_nStream = 0;
    if (!succeeded) {
        if (!Retry()) NoAudio();
        return;
    }
    m_streams = airtuner::ParseStreamList(m_strBody, m_curStation.areaFree);
    if (m_streams.empty()) {
        NoAudio();
        return;
    }
    StartRequest(RequestPlaylist);
}

// A failure moves on to the next stream without repeating the same one. With three streams,
// m_nStream goes from 0 to 1 to 2, and the third failure ends in NoAudio().
void CMainFrame::OnPlaylist(bool succeeded)
{
    if (!succeeded) {
        ++m_nStream;
        if (m_nStream < static_cast<int>(m_streams.size()))
            StartRequest(RequestPlaylist);
        else
            NoAudio();
        return;
    }
    // Set before the address is checked, so that after NoAudio() the next tick finds a playing
    // stream and takes it down.
    m_bPlaying = 1;
    m_bStopPlaying = 0;
    const CString address = airtuner::PlaylistAddress(m_strBody);
    if (address.IsEmpty()) {
        NoAudio();
        return;
    }
    m_strChunkListUrl = address;
    m_strCookie.Empty();
    StartRequest(RequestChunkList);
}

// Drives the download: after a list or a chunk has arrived, the next chunk the list offers is
// requested, until NextChunkAddress() finds none. After a failure nothing follows from here; the
// timer asks for the list again, ten seconds after the last list reply at the earliest.
void CMainFrame::OnChunkReply(int kind, bool succeeded)
{
    if (kind == RequestChunkList) m_tickChunkList = GetTickCount();
    if (succeeded) {
        if (kind == RequestChunkList) {
            const CString cookie = radio::GetHeaderValue(m_strResponseHeaders, u"Set-Cookie: ");
            if (!cookie.IsEmpty()) m_strCookie = cookie;
            m_strChunkList = m_strBody;
            m_chunkCursor.resumeAt = -1;
        }
        // Copied before the search, which works on the cursor itself; the previous address is
        // replaced only when there is a next chunk.
        const CString previous = m_chunkCursor.current;
        if (!airtuner::NextChunkAddress(m_strChunkList, m_chunkCursor).IsEmpty()) {
            m_strPrevChunkUrl = previous;
            StartRequest(RequestChunk);
        }
    }
    // Failures of the audio requests do not use up the attempts of the request that comes next.
    m_nCount = 0;
}

// ---- programmes, notices and the station feed ----

void CMainFrame::OnPrograms(int kind, bool succeeded)
{
    m_programDays.clear();
    // A failed request waits for its period too, so that a refusing service is not asked at
    // every tick.
    if (kind == RequestProgramNow) m_tickProgramNow = GetTickCount();
    if (!succeeded) {
        if (!Retry() && kind == RequestProgramDate) {
            Announce(u"番組表が取得できませんでした", -1, -1, TRUE);
            Restore(m_returnA);
        }
    } else {
        m_programDays = airtuner::ParsePrograms(m_strBody);
        const auto playing = std::find_if(
            m_programDays.begin(), m_programDays.end(), [this](const airtuner::StationPrograms& s) {
                // An empty station id matches nothing, so the title stays as it was when no
                // station is chosen.
                return !m_curStation.id.IsEmpty() && s.id == m_curStation.id;
            });
        if (kind == RequestProgramDate) {
            if (m_programDays.empty()) {
                Announce(u"番組表が取得できませんでした", -1, -1, TRUE);
            } else {
                m_nProgDay
                    = playing == m_programDays.end() ? 0 : static_cast<int>(playing - m_programDays.begin());
                GoTo(GroupProgram, ListPrograms);
            }
        } else {
            if (playing != m_programDays.end() && !playing->programs.empty())
                m_strProgTitle = playing->programs.front().title;
        }
    }
    // A new title is shown only on the playing screen, but it is remembered on the others too, so
    // returning there does not announce an old change. The first title redraws the whole screen;
    // later ones send just the station and title.
    if (kind != RequestProgramNow) return;
    if (m_strProgTitle != m_strPrevProgTitle && m_nScreen == ScreenPlaying) {
        if (m_strPrevProgTitle.IsEmpty())
            RefreshScreen();
        else
            PlayBrlDsp(m_curStation.name + u": " + m_strProgTitle, -1, -1);
    }
    m_strPrevProgTitle = m_strProgTitle;
}

void CMainFrame::OnNotices(bool succeeded)
{
    m_notices.clear();
    if (!succeeded) {
        if (!Retry()) Announce(u"お知らせが取得できませんでした", -1, -1, TRUE);
        return;
    }
    m_notices = airtuner::ParseNotices(m_strBody);
    if (m_notices.empty()) {
        Announce(u"お知らせが取得できませんでした", -1, -1, TRUE);
        return;
    }
    // Here() has to be taken before GoTo() changes the screen, or the way back would lead to the
    // notice list itself.
    m_returnA = Here();
    GoTo(GroupNoticeList, ListNotices);
}

void CMainFrame::OnStationFeed(bool succeeded)
{
    // Everything is emptied before the result is looked at, so a failed request leaves no entries
    // of an earlier feed.
    m_strFeedRef.Empty();
    m_songs.clear();
    m_topics.clear();
    m_cms.clear();
    m_banners.clear();
    m_others.clear();
    if (!succeeded) {
        if (!Retry()) Announce(u"放送局情報が取得できませんでした", -1, -1, TRUE);
        return;
    }
    airtuner::StationFeed feed = airtuner::ParseStationFeed(m_strBody);
    m_strFeedRef = feed.id;
    m_songs = std::move(feed.songs);
    m_topics = std::move(feed.topics);
    m_cms = std::move(feed.cms);
    m_banners = std::move(feed.banners);
    m_others = std::move(feed.others);
    // One beacon for each viewed id; m_strFeedRef must already hold the id of the new feed.
    for (const CString& evid : feed.viewed)
        SendBeacon(RequestViewBeacon, m_strFeedRef, evid);
    m_returnA = Here();
    GoTo(GroupFeed, ListSongs);
}
