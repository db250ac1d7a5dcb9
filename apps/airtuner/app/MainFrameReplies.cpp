// The end of every request: the common part (result, reply, error log, failure count), the
// branch of the request kind, and the tail that starts what is parked. The start-up chain, the
// area decision, the station lists and the member replies.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "AreaTables.h"
#include "MainFrame.h"
#include "RadioText.h"
#include "ServiceText.h"
#include "TivWinApp.h"
#include "codepage.h"
#include "winfile.h"

namespace {

// Compares prefixes, so that a type with parameters such as "text/html; charset=utf-8" still
// matches. The prefixes are lower case; ReadReply() lowers the type first.
bool StartsWithAny(const CString& type, std::initializer_list<const char16_t*> prefixes)
{
    for (const char16_t* prefix : prefixes)
        if (type.str().starts_with(prefix)) return true;
    return false;
}

constexpr std::initializer_list<const char16_t*> kTextTypes
    = { u"text/html", u"text/x-server-parsed-html", u"application/xml", u"text/xml" };

// A header's number, 0 when it is absent or no number.
int HeaderNumber(const CString& headers, const char16_t* name)
{
    const long value = WideStrToLong(radio::GetHeaderValue(headers, name).GetString());
    // Clamped before the cast, since long can be wider than int.
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<int>(value));
}

constexpr const char16_t* kErrorLog = u"\\flashdisk\\program\\AirtunerErrLog.txt";

// The error log for appending; emptied first once it has grown to its limit.
FILE* OpenErrorLog()
{
    FILE* file = DeviceFopen(std::u16string_view(kErrorLog), "ab");
    // In append mode the position right after opening is not certain to be the end, so it is moved
    // there before ftell() gives the size. If the size can't be found, the log is simply appended
    // to.
    if (!file || std::fseek(file, 0, SEEK_END) != 0) return file;
    const long size = std::ftell(file);
    // Tested before writing, so the last record may carry the file past the limit; the next
    // opening then starts it afresh.
    if (size < 0 || static_cast<std::size_t>(size) < CMainFrame::kMaxErrorLogBytes) return file;
    std::fclose(file);
    return DeviceFopen(std::u16string_view(kErrorLog), "wb");
}

// Both parts of a record pass through here, so addresses, headers and bodies are masked before
// they reach the file.
void AppendLog(FILE* file, const CString& text)
{
    const std::string bytes = WideToMb(radio::MaskCredentials(text).str(), CP_ACP);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
}

constexpr unsigned kMsPerSecond = 1000;
// The longest wait whose milliseconds still fit in 31 bits: 2147483 seconds, or 2147483000 ms.
constexpr unsigned kLongestWaitSeconds = 0x7FFFFFFF / kMsPerSecond;

} // namespace

LRESULT CMainFrame::OnInetEndThread(WPARAM, LPARAM)
{
    // An end that comes after a close has already taken the session away.
    if (!m_pSession) return 0;
    // The thread must have finished before its results are read. The count goes up before
    // ReadReply(), because both that and Retry() compare it with kGiveUpCount. With a limit of 3,
    // the first two failures would be resent without a message and the third announced and given
    // up.
    m_pSession->WaitForThread();
    m_strResponseHeaders.Empty();
    m_strBody.Empty();
    ++m_nCount;
    bool chunk = false;
    CString errorText;
    ReadReply(chunk, errorText);
    // ReadReply() sets chunk only for audio with a 2xx status, which is enough on its own. The
    // other replies must be uncancelled, free of a transport error and accepted by
    // ReplySucceeded(). This has to be worked out while the session still exists.
    const bool succeeded = chunk
        || (!m_pSession->IsCancelled() && m_pSession->GetError()->stage == 0 && ReplySucceeded(*m_pSession));
    // The session ends before the branch runs, because FinishReply() takes a session that exists
    // afterwards as a request the branch has started. The log is written before the branch too,
    // while the address and body are still those of this reply.
    EndSession();
    if (succeeded)
        m_nCount = 0;
    else
        WriteErrorLog(errorText);
    OnReplyOf(m_nRequestKind, succeeded);
    FinishReply();
    return 0;
}

