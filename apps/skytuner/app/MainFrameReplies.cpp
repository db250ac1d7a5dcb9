// The end of every download: the body decoded by its content type, success or failure counted,
// failures retried, reported and logged, and the reply taken by the kind of its request.
#include "MainFrame.h"

#include <algorithm>
#include <array>

#include "BodyDecoding.h"
#include "GuideReplies.h"
#include "Playlist.h"
#include "ProgramFilePath.h"
#include "RadioText.h"
#include "codepage.h"
#include "winfile.h"

namespace {

// Only the start is compared, so a type followed by parameters such as a charset still matches.
bool StartsWithAny(const CString& text, std::initializer_list<const char16_t*> prefixes)
{
    return std::any_of(
        prefixes.begin(), prefixes.end(), [&](const char16_t* prefix) { return text.Find(prefix) == 0; });
}

// Lower case, because the comparisons with the type are case-sensitive.
CString LowerContentType(CHttpSession& session)
{
    CString type = session.GetContentType();
    type.MakeLower();
    return type;
}

} // namespace

// Everything that reads the session comes before EndSession; the handlers below it work from the
// members filled by then. A handler sets its flag when it has started a follow-up download, and
// otherwise the idle mark is set here.
LRESULT CMainFrame::OnWinInetEndThread(WPARAM, LPARAM)
{
    if (!m_pSession) return 0; // cancelled on close
    m_pSession->WaitForThread();
    m_strResponseHeaders.Empty();
    m_strBody.Empty();
    // Counted before the outcome is known, so a failure already has its number: for a
    // configuration request, 1 and 2 are retried and 3 is reported.
    ++m_nCount;
    bool isSegment = false;
    // -1 means that no body was decoded. Such a reply fails without a log record, while a decoded
    // body with a failing reply is logged.
    int decoded = -1;
    if (m_pSession->IsCancelled())
        decoded = -1; // fails without a word
    else if (m_pSession->GetError()->stage == 0)
        decoded = DecodeResponse(isSegment);
    else
        AnnounceFailure();
    // A segment counts as received even when no audio could be taken from it, because
    // ConvertSegmentToAudio returns 0 on every path. The chain then goes on to the next segment.
    const bool succeeded = decoded == 0 && (ReplySucceeded(*m_pSession) || isSegment);
    EndSession();
    if (succeeded)
        m_nCount = 0;
    else if (decoded == 0)
        LogFailedReply();

    bool followed = false; // a retry or the next segment runs in place of the idle mark
    switch (m_nRequestKind) {
    case RequestConfig:
        OnConfigReply(succeeded, followed);
        break;
    case RequestPlaylist:
        m_tickPlaylist = GetTickCount();
        OnSegmentReply(succeeded, followed);
        break;
    case RequestSegment:
        OnSegmentReply(succeeded, followed);
        break;
    case RequestNowOnAir:
        OnNowOnAirReply(succeeded);
        break;
    case RequestProgramLists:
        OnProgramListsReply(succeeded, followed);
        break;
    default:
        break;
    }
    if (!followed) StartRequest(m_bPlaying ? RequestIdlePlaying : RequestIdle);
    // After a retry or a chained segment the kind is not idle, so a parked request waits for a
    // later reply or tick.
    if (m_nRequestKind == RequestIdlePlaying || m_nRequestKind == RequestIdle) TakeDeferredRequest();
    UpdateBusyState();
    return 0;
}

// The raw bytes are kept beside the decoded text because the configuration is parsed and saved
// from them and a segment is converted from them.
void CMainFrame::TakeResponse()
{
    CByteArray bytes;
    m_pSession->GetData(bytes);
    m_replyBytes.assign(
        reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::size_t>(bytes.GetSize()));
    m_strFinalUrl = m_pSession->GetUrl();
    m_strRequestUrl = m_strFinalUrl;
    m_strResponseHeaders = m_pSession->GetResponseHeaders();
}

int CMainFrame::DecodeResponse(bool& isSegment)
{
    const CString type = LowerContentType(*m_pSession);
    // The conversion calls TakeResponse itself, so this path leaves before the call below. A
    // transport stream that answers another kind of request does not count as a segment.
    if (type.Find(u"video/mp2t") == 0) {
        isSegment = m_nRequestKind == RequestSegment;
        return ConvertSegmentToAudio();
    }
    TakeResponse();
    const CString contentType = m_pSession->GetContentType();
    if (StartsWithAny(type, { u"application/json", u"text/json" }))
        return skytuner::DecodeJsonBody(
            m_replyBytes, contentType, m_pSession->GetContentEncoding(), m_strBody, m_strCharset);
    // XML, plain text, the playlist and every other type.
    return skytuner::DecodeTextBody(m_replyBytes, contentType, m_strBody, m_strCharset);
}

// Playlist, segment and now-on-air replies set the count back to 0 each time, so their failures
// stay below the limit and are silent. The configuration and the programme lists can reach it.
void CMainFrame::AnnounceFailure()
{
    const CString error = GetHttpErrorText();
    if (m_nCount < kReportedFailure) return;
    Announce(error, -1, -1, TRUE);
    if (m_pSession->GetError()->stage == 2) return;
    const CString type = LowerContentType(*m_pSession);
    // Without a content type the connection is blamed; a type outside the list is told as a failed
    // download. The listed types add nothing to the error text already said.
    if (type.IsEmpty())
        Announce(u"ネットワークに接続できません", -1, -1, TRUE);
    else if (!StartsWithAny(type,
                 { u"text/html", u"text/x-server-parsed-html", u"application/json", u"text/json",
                     u"application/xml", u"text/xml" }))
        Announce(u"ダウンロード失敗", -1, -1, TRUE);
}

