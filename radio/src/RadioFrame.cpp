/*
 * Drives a player's controls, its one download session, the AAC file and the date lists.
 * StartHttpRequest opens the session and remembers the request for ResendRequest; requests that
 * have to wait go on one of three rings and come back through TakeParkedRequest. The session is
 * given this window and three registered messages to report with, and EndSession must release it
 * before another can start. OpenControls has to run before the screen methods, which use the
 * control pointers unchecked. The date lists count their rows from m_nYearNow, so ChooseNow sets
 * the year before the selections.
 */
#include "RadioFrame.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <string>

#include "DownloadFileName.h"
#include "EditSetUp.h"
#include "JapaneseTextInput.h"
#include "MainFrameWindow.h"
#include "RadioHttp.h"
#include "RadioText.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "codepage.h"
#include "tivclock.h"
#include "tivshellmsg.h"
#include "winfile.h"

namespace {

constexpr int kPasswordMask = 8;
constexpr int kAsciiControl = 6;
constexpr int kTextControl = 4;
constexpr int kNumberListMask = 3;
constexpr int kFileDialogMaxPath = 600;
constexpr const char16_t* kPromptModule = u"\\windows\\tivwrdJpn.lng";
constexpr const char16_t* kSaveDialog = u"1115";
constexpr const char16_t* kNewFileName = u"新規ファイル.txt";
// The device's media player hung unless something was written just before it was made.
constexpr const char16_t* kWorkFileLine
    = u"メディアプレーヤー作成直前に何か書かないとなぜかハングするので対症療法的に書き出します\n";

} // namespace

// These stay 0 until the first frame is constructed, and all frames share them.
UINT CRadioFrame::s_endThreadMessage = 0;
UINT CRadioFrame::s_recvProgressMessage = 0;
UINT CRadioFrame::s_fileNameMessage = 0;

BEGIN_MESSAGE_MAP(CRadioFrame, CTivFrameWnd)
ON_WM_COPYDATA()
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOptions)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnPositionAtReadStop)
ON_REGISTERED_MESSAGE(CRadioFrame::s_recvProgressMessage, OnWinInetRecvProgress)
ON_REGISTERED_MESSAGE(CRadioFrame::s_fileNameMessage, OnWinInetFileName)
END_MESSAGE_MAP()

CRadioFrame::CRadioFrame(const RadioProgram& program)
    : m_program(program)
    , m_nRequestKind(program.idleKind)
    , m_ring1(program.idleKind)
    , m_ring2(program.idleKind)
    , m_ring3(program.idleKind)
{
    // Registered here rather than at static initialisation, which may come before the platform's.
    s_endThreadMessage = RegisterWindowMessageW(kWinInetEndThread);
    s_recvProgressMessage = RegisterWindowMessageW(kWinInetRecvProgress);
    s_fileNameMessage = RegisterWindowMessageW(kWinInetFileName);
}

CRadioFrame::~CRadioFrame()
{
    // The worker has to be finished before the controls go, so the session comes first. The player
    // is released before the file it plays is closed.
    CancelSession();
    m_pMenu.reset();
    m_pFileDialog.reset();
    m_pEdit.reset();
    m_pEdit2.reset();
    m_pButton.reset();
    m_pList.reset();
    m_pPrompt.reset();
    m_pPlayer.reset();
    CloseAacFile();
}

// ---- controls and output ----

void CRadioFrame::CreateControls()
{
    CreateControlOnce(m_pMenu, this);
    // The dialog gets no parent here; SelectFile names this frame as its main window before each
    // use.
    CreateControlOnce(m_pFileDialog, nullptr);
    CreateControlOnce(m_pEdit, this);
    CreateControlOnce(m_pEdit2, this);
    CreateControlOnce(m_pButton, this);
    CreateControlOnce(m_pList, this);
    CreateControlOnce(m_pPrompt, this);
}

// Needs CreateControls to have run, as the pointers are used unchecked. The button and the list
// take the same two windows through differently named setters, hence the second loop.
void CRadioFrame::AttachControls()
{
    using Controls = std::initializer_list<CTivCtrlBase*>;
    for (CTivCtrlBase* control : Controls { m_pMenu.get(), m_pEdit.get(), m_pEdit2.get() }) {
        control->SetLocalWnd(m_hWnd);
        control->SetTaskWnd(m_hShellWnd);
    }
    for (CTivCtrlBase* control : Controls { m_pButton.get(), m_pList.get() }) {
        control->SetCtrlLocalWnd(m_hWnd);
        control->SetCtrlTaskWnd(m_hShellWnd);
    }
    m_pPrompt->SetLocalWnd(m_hWnd);
    m_pPrompt->SetTaskWnd(m_hShellWnd);
}