// Fills the header and body members, or adds the audio. A cancelled request leaves them empty.
// Transport errors are announced only at the last attempt, so that a passing fault stays silent.
void CMainFrame::ReadReply(bool& chunk, CString& errorText)
{
    if (m_pSession->IsCancelled()) return;
    const HttpError error = *m_pSession->GetError();
    CString type = m_pSession->GetContentType();
    type.MakeLower();
    if (error.stage != 0) {
        errorText = GetHttpErrorText();
        if (m_nCount < kGiveUpCount) return;
        if (!errorText.IsEmpty()) Announce(errorText, -1, -1, TRUE);
        // At stage 2 the error text is all that is said; at other stages the content type decides
        // on a further message.
        if (error.stage == 2) return;
        if (type.IsEmpty())
            Announce(u"ネットワークに接続できません", -1, -1, TRUE);
        else if (!StartsWithAny(type, kTextTypes))
            Announce(u"ダウンロード失敗", -1, -1, TRUE);
        return;
    }
    // XML is tested first, so that an XML reply to a chunk request is read as text and not added
    // to the audio.
    if (StartsWithAny(type, { u"application/xml", u"text/xml" })) {
        ReadTextBody();
    } else if (m_nRequestKind == RequestChunk && !type.str().starts_with(u"text/plain")) {
        // Audio counts only with a 2xx status; an error page in an audio type adds nothing.
        const DWORD status = m_pSession->GetStatusCode();
        if (status >= 200 && status < 300) {
            ReadAudioChunk();
            chunk = true;
        } else {
            // The headers are kept for the error log; the body stays empty.
            m_strResponseHeaders = m_pSession->GetResponseHeaders();
        }
    } else {
        ReadTextBody();
    }
}

void CMainFrame::WriteErrorLog(const CString& errorText)
{
    FILE* file = OpenErrorLog();
    // A log that can't be opened is passed over, and the reply is handled as usual.
    if (!file) return;
    CString record;
    record.Format(u"=====S=====\r\nURL:%s\r\n", m_strRequestLog);
    AppendLog(file, record);
    record.Format(u"=====R=====\r\nURL:%s\r\nERR:%02d:%s\r\n----------\r\nHeader:\r\n%s\r\n----------"
                  u"\r\nBody:\r\n%s\r\n"
                  u"----------\r\n",
        m_strSessionUrl, m_nCount, errorText, m_strResponseHeaders, m_strBody);
    AppendLog(file, record);
    std::fclose(file);
}

// True means the request has been sent again and the caller must leave the rest to the next reply.
// False means the attempts are used up and the caller has to announce the failure or close.
bool CMainFrame::Retry()
{
    if (m_nCount >= kGiveUpCount) return false;
    ResendRequest();
    return true;
}

// Used for failures the program can't go on from. This is not limited to the start: OnAuth2() also
// comes here when a periodic authentication fails for good.
void CMainFrame::GiveUpAndClose(const CString& text)
{
    Announce(text, -1, -1, TRUE);
    PostClose();
}

// The kind is passed by value, so it remains that of the finished request even after a branch has
// started another.
void CMainFrame::OnReplyOf(int kind, bool succeeded)
{
    switch (kind) {
    case RequestExclusions:
        OnExclusions(succeeded);
        break;
    case RequestAppInfo:
        OnAppInfo(succeeded);
        break;
    case RequestAuth1:
        OnAuth1(succeeded);
        break;
    case RequestAuth2:
        OnAuth2(succeeded);
        break;
    case RequestHomeStations:
    case RequestListenStations:
        OnStationList(kind, succeeded);
        break;
    case RequestLogin:
    case RequestSessionRefresh:
        OnMember(kind, succeeded);
        break;
    case RequestLogout:
        OnLogout(succeeded);
        break;
    case RequestStreams:
        OnStreams(succeeded);
        break;
    case RequestPlaylist:
        OnPlaylist(succeeded);
        break;
    case RequestChunkList:
    case RequestChunk:
        OnChunkReply(kind, succeeded);
        break;
    case RequestProgramNow:
    case RequestProgramDate:
        OnPrograms(kind, succeeded);
        break;
    case RequestNotices:
        OnNotices(succeeded);
        break;
    case RequestStationFeed:
        OnStationFeed(succeeded);
        break;
    default: // the beacons end in the tail
        break;
    }
}

