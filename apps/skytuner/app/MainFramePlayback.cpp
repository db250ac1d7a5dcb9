// Requests and live playback: the launcher that starts a request or parks it while another
// runs, the 250 ms timer that drives the player and the periodic fetches, and the segment's
// audio taken out of its transport stream.
#include "MainFrame.h"

#include <cstring>
#include <string>

#include "GuideTemplates.h"
#include "HtmlEntities.h"
#include "codepage.h"
#include "ts2es.h"
#include "winfile.h"
#include "wininet.h"

namespace {

constexpr DWORD kCombinedUrlRoom = 1024;

// The segment line against the playlist's address, entities decoded; empty when the two do
// not combine.
CString SegmentUrl(const CString& playlistUrl, const CString& segment)
{
    WCHAR combined[kCombinedUrlRoom] = {};
    DWORD length = kCombinedUrlRoom;
    if (!InternetCombineUrlW(playlistUrl, segment, combined, &length, 0)) return CString();
    return DecodeHtmlEntities(CString(combined));
}

} // namespace

void CMainFrame::StartRequest(int kind)
{
    switch (kind) {
    case RequestConfig:
        m_strRequestUrl = GetBaseUrl(kind);
        break;
    case RequestPlaylist:
        m_strRequestUrl = m_strPlaylistUrl;
        break;
    case RequestSegment:
        m_strRequestUrl = SegmentUrl(m_strPlaylistUrl, m_strNextSegment);
        break;
    case RequestNowOnAir:
        m_strRequestUrl = skytuner::NowOnAirUrl(GetBaseUrl(kind), m_curArea.areakey);
        break;
    case RequestProgramLists:
        m_strRequestUrl = skytuner::ProgramListUrl(GetBaseUrl(kind), m_curArea.areakey, m_chosenTime);
        break;
    default:
        m_nRequestKind = kind; // an idle mark: no download
        return;
    }
    if (StartHttpRequest(m_strRequestUrl, nullptr, nullptr) == kBusy) {
        if (kind == RequestConfig || kind == RequestPlaylist)
            ParkRequest(m_ring1, kind, m_strRequestUrl);
        else if (kind == RequestNowOnAir || kind == RequestProgramLists)
            ParkRequest(m_ring2, kind, m_strRequestUrl);
        return; // a segment is only fetched right after a download, never parked
    }
    const CString status = GetStatusText(kind);
    if (!status.IsEmpty()) Announce(status, -1, -1, TRUE);
    m_nRequestKind = kind;
    UpdateBusyState(); // by the kind now running
}

void CMainFrame::TakeDeferredRequest()
{
    int kind = RequestIdle;
    CString url;
    int ring = 0;
    // The stored address is not used: the launcher builds it again from the present state.
    if (TakeParkedRequest(kind, url, ring)) StartRequest(kind);
}

CString CMainFrame::GetBaseUrl(int kind) const
{
    switch (kind) {
    case RequestConfig:
        return m_strConfigUrl;
    case RequestNowOnAir:
        return m_config.m_strNowUrlTemplate;
    case RequestProgramLists:
        return m_config.m_strListUrlTemplate;
    default:
        return CString();
    }
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id != kTimerId) {
        CRadioFrame::OnTimer(id);
        return;
    }
    if (m_bPlaying) {
        if (m_bStopPlaying)
            StopPlayback();
        else if (!FeedPlayer())
            return;
    }
    if (m_nRequestKind == RequestIdlePlaying || m_nRequestKind == RequestIdle) TakeDeferredRequest();
}

void CMainFrame::StopPlayback()
{
    m_pPlayer->hrStop();
    m_bPlayerStarted = m_bNewStation = 0;
    m_chunk.RemoveAll();
    m_nChunks = 0;
    ResetAacFile();
    m_nAacBytes = 0;
    m_bPlaying = m_bStopPlaying = 0;
    m_strCurSegment.Empty();
    m_strNextSegment.Empty();
    if (m_nKeyGroup == GroupArea) return; // stopped by a new area or configuration: no word
    Announce(u"停止", -1, -1, TRUE);
    m_nScreen = ListStations;
    m_nInputLayer = LayerScreen;
    m_nKeyGroup = GroupStation;
    RefreshScreen();
}

bool CMainFrame::FeedPlayer()
{
    const DWORD now = GetTickCount();
    if (m_nRequestKind == RequestIdlePlaying && now - m_tickPlaylist >= kPlaylistPeriodMs)
        StartRequest(RequestPlaylist);
    if (m_bJustStarted && now - m_tickPlayStart >= kStartGuardMs) m_bJustStarted = 0;
    const bool stopped = !m_bJustStarted && m_pPlayer->boIsStopped();
    if (stopped) {
        if (m_bPlayerStarted) m_pPlayer->hrStop();
        m_bPlayerStarted = 0;
        ResetAacFile();
        m_nAacBytes = 0;
        if (m_nChunks < kSegmentsBeforePlay) {
            if (m_bLoading) return false;
            if (m_nRequestKind != RequestPlaylist && m_nRequestKind != RequestSegment) {
                // The next playlist starts again from its first segment.
                m_strCurSegment.Empty();
                m_strNextSegment.Empty();
                m_chunk.RemoveAll();
                m_nChunks = 0;
                StartRequest(RequestPlaylist);
            }
            Announce(u"読み込み中", -1, -1, FALSE);
            m_bLoading = 1;
            return false;
        }
    }
    if (m_nChunks != 0) {
        if (m_nAacBytes < kMaxAacBytes) {
            const std::size_t count = static_cast<std::size_t>(m_chunk.GetSize());
            AppendAac(m_chunk.GetData(), count, stopped ? TRUE : FALSE);
            m_nAacBytes += count;
            m_chunk.RemoveAll();
            m_nChunks = 0;
        }
        if (stopped && m_pPlayer->hrLoadPlayFile(m_program.aacFile) == 0) {
            m_pPlayer->hrPlay();
            m_bPlayerStarted = 1;
            SetPlayerVolume(m_nVolume);
            m_tickPlayStart = GetTickCount();
            // The status line, also for a station whose first segments came before a tick.
            if (m_bLoading || m_bNewStation) {
                m_bLoading = m_bNewStation = 0;
                RefreshScreen();
            }
            m_bJustStarted = 1;
        }
    }
    if (m_nRequestKind == RequestIdlePlaying && GetTickCount() - m_tickProgramNow >= kNowOnAirPeriodMs)
        StartRequest(RequestNowOnAir);
    return m_nRequestKind == RequestIdlePlaying || m_nRequestKind == RequestIdle;
}

int CMainFrame::ConvertSegmentToAudio()
{
    TakeResponse();
    if (m_replyBytes.empty() || !m_bPlaying) return 0; // nothing plays: the segment is dropped
    if (!ReplaceDeviceFile(kSegmentFile, m_replyBytes, false)) return 0;
    const std::string input = WideToMb(kSegmentFile, CP_ACP);
    const std::string output = WideToMb(kAudioFile, CP_ACP);
    const char* const argv[] = { "ts2es", "-audio", input.c_str(), output.c_str() };
    if (ts2es(4, argv) != kTs2esOk) return 0;
    std::string audio;
    if (!ReadDeviceFile(kAudioFile, audio)) return 0;
    const INT_PTR had = m_chunk.GetSize();
    m_chunk.SetSize(had + static_cast<INT_PTR>(audio.size()));
    if (!audio.empty()) std::memcpy(m_chunk.GetData() + had, audio.data(), audio.size());
    ++m_nChunks;
    return 0;
}