// Credentials in the address are masked before it is written. The count is padded to two digits,
// so a first failure is logged as 01.
void CMainFrame::LogFailedReply()
{
    CString record;
    record.Format(u"URL:%s\r\nERR:%02d:%s\r\n----------\r\n",
        radio::MaskCredentials(m_strSessionUrl).GetString(), m_nCount, u"");
    AppendDeviceFile(m_program.errorLog, WideToMb(record.str(), CP_ACP));
}

// Both final outcomes end on the area list with playback stopped; only a retry leaves the screen
// as it is.
void CMainFrame::OnConfigReply(bool succeeded, bool& retried)
{
    if (!succeeded && m_nCount < kReportedFailure) {
        RetryLastRequest();
        retried = true;
        return;
    }
    // A reply without an area leaves the areas and templates in use.
    if (succeeded && m_config.ParseConfigReply(m_replyBytes, m_strBody) == skytuner::kConfigParsed
        && !m_config.m_areas.empty()) {
        // The copy is the reply just parsed, put in place whole or not at all.
        ReplaceDeviceFile(GetProgramFilePath(skytuner::kSavedConfigName).str(), m_replyBytes);
        Announce(u"チャンネル情報を更新しました", -1, -1, TRUE);
    } else {
        Announce(u"チャンネル情報が取得できませんでした", -1, -1, TRUE);
    }
    m_nScreen = ListAreas;
    // The area group has to be set before the next tick, because StopPlayback then returns without
    // a word and without moving to the stations.
    m_nKeyGroup = GroupArea;
    RefreshScreen();
    // The timer looks at this flag only while a station plays, and choosing a station clears it.
    m_bStopPlaying = 1;
}

// One playlist reply sets off a chain: each segment reply starts the next segment until the
// playlist has no further one. Then the idle mark returns and the timer fetches the playlist
// again.
void CMainFrame::OnSegmentReply(bool succeeded, bool& chained)
{
    m_nCount = 0; // a playlist or segment is fetched again by the timer, never retried
    // m_strNextSegment stays on the segment that failed, so the search after the next playlist
    // goes on from there.
    if (!succeeded) return;
    if (m_nRequestKind == RequestPlaylist)
        m_strPlaylist = m_strBody;
    else
        m_strCurSegment = m_strNextSegment;
    CString next;
    if (!skytuner::FindNextSegment(m_strPlaylist, m_strNextSegment, next)) return;
    m_strNextSegment = next;
    StartRequest(RequestSegment);
    chained = true;
}

// A failed reply keeps the old title. The time is noted either way, so the next attempt also waits
// the full period.
void CMainFrame::OnNowOnAirReply(bool succeeded)
{
    if (succeeded) {
        const std::array<CString, skytuner::kStationCount> titles
            = skytuner::ReadProgramTitles(WideToMb(m_strBody.str(), CP_UTF8));
        // The chosen row is also the index of the title, which ties the order of m_stations to
        // that of the titles.
        const int station = m_selStation.nIndex;
        m_strProgTitle = station >= 0 && station < skytuner::kStationCount ? titles[station] : CString();
    }
    m_tickProgramNow = GetTickCount();
    m_nCount = 0;
    if (m_strProgTitle == m_strLastTitle) return;
    // On another item the title is only stored; the status line shows it when it is next drawn.
    if (m_nScreen == ItemStatus) {
        if (m_strLastTitle.IsEmpty())
            RefreshScreen(); // the first title is spoken
        else
            PlayBrlDsp(m_strShownStation + u": " + m_strProgTitle, -1, -1); // a new one only shown
    }
    m_strLastTitle = m_strProgTitle;
}

void CMainFrame::OnProgramListsReply(bool succeeded, bool& retried)
{
    // Cleared before the outcome is looked at, so lists of an earlier day do not survive a
    // failure.
    m_programLists.clear();
    if (!succeeded && m_nCount < kReportedFailure) {
        RetryLastRequest();
        retried = true;
        return;
    }
    if (!succeeded) {
        Announce(u"番組表が取得できませんでした", -1, -1, TRUE);
        // After the third failure the user returns to the screen the date was opened from, at full
        // volume.
        LeaveDateScreen();
        return;
    }
    for (skytuner::StationPrograms& list : skytuner::ReadProgramLists(WideToMb(m_strBody.str(), CP_UTF8))) {
        // A list of a station the area does not have is left out.
        if (list.station >= static_cast<int>(m_stations.size())) continue;
        m_programLists.push_back({ m_stations[list.station].text, CString(), std::move(list.programs) });
    }
    if (m_programLists.empty()) {
        Announce(u"番組表が取得できませんでした", -1, -1, TRUE); // the date screen stays
        return;
    }
    // Keeps the page within the lists received, which can be fewer than the stations.
    m_nProgList = std::min(m_nProgList, static_cast<int>(m_programLists.size()) - 1);
    m_nKeyGroup = GroupProgramLists;
    m_nScreen = ListPrograms;
    RefreshScreen();
}