// Unless the branch started a request (or waits to), the idle mark; then a parked request.
void CMainFrame::FinishReply()
{
    // During the authentication wait no session exists, but the chain is not over. Leaving out the
    // idle mark keeps StartParkedRequest() from sending anything before the timer continues the
    // chain.
    if (!m_pSession && !m_bAuthWaiting) StartRequest(IdleKind());
    StartParkedRequest();
    UpdateBusyState();
}

// While nothing runs, the next parked request; a beacon's address comes with it.
void CMainFrame::StartParkedRequest()
{
    if (m_nRequestKind != RequestIdlePlaying && m_nRequestKind != RequestIdle) return;
    int kind = 0;
    int ring = 0;
    CString url;
    // Takes one request per call; the others follow at the end of a reply or on a timer tick.
    if (!TakeParkedRequest(kind, url, ring)) return;
    if (ring == 3) m_strBeaconUrl = url;
    StartRequest(kind);
}

// For the exclusion, member and error message parsers, which are given UTF-8; the others shown
// here read m_strBody directly.
std::string CMainFrame::BodyUtf8() const
{
    return WideToMb(m_strBody.str(), CP_UTF8);
}

// ---- the start-up chain ----

void CMainFrame::OnExclusions(bool succeeded)
{
    m_exclusions.clear();
    if (!succeeded) {
        if (!Retry()) GiveUpAndClose(u"初期データが取得できませんでした");
        return;
    }
    // A reply that arrived but can't be parsed is not requested again: Retry() is for requests
    // that failed.
    if (airtuner::ParseExclusions(BodyUtf8(), m_exclusions))
        StartRequest(RequestAppInfo);
    else
        GiveUpAndClose(u"初期データが取得できませんでした");
}

void CMainFrame::OnAppInfo(bool succeeded)
{
    if (!succeeded) {
        if (!Retry()) GiveUpAndClose(u"アプリケーション情報が取得できませんでした");
        return;
    }
    m_strAppInfo = m_strBody;
    StartRequest(RequestAuth1);
}

void CMainFrame::OnAuth1(bool succeeded)
{
    if (!succeeded) {
        if (!Retry()) GiveUpAndClose(u"アプリケーションキー認証エラー");
        return;
    }
    m_strAppType = radio::GetHeaderValue(m_strResponseHeaders, u"X-Airtuner-AppType: ");
    m_strAuthToken = radio::GetHeaderValue(m_strResponseHeaders, u"X-AIRTUNER-AUTHTOKEN: ");
    // An absent header gives 0, which for the wait means going on at once.
    m_nAuthWait = HeaderNumber(m_strResponseHeaders, u"X-Airtuner-AuthWait: ");
    m_nKeyLength = HeaderNumber(m_strResponseHeaders, u"X-Airtuner-KeyLength: ");
    m_nKeyOffset = HeaderNumber(m_strResponseHeaders, u"X-Airtuner-KeyOffset: ");
    m_strPartialKey = ReadPartialKey(m_nKeyOffset, m_nKeyLength);
    if (m_strPartialKey.IsEmpty()) {
        GiveUpAndClose(u"アプリケーションキーが取得できませんでした");
        return;
    }
    // The wait runs on a timer, so that the close keys still work; a negative one is none.
    if (m_nAuthWait > 0) {
        m_bAuthWaiting = 1;
        // The value is positive here, so the cast keeps it. A wait of 5 becomes 5000 ms; 3000000
        // is cut to 2147483 seconds, which keeps the product from overflowing.
        const unsigned seconds = std::min(static_cast<unsigned>(m_nAuthWait), kLongestWaitSeconds);
        SetTimer(kAuthWaitTimer, seconds * kMsPerSecond);
        return;
    }
    ContinueAfterAuthWait();
}

// Reached directly or after the wait. With saved credentials the login screen is set up first: a
// failed login ends in RefreshScreen() and stays on it, while a successful one restores m_returnC,
// the station list. Without them the area is authenticated straight away.
void CMainFrame::ContinueAfterAuthWait()
{
    m_nChainPurpose = ChainStartUp;
    if (!m_strSavedUser.IsEmpty() && !m_strSavedPass.IsEmpty()) {
        m_nKeyGroup = GroupLogin;
        m_nScreen = ScreenUserId;
        m_returnC = { GroupStation, ListStations };
        StartRequest(RequestLogin);
    } else {
        StartRequest(RequestAuth2);
    }
}

// ---- the area ----