void CRadioFrame::CreatePlayer()
{
    // If the file cannot be opened, the player is made all the same.
    if (FILE* file = DeviceFopen(std::u16string_view(m_program.workFile), "wb")) {
        const std::string line = WideToMb(kWorkFileLine, CP_ACP);
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
    // A player that already exists is kept and only given the windows again.
    if (!m_pPlayer) m_pPlayer = std::make_unique<CMediaPlayer>();
    m_pPlayer->SetWndHandle(m_hShellWnd, m_hWnd);
}

void CRadioFrame::OpenControls(const char16_t* menuModule)
{
    // Creation comes first because the steps below use the pointers it fills.
    CreateControls();
    m_hMenuModule = LoadLibraryW(menuModule);
    m_pMenu->OpenRes(menuModule);
    m_pPrompt->OpenRes(kPromptModule);
    AttachControls();
    m_pButton->SetMask(0);
    m_pButton->SetLabel(CString());
    m_bEditAsciiOnly = 0;
    m_bTextEntry = 0;
    CreatePlayer();
}

void CRadioFrame::RouteCursorKey(WPARAM cell, LPARAM lParam, const ItemRanges& items)
{
    if (m_nInputLayer == LayerMenu) {
        m_pMenu->OnBrailleCursor(cell, lParam);
    } else if (m_nInputLayer == LayerPrompt) {
        m_pPrompt->OnBrailleCursor(cell, lParam);
    } else if (m_nInputLayer == LayerScreen) {
        // The ranges are tried in the order edit, button, list, so where they overlap the earlier
        // one gets the key. A screen number outside all three drops it.
        if (m_nScreen >= 0 && m_nScreen <= items.lastEdit)
            m_pEdit->OnBrailleCursor(cell, lParam);
        else if (m_nScreen >= items.firstButton && m_nScreen <= items.lastButton)
            m_pButton->OnCursorKeyProc(cell, lParam);
        else if (m_nScreen >= items.firstList && m_nScreen <= items.lastList)
            m_pList->OnCursorKeyProc(cell, lParam);
    }
}

void CRadioFrame::Announce(const CString& text, int position, int mode, BOOL wait)
{
    if (m_pEdit) AnnounceOnEdit(*m_pEdit, m_bOutputOn != 0, text, position, mode, wait, true);
}

void CRadioFrame::AnnounceSpeechOnly(const CString& text, BOOL wait)
{
    if (!m_bOutputOn || !m_pEdit) return;
    // An entry field may have left the edit in ASCII mode, so the mode is reset before the text
    // goes out. It is not put back here.
    m_pEdit->SetAsciiOnly(0);
    m_pEdit->SetControl(kTextControl);
    // Sync is switched on around this one call and off again, so that later speech does not
    // inherit it.
    if (wait) m_pEdit->SetSync(1);
    m_pEdit->PlayTts(text);
    if (wait) m_pEdit->SetSync(0);
}

void CRadioFrame::PlayBrlDsp(const CString& text, int position, int mode)
{
    if (!m_bOutputOn || !m_pEdit) return;
    m_pEdit->SetAsciiOnly(0);
    m_pEdit->SetControl(kTextControl);
    // An empty line goes to the braille first, then the text at its position. There is no PlayTts
    // call here, unlike in AnnounceSpeechOnly.
    m_pEdit->PlayBrl(0, CString(), 0);
    m_pEdit->PlayBrl(position, text, mode);
    m_pEdit->PlayDsp(text);
}

// ---- screens ----

void CRadioFrame::ShowEditField(const CString& label, const CString& text, BOOL asciiOnly)
{
    m_bEditAsciiOnly = asciiOnly ? 1 : 0;
    SetUpEdit(*m_pEdit, label, text,
        { .asciiOnly = asciiOnly, .control = asciiOnly ? kAsciiControl : kTextControl });
    m_pEdit->SetFocus(label, 1);
}

void CRadioFrame::ShowPasswordField(const CString& label, const CString& text)
{
    SetUpEdit(*m_pEdit, label, text, { .mask = kPasswordMask, .asciiOnly = TRUE, .control = kAsciiControl });
    m_pEdit->SetFocus(label, 1);
}

void CRadioFrame::SetButtonLabel(const CString& text)
{
    m_pButton->SetLabel(text);
    m_pButton->DisplayItem(1);
}

void CRadioFrame::ShowTextView(const CString& label, const CString& text)
{
    const CString spoken = SetUpTextView(*m_pEdit, label, text);
    // The position is the length of the whole spoken line that SetUpTextView returns, not of the
    // text alone.
    Announce(spoken, spoken.GetLength(), 1, FALSE);
}

CString CRadioFrame::SelectFile(const CString& startFolder)
{
    m_pFileDialog->SetMainWnd(this);
    m_pFileDialog->SetInitDlg(m_hShellWnd, kSaveDialog, 1);
    m_pFileDialog->SetInitPath(startFolder, kFileDialogMaxPath);
    m_pFileDialog->DoModal();
    CString chosen;
    // Each pass overwrites the one before, so the last of several paths wins. With a size of 0 the
    // result stays empty, which OnWinInetFileName takes as no target.
    for (int i = 0; i < m_pFileDialog->GetSize(); ++i) {
        m_pFileDialog->SetPos(i);
        chosen = m_pFileDialog->GetPathName();
    }
    return chosen;
}

void CRadioFrame::ShowList(
    const CString& label, int mask, std::span<const CString> rows, const CListSelection& selection)
{
    m_pList->ResetContent();
    m_pList->SetMask(mask);
    m_pList->SetLabel(label);
    for (const CString& row : rows)
        m_pList->AddString(row);
    // The index is passed on unchecked, so callers have to keep it within the rows, as ShowDayList
    // does.
    if (!rows.empty()) m_pList->SetCurSel(selection.nIndex);
    m_pList->DisplayItem(1);
}

void CRadioFrame::ShowNumberList(const CString& label, int first, int last, const CListSelection& selection)
{
    std::vector<CString> rows;
    // Both ends are included, and the row at index i shows first + i: in the month list index 7 is
    // August.
    for (int n = first; n <= last; ++n) {
        CString row;
        row.Format(u"%d", n);
        rows.push_back(row);
    }
    ShowList(label, kNumberListMask, rows, selection);
}

void CRadioFrame::ShowYearList()
{
    // Year 0 means that LocalYear failed. The list then stays empty rather than offering -1, 0 and
    // 1.
    if (m_nYearNow == 0) {
        m_pList->ResetContent();
        m_pList->SetMask(kNumberListMask);
        m_pList->SetLabel(u"年");
        return;
    }
    // Three rows around the current year: with 2024, index 0 is 2023, index 1 is 2024 and index 2
    // is 2025.
    ShowNumberList(u"年", m_nYearNow - 1, m_nYearNow + 1, m_selYear);
}

void CRadioFrame::ShowMonthList()
{
    ShowNumberList(u"月", 1, 12, m_selMonth);
}

void CRadioFrame::ShowDayList()
{
    // The indexes are turned back into calendar values: m_nYearNow 2024, year index 1 and month
    // index 1 mean February 2024, so 29 days.
    const int days = GetDaysInMonth(m_nYearNow + m_selYear.nIndex - 1, m_selMonth.nIndex + 1);
    // Index 30 (the 31st) carried into that February becomes 28 (the 29th). The member itself
    // changes, so the 31st does not return when a longer month is chosen again.
    if (m_selDay.nIndex >= days) m_selDay.nIndex = days - 1;
    ShowNumberList(u"日", 1, days, m_selDay);
}

void CRadioFrame::ShowHourList()
{
    ShowNumberList(u"時", 0, 23, m_selHour);
}

void CRadioFrame::ShowMinuteList()
{
    ShowNumberList(u"分", 0, 59, m_selMinute);
}

// ---- dates ----

int CRadioFrame::GetDaysInMonth(int year, int month)
{
    // Century years are leap years only when divisible by 400: 2000 has 29 days in February, 1900
    // has 28. A month outside 1 to 12 falls through to 31.
    if (month == 2) return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

void CRadioFrame::SplitDateTime(RadioTime time)
{
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local {};
    if (!localtime_r(&value, &local)) {
        // This index makes the year formula of GetChosenTime come out as 0, whatever m_nYearNow
        // holds.
        m_selYear.nIndex = 1 - m_nYearNow;
        m_selMonth.nIndex = m_selDay.nIndex = m_selHour.nIndex = m_selMinute.nIndex = -1;
        return;
    }
    // tm_year counts from 1900, and index 1 stands for m_nYearNow: with 2024 there, a time in 2025
    // gives 2. A time in 2022 gives -1, which is no row of the year list.
    m_selYear.nIndex = local.tm_year + 1900 - m_nYearNow + 1;
    m_selMonth.nIndex = local.tm_mon;
    m_selDay.nIndex = local.tm_mday - 1;
    m_selHour.nIndex = local.tm_hour;
    m_selMinute.nIndex = local.tm_min;
}

RadioTime CRadioFrame::GetChosenTime() const
{
    std::tm local {};
    const int year = m_nYearNow + m_selYear.nIndex - 1;
    const int month = m_selMonth.nIndex + 1;
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    // Without this limit mktime would carry 31 April over into 1 May.
    local.tm_mday = std::min(m_selDay.nIndex + 1, GetDaysInMonth(year, month));
    local.tm_hour = m_selHour.nIndex;
    local.tm_min = m_selMinute.nIndex;
    // A negative value lets mktime work out whether daylight saving applies at that time.
    local.tm_isdst = -1;
    return static_cast<RadioTime>(std::mktime(&local));
}

RadioTime CRadioFrame::CurrentTime()
{
    return static_cast<RadioTime>(tiv::ClockWallTime().seconds);
}

void CRadioFrame::ChooseNow()
{
    m_chosenTime = CurrentTime();
    // The year has to be set before SplitDateTime, which measures its year index from it.
    m_nYearNow = static_cast<std::uint16_t>(LocalYear(m_chosenTime));
    SplitDateTime(m_chosenTime);
}

int CRadioFrame::LocalYear(RadioTime time)
{
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local {};
    return localtime_r(&value, &local) ? local.tm_year + 1900 : 0;
}

// ---- texts ----

CString CRadioFrame::GetElementText(const CString& text)
{
    return radio::GetElementText(text);
}

CString CRadioFrame::GetHeaderValue(const CString& headers, const CString& name)
{
    return radio::GetHeaderValue(headers, name);
}

CString CRadioFrame::Utf8ToString(const char* utf8)
{
    return radio::Utf8ToString(utf8);
}

CString CRadioFrame::EncodeWideBase64(const CString& text)
{
    return radio::EncodeWideBase64(text);
}

CString CRadioFrame::DecodeBase64Text(const CString& text)
{
    return radio::DecodeBase64Text(text);
}

CString CRadioFrame::UrlDecode(const CString& text) const
{
    return radio::UrlDecode(text, m_strCharset);
}

CString CRadioFrame::GetStatusText(int kind) const
{
    // The first entry of a kind wins; a kind without an entry gives an empty text.
    for (const RadioStatusText& status : m_program.statusTexts)
        if (status.kind == kind) return CString(status.text);
    return CString();
}

long CRadioFrame::PlayerVolume(int volume)
{
    // Volume 7 gives -3 x 70 = -210, volume 10 gives 0 and volume 0 gives -700; a 15 counts as 10.
    return (std::clamp(volume, 0, 10) - 10) * 70L;
}

// ---- requests ----

int CRadioFrame::StartHttpRequest(const CString& url, LPCWSTR postBody, LPCWSTR headerBlock)
{
    // This test comes before the busy test, so a refused empty address returns 0 even while a
    // session runs.
    if (url.IsEmpty() && m_program.refuseEmptyUrl) return 0;
    // A finished transfer still counts as running until EndSession has deleted its session.
    if (m_pSession) return kBusy;
    m_strSessionUrl = url;
    if (m_program.keepRequestLog)
        m_strRequestLog.Format(u"URL:%s\r\nHeader:\r\n%s\r\nPost:\r\n%s\r\n", m_strSessionUrl.GetString(),
            headerBlock ? headerBlock : u"", postBody ? postBody : u"");
    m_pSession = std::make_unique<CHttpSession>(m_hWnd, s_endThreadMessage, m_strSessionUrl,
        INTERNET_DEFAULT_HTTPS_PORT, postBody, 0, s_recvProgressMessage, s_fileNameMessage,
        HttpOptions(headerBlock));
    // The request is remembered only once its session is made, so a call turned away above leaves
    // the previous one ready for ResendRequest.
    m_strLastUrl = url;
    // The flag keeps null apart from an empty string: null means a GET, while an empty body is
    // still a POST.
    m_bNoPost = postBody ? 0 : 1;
    m_strLastPost = postBody ? postBody : u"";
    m_bNoHeader = headerBlock ? 0 : 1;
    m_strLastHeader = headerBlock ? headerBlock : u"";
    UpdateBusyState();
    return 0;
}

int CRadioFrame::ResendRequest()
{
    if (m_pSession) return kBusy;
    // Copies are needed because StartHttpRequest assigns these members while it still reads from
    // the pointers it was given.
    const CString url = m_strLastUrl;
    const CString post = m_strLastPost;
    const CString header = m_strLastHeader;
    return StartHttpRequest(
        url, m_bNoPost ? nullptr : post.GetString(), m_bNoHeader ? nullptr : header.GetString());
}

bool CRadioFrame::ParkRequest(CRequestQueue& ring, int kind, const CString& url)
{
    if (ring.Push(kind, url)) return true;
    LogRefusedRequest(kind, url);
    return false;
}

void CRadioFrame::LogRefusedRequest(int kind, const CString& url)
{
    FILE* file = DeviceFopen(std::u16string_view(m_program.errorLog), "ab");
    // When the log cannot be opened the line is lost, but ParkRequest still returns false.
    if (!file) return;
    CString line;
    // The address may carry login parameters, so it is masked before it reaches the file.
    line.Format(u"QUEUE FULL:%02d:%s\r\n", kind, radio::MaskCredentials(url).GetString());
    const std::string bytes = WideToMb(line.str(), CP_ACP);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

bool CRadioFrame::TakeParkedRequest(int& kind, CString& url, int& ring)
{
    CRequestQueue* rings[] = { &m_ring1, &m_ring2, &m_ring3 };
    // The search starts at ring 1 on each call, so rings 2 and 3 wait as long as ring 1 holds
    // anything. When all are empty the output arguments stay untouched.
    for (int i = 0; i < 3; ++i)
        if (!rings[i]->IsEmpty()) {
            rings[i]->Pop(kind, url);
            ring = i + 1;
            return true;
        }
    return false;
}

void CRadioFrame::EndSession()
{
    if (!m_pSession) return;
    // The worker must be over before its session is deleted. Whatever is needed from the reply has
    // to be read before this call.
    m_pSession->WaitForThread();
    m_pSession.reset();
}

void CRadioFrame::CancelSession()
{
    if (!m_pSession) return;
    // Without the cancel, the wait in EndSession would last until the transfer ended by itself.
    m_pSession->Cancel();
    EndSession();
}

void CRadioFrame::ForgetRequests()
{
    m_nCount = 0;
    m_strLastUrl.Empty();
    m_strLastPost.Empty();
    m_strLastHeader.Empty();
    m_bNoPost = m_bNoHeader = 0;
    // Opening with "wb" is enough to empty the log, and creates it when it is absent.
    if (FILE* log = DeviceFopen(std::u16string_view(m_program.errorLog), "wb")) std::fclose(log);
}

bool CRadioFrame::ReplySucceeded(CHttpSession& session)
{
    return session.GetStatusCode() == 200;
}

CString CRadioFrame::GetHttpErrorText() const
{
    // The error lives in the session, so this text has to be fetched before EndSession.
    return m_pSession ? GetShortHttpErrorText(*m_pSession->GetError()) : CString();
}

HttpRequestOptions CRadioFrame::HttpOptions(LPCWSTR headerBlock) const
{
    return radio::HttpClientOptions(m_program.postUtf8, headerBlock);
}

// ---- the AAC buffer file ----

BOOL CRadioFrame::CreateAacFile()
{
    // The old handle is closed first, as the assignment below would otherwise lose it.
    CloseAacFile();
    m_pAacFile = DeviceFopen(std::u16string_view(m_program.aacFile), "wb");
    return m_pAacFile ? TRUE : FALSE;
}

void CRadioFrame::DeleteAacFile()
{
    DeleteFileW(m_program.aacFile);
}

void CRadioFrame::CloseAudio()
{
    // The order is stop, close, delete: the player reads the file and this frame writes it, and
    // both should let go before it is removed.
    if (m_pPlayer && m_pPlayer->boIsPlaying()) m_pPlayer->hrStop();
    CloseAacFile();
    m_nAacBytes = 0;
    m_chunk.RemoveAll();
    DeleteAacFile();
}

void CRadioFrame::ClearAudioBuffer()
{
    DeleteAacFile();
    m_nAacBytes = 0;
    m_chunk.RemoveAll();
    m_nChunks = 0;
}

void CRadioFrame::CloseAacFile()
{
    if (!m_pAacFile) return;
    std::fclose(m_pAacFile);
    // Null marks the file as closed, so a second close, such as the destructor's after CloseAudio,
    // does nothing.
    m_pAacFile = nullptr;
}

void CRadioFrame::ResetAacFile()
{
    // Only a file already open is started afresh; a closed one stays closed.
    if (!m_pAacFile) return;
    CreateAacFile();
}

void CRadioFrame::AppendAac(const BYTE* bytes, std::size_t count, BOOL whole)
{
    if (!m_pAacFile) return;
    if (whole) {
        std::fwrite(bytes, 1, count, m_pAacFile);
        std::fflush(m_pAacFile);
        return;
    }
    // Pieces, each flushed, so that the player never reads a half-written stretch.
    std::size_t at = 0;
    // 600 bytes go out as 256, 256 and a rest of 88. The position cannot pass count, so the
    // unsigned difference does not wrap.
    for (; count - at >= kAacPiece; at += kAacPiece) {
        std::fwrite(bytes + at, 1, kAacPiece, m_pAacFile);
        std::fflush(m_pAacFile);
    }
    // When count is a multiple of 256 the rest is empty and this writes nothing.
    std::fwrite(bytes + at, 1, count - at, m_pAacFile);
    std::fflush(m_pAacFile);
}

// ---- platform notifications ----

BOOL CRadioFrame::OnCopyData(CWnd* from, COPYDATASTRUCT* data)
{
    // The base class handles the message in either case, and its answer is the one returned.
    if (m_pFileDialog && m_pEdit) HandJapaneseText(*this, *m_pFileDialog, *m_pEdit, from, data);
    return CTivFrameWnd::OnCopyData(from, data);
}

LRESULT CRadioFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // The message says that output is off, so the flag is the reverse of wParam: 0 switches output
    // on.
    m_bOutputOn = wParam == 0 ? 1 : 0;
    return 0;
}

LRESULT CRadioFrame::OnReadingOptions(WPARAM option, LPARAM value)
{
    return ApplyReadingOption({ .edit = m_pEdit.get(),
                                  .menu = m_pMenu.get(),
                                  .prompt = m_pPrompt.get(),
                                  .fileDialog = m_pFileDialog.get() },
        option, value);
}

LRESULT CRadioFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    return m_pEdit ? HandleReadAll(*m_pEdit, wParam) : 0;
}

LRESULT CRadioFrame::OnPositionAtReadStop(WPARAM wParam, LPARAM lParam)
{
    return m_pEdit ? HandleReadStop(*m_pEdit, wParam, lParam) : 0;
}

LRESULT CRadioFrame::OnWinInetRecvProgress(WPARAM wParam, LPARAM lParam)
{
    // The leading :: is required, because inside the class the bare name finds this member, which
    // hides the free function.
    return ::OnWinInetRecvProgress(*this, wParam, lParam);
}

LRESULT CRadioFrame::OnWinInetFileName(WPARAM wParam, LPARAM)
{
    // A message that arrives after the session was deleted gets the answer for no target.
    if (!m_pSession) return -1;
    CString name = m_pSession->GetFileName();
    if (name.IsEmpty()) {
        name = kNewFileName;
        const CString url = m_pSession->GetUrl();
        const int slash = url.ReverseFind(u'/');
        // In an http address without a path the last slash is at index 6, so the default name
        // stays. An address ending in a slash gives an empty name, replaced further down.
        if (slash >= 7) name = url.Mid(slash + 1);
    }
    // Decoding comes before the cut, so that escaped separators are seen too: "a%2Fb.aac" becomes
    // "a/b.aac" and then "a". The cut also drops a query, leaving "song.aac" of "song.aac?x=1".
    name = UrlDecode(name);
    const int cut = name.FindOneOf(u"\\/:*?\"<>|");
    if (cut >= 0) name = name.Left(cut);
    name = MakePlainFileName(name);
    if (name.IsEmpty()) name = kNewFileName;
    CString path = m_strSaveDir + u"\\" + name;
    // With wParam 0 the user chooses, starting from the proposed path; otherwise that path is used
    // as it is.
    if (wParam == 0) {
        Announce(u"ダウンロード", -1, -1, TRUE);
        path = SelectFile(path);
    }
    const int backslash = path.ReverseFind(u'\\');
    // The folder is kept as the start for the next download. An empty path has no backslash, so it
    // leaves the folder and the last name as they were.
    if (backslash >= 0) {
        m_strSaveDir = path.Left(backslash);
        m_strFileName = path.Mid(backslash + 1);
    }
    if (path.IsEmpty()) return -1;
    m_pSession->SetFileName(path);
    Announce(u"ダウンロード開始", -1, -1, FALSE);
    return 0;
}