void CMainFrame::OnAuth2(bool succeeded)
{
    if (!succeeded) {
        if (!Retry()) GiveUpAndClose(u"エリア認証エラー");
        return;
    }
    // Counts the ten minutes from this success, whichever chain asked for it. The old token stays
    // in use when the reply brings no new one.
    m_tickReauth = GetTickCount();
    const CString token = radio::GetHeaderValue(m_strResponseHeaders, u"X-AIRTUNER-AUTHTOKEN: ");
    if (!token.IsEmpty()) m_strAuthToken = token;
    const airtuner::AreaReply reply = airtuner::ParseAreaReply(m_strBody);
    m_areas = reply.areas;
    if (m_areas.empty()) {
        GiveUpAndClose(reply.outOfArea ? u"エリアが取得できませんでした" : u"配信エリア外です");
        return;
    }
    bool choose = false;
    DecideArea(m_areas, choose);
    // Several areas and no home area yet: the user has to pick one, so the chain stops here. The
    // timer is started all the same, since its tick carries out the stop.
    if (choose) {
        m_bStopPlaying = 1;
        GoTo(GroupArea, ListAreas);
        StartRefreshTimer();
        return;
    }
    // Listening to another area takes a member with the area-free right; without it, or with no
    // area chosen, the home area is used.
    if (m_listenArea.areaNumber == 0 || m_member.areaFree == 0) m_listenArea = m_homeArea;
    FollowStationList();
    StartRefreshTimer();
}

// The list must not be empty. A single area is adopted, and announced only if it is new. Among
// several, a home area still in the list is kept silently; otherwise the first is taken. With home
// area 13 and a reply of 12 and 14, the home area becomes 12. The user is asked only when there
// was no home area.
void CMainFrame::DecideArea(const std::vector<airtuner::AreaInfo>& areas, bool& choose)
{
    if (areas.size() == 1) {
        const airtuner::AreaInfo& area = areas.front();
        if (m_homeArea.areaNumber == 0) {
            m_homeArea = area;
            Announce(u"エリア：" + area.name, -1, -1, TRUE);
        } else if (m_homeArea.areaNumber != area.areaNumber) {
            m_homeArea = area;
            Announce(u"エリアが" + area.name + u"に変更されました", -1, -1, TRUE);
        }
        return;
    }
    if (m_homeArea.areaNumber == 0) {
        choose = true;
        return;
    }
    for (const airtuner::AreaInfo& area : areas)
        if (area.areaNumber == m_homeArea.areaNumber) return;
    m_homeArea = areas.front();
    Announce(u"エリアが" + m_homeArea.name + u"に変更されました", -1, -1, TRUE);
}

void CMainFrame::StartRefreshTimer()
{
    // Each successful authentication comes here, so a timer already running is left as it is.
    if (m_bTimerOn) return;
    SetTimer(kRefreshTimer, kRefreshPeriodMs);
    m_bTimerOn = 1;
}

// After the area or a station list: fetch what is missing, else list the stations and go on
// as the chain's purpose says.
void CMainFrame::FollowStationList()
{
    // Numbers outside 1 to kAreaSlots - 1 have no slot and count as not missing, which avoids an
    // index out of range and a request whose reply could not be stored.
    const auto missing = [this](const airtuner::AreaInfo& area) {
        return area.areaNumber > 0 && area.areaNumber < airtuner::kAreaSlots
            && m_stationsByArea[area.areaNumber].empty();
    };
    // One list is fetched at a time. OnStationList() stores it and calls this method again, until
    // both are held. When home and listening area are the same, one request serves both.
    if (missing(m_homeArea)) {
        StartRequest(RequestHomeStations);
        return;
    }
    if (missing(m_listenArea)) {
        StartRequest(RequestListenStations);
        return;
    }
    BuildStationList();
    // A station still in the list keeps playing, and its streams are requested anew; one that has
    // gone from the list is stopped. A periodic chain changes no screen in the switch below, so it
    // passes unnoticed.
    if (m_bPlaying && !m_bStopPlaying) {
        m_selStation.nIndex = 0;
        const auto playing = std::find_if(m_stationList.begin(), m_stationList.end(),
            [this](const StationInfo& s) { return s.id == m_curStation.id; });
        if (playing == m_stationList.end()) {
            m_bStopPlaying = 1;
            GoTo(GroupStation, ListStations);
            return;
        }
        m_selStation.nIndex = static_cast<int>(playing - m_stationList.begin());
        StartRequest(RequestStreams);
    }
    switch (m_nChainPurpose) {
    case ChainStartUp:
    case ChainAreaUpdate:
    case ChainAreaFree:
        m_bStopPlaying = 1;
        GoTo(GroupStation, ListStations);
        break;
    case ChainLoggedIn:
        Restore(m_returnC);
        break;
    case ChainLoginFailed:
    case ChainLoggedOut:
        RefreshScreen();
        break;
    default:
        break;
    }
}

void CMainFrame::OnStationList(int kind, bool succeeded)
{
    const airtuner::AreaInfo target = kind == RequestHomeStations ? m_homeArea : m_listenArea;
    const bool held = target.areaNumber > 0 && target.areaNumber < airtuner::kAreaSlots;
    if (!succeeded) {
        if (Retry()) return;
        Announce(u"放送局が取得できませんでした", -1, -1, TRUE);
        m_bStopPlaying = 1;
        GoTo(GroupStation, ListStations);
        return;
    }
    std::vector<StationInfo> stations = airtuner::ParseStationList(m_strBody);
    // Storing an empty list leaves the slot missing. FollowStationList() is therefore called only
    // for a list with stations; otherwise it would request the same list without end.
    if (held) m_stationsByArea[target.areaNumber] = stations;
    if (held && !stations.empty()) {
        FollowStationList();
        return;
    }
    Announce(u"放送局が取得できませんでした", -1, -1, TRUE);
    m_stationList.clear();
    m_bStopPlaying = 1;
    GoTo(GroupStation, ListStations);
}

// ---- member replies ----

void CMainFrame::OnMember(int kind, bool succeeded)
{
    if (!succeeded) {
        const CString message = airtuner::ErrorMessage(BodyUtf8());
        if (!message.IsEmpty()) Announce(message, -1, -1, TRUE);
        m_member.Clear();
        if (kind == RequestLogin) {
            Announce(u"ログインできませんでした", -1, -1, TRUE);
            m_nChainPurpose = ChainLoginFailed;
        } else {
            Announce(u"ログイン状態が継続できませんでした", -1, -1, TRUE);
            m_nChainPurpose = ChainPeriodic;
        }
        StartRequest(RequestAuth2);
        return;
    }
    const airtuner::MemberInfo member = airtuner::ParseMember(BodyUtf8());
    if (kind == RequestLogin) {
        // A reply without a session counts as a failed login, even though the request itself
        // succeeded.
        if (!member.session.IsEmpty()) {
            Announce(u"ログインしました", -1, -1, TRUE);
            if (member.areaFree == 0) Announce(u"エリアフリー機能は使用できません", -1, -1, TRUE);
            m_nChainPurpose = ChainLoggedIn;
        } else {
            Announce(u"ログインできませんでした", -1, -1, TRUE);
            m_nChainPurpose = ChainLoginFailed;
        }
    } else {
        if (!member.session.IsEmpty()) {
            // Compares the old rights with the new ones, so m_member must not be replaced before
            // this point.
            if (m_member.areaFree == 1 && member.areaFree == 0)
                Announce(u"エリアフリー機能が無効になりました", -1, -1, TRUE);
            if (m_member.areaFree == 0 && member.areaFree == 1)
                Announce(u"エリアフリー機能が有効になりました", -1, -1, TRUE);
        } else {
            m_member.Clear();
            Announce(u"ログイン状態が継続できませんでした", -1, -1, TRUE);
        }
        m_nChainPurpose = ChainPeriodic;
    }
    m_member = member;
    StartRequest(RequestAuth2);
}

void CMainFrame::OnLogout(bool succeeded)
{
    if (!succeeded) {
        // When the attempts are used up, m_member is left as it was and the user remains logged
        // in.
        if (Retry()) return;
        Announce(u"ログアウトできませんでした", -1, -1, TRUE);
        RefreshScreen();
        return;
    }
    m_member.Clear();
    Announce(u"ログアウトしました", -1, -1, TRUE);
    // The area is authenticated again without the member; FollowStationList() then redraws the
    // screen for this purpose.
    m_nChainPurpose = ChainLoggedOut;
    StartRequest(RequestAuth2);
}
