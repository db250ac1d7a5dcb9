/*
 * Runs the window of a route search over HTTP: it loads a page with a search form, sends the form,
 * and shows the routes or the station candidates found in the answer. Session holds the one
 * request that may run at a time. Its end arrives as a registered message, whose handler decodes
 * the answer into PageText and treats it as the start page or as a search answer, depending on
 * StartPageRead. Keys go to the layer named by InputLayer and, on the screen, to the control that
 * FocusItem stands for. The request must be stopped before the frame goes.
 */
#include "MainFrame.h"

#include "KeyNameStrings.h"
#include "MainFrameWindow.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "ShellRequests.h"
#include "tivshellmsg.h"
#include "winreg.h"

namespace {

constexpr const char16_t* kMenuModule = u"Transit_MENU.lng";
constexpr UINT kCloseHotKey = 202;
constexpr UINT kCloseHotKeyModifier = 16;
constexpr int kBeepKind = 32;
constexpr DWORD kMaxAddressBytes = 2048;

} // namespace

// Zero until the constructor registers the names. The message map refers to these variables and
// not to their values, so numbers assigned at run time still reach the handlers. Registering a
// name again gives the same number.
UINT CMainFrame::s_endThreadMessage = 0;
UINT CMainFrame::s_recvProgressMessage = 0;

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_WM_CLOSE()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnBrailleKey)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKey)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOptions)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnPositionAtReadStop)
ON_REGISTERED_MESSAGE(CMainFrame::s_endThreadMessage, OnWinInetEndThread)
ON_REGISTERED_MESSAGE(CMainFrame::s_recvProgressMessage, OnWinInetRecvProgress)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // Registered here rather than at static initialisation, which may come before the
    // platform's own.
    s_endThreadMessage = RegisterWindowMessageW(kWinInetEndThread);
    s_recvProgressMessage = RegisterWindowMessageW(kWinInetRecvProgress);
}

CMainFrame::~CMainFrame()
{
    // A frame destroyed without WM_CLOSE still leaves no worker behind.
    StopRequest();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // A failed base creation ends here, before controls are made or a request is started.
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    CreateControls();
    MenuCtrl->OpenRes(kMenuModule);
    AttachControls();
    FormButton->SetMask(0);
    FormButton->SetLabel(u"検索");
    CloseButton->SetMask(0);
    CloseButton->SetLabel(u"閉じる");
    CloseButton->SetHotKey(kCloseHotKey, kCloseHotKeyModifier, false);
    // The starting state is set before the first request. Until the form has been read there is no
    // field to stand on, so the close button takes the keys.
    SelectedRoute = 0;
    Routes = RouteTexts();
    InputLayer = LayerScreen;
    FocusItem = FocusClose;
    ScreenId = ScreenSearch;
    LoadStartPage();
    Announce(u"接続中", -1, -1, FALSE);
    return 0;
}

void CMainFrame::CreateControls()
{
    // Takes the control's class from the unique_ptr it is given, so one body serves every control.
    // A control that already exists is left as it is, which makes a repeated call do nothing.
    auto make = [](auto& control, CWnd* parent) {
        using Control = typename std::remove_reference_t<decltype(control)>::element_type;
        if (control) return;
        control = std::make_unique<Control>();
        control->Create(parent);
    };
    make(OutputEdit, this);
    make(MenuCtrl, this);
    make(FileDialog, nullptr);
    make(CloseButton, this);
    make(FormButton, this);
    make(ListBox, this);
}

void CMainFrame::AttachControls()
{
    OutputEdit->SetLocalWnd(m_hWnd);
    OutputEdit->SetTaskWnd(m_hShellWnd);
    MenuCtrl->SetLocalWnd(m_hWnd);
    MenuCtrl->SetTaskWnd(m_hShellWnd);
    // The casts give the three pointers one common type, which the braced list needs.
    for (CTivCtrlBase* control : { static_cast<CTivCtrlBase*>(FormButton.get()),
             static_cast<CTivCtrlBase*>(CloseButton.get()), static_cast<CTivCtrlBase*>(ListBox.get()) }) {
        control->SetCtrlLocalWnd(m_hWnd);
        control->SetCtrlTaskWnd(m_hShellWnd);
    }
}

void CMainFrame::OnClose()
{
    // The worker ends promptly once cancelled; the frame goes only after it.
    StopRequest();
    CTivFrameWnd::OnClose();
}

void CMainFrame::StopRequest()
{
    // Does nothing without a session, so the destructor can call it again after OnClose has.
    if (!Session) return;
    // Cancelled first, or the wait would last as long as the request. The session is deleted last,
    // once its thread has ended.
    Session->Cancel();
    Session->WaitForThread();
    Session.reset();
}

void CMainFrame::CloseProgram()
{
    // Posted, not called directly: OnWinInetEndThread calls this while it still uses Session. A
    // direct close would run StopRequest and delete the session under it.
    PostMessage(WM_CLOSE);
}

void CMainFrame::Beep() const
{
    SendNullMessageBeep(kBeepKind);
}

// ---- platform messages ----

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    // While a modal key window is open the text belongs to the file dialog, otherwise to the edit.
    // The base class gets the message in either case.
    if (const JPNDATA* text = tiv::JpnDataFrom(data); text && text->dwInput == 1) {
        if (GetModalKeyWnd())
            FileDialog->OnCopyData(wnd, data);
        else
            OutputEdit->OnReadJPNEditTXT(text);
    }
    return CTivFrameWnd::OnCopyData(wnd, data);
}

LRESULT CMainFrame::OnBrailleKey(WPARAM key, LPARAM lParam)
{
    // In any layer other than the menu and the screen the key is dropped.
    if (InputLayer == LayerMenu)
        OnMenuKey(static_cast<UINT>(key), lParam);
    else if (InputLayer == LayerScreen)
        OnScreenKey(static_cast<UINT>(key), lParam);
    return 0;
}

LRESULT CMainFrame::OnCursorKey(WPARAM wParam, LPARAM lParam)
{
    if (InputLayer == LayerMenu) {
        MenuCtrl->OnBrailleCursor(wParam, lParam);
        return 0;
    }
    if (InputLayer != LayerScreen) return 0;
    if (FocusItem == FocusField) {
        const FormField* field = CurrentField();
        const int type = field ? field->Type : -1;
        if (transit::IsTextField(type))
            OutputEdit->OnBrailleCursor(wParam, lParam);
        else if (transit::IsButtonField(type))
            FormButton->OnCursorKeyProc(wParam, lParam);
        else if (type == FieldSelect)
            ListBox->OnCursorKeyProc(wParam, lParam);
    } else if (FocusItem == FocusClose) {
        CloseButton->OnCursorKeyProc(wParam, lParam);
    } else if (FocusItem == FocusRouteList) {
        ListBox->OnCursorKeyProc(wParam, lParam);
    } else if (FocusItem == FocusRouteDetail) {
        OutputEdit->OnBrailleCursor(wParam, lParam);
    }
    return 0;
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // The message says whether output is off, so the value is turned round: 0 sets OutputOn to 1,
    // anything else to 0.
    OutputOn = wParam == 0 ? 1 : 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOptions(WPARAM option, LPARAM value)
{
    // The list box and the buttons are not handed over, so reading options reach the edit, the
    // menu and the file dialog.
    ReadingOptionControls controls;
    controls.edit = OutputEdit.get();
    controls.menu = MenuCtrl.get();
    controls.fileDialog = FileDialog.get();
    return ApplyReadingOption(controls, option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    // The message may arrive before OnCreate has made the edit; it is then answered with 0.
    return OutputEdit ? HandleReadAll(*OutputEdit, wParam) : 0;
}

LRESULT CMainFrame::OnPositionAtReadStop(WPARAM wParam, LPARAM lParam)
{
    return OutputEdit ? HandleReadStop(*OutputEdit, wParam, lParam) : 0;
}

void CMainFrame::Announce(const CString& text, int position, int mode, BOOL wait)
{
    if (!OutputOn || !OutputEdit) return;
    OutputEdit->PlayBrl(position, text, mode);
    // Sync is on just for the speech and off again straight after, so later announcements do not
    // wait. Callers ask for the wait when something follows that would cut the message short, such
    // as closing the program.
    if (wait) OutputEdit->SetSync(1);
    OutputEdit->PlayTts(text);
    if (wait) OutputEdit->SetSync(0);
}

FormField* CMainFrame::CurrentField()
{
    HtmlForm& form = CurrentForm();
    // Also covers an empty form: with no fields, Current 0 is already past the end and gives null.
    // The pointer holds until the form's fields change.
    if (form.Current < 0 || form.Current >= static_cast<int>(form.Fields.size())) return nullptr;
    return &form.Fields[form.Current];
}

// ---- requests ----

CString CMainFrame::StartPageAddress() const
{
    // The default stands unless the registry holds a usable text: a missing key, another type or
    // an empty value all keep it.
    CString address = kTransitDefaultStartPage;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTransitSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return address;
    // 2048 bytes are 1024 characters, and the buffer has one more. The query cannot fill that one,
    // so a value stored without its closing zero still ends inside the buffer. A longer value
    // makes the query fail, and the default is used.
    char16_t value[kMaxAddressBytes / 2 + 1] = {};
    DWORD size = kMaxAddressBytes;
    DWORD type = 0;
    if (RegQueryValueExW(key, kTransitStartPageValue, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size)
            == ERROR_SUCCESS
        && type == REG_SZ && value[0] != 0)
        address = value;
    RegCloseKey(key);
    return address;
}

void CMainFrame::StartRequest(const CString& url, LPCWSTR postBody)
{
    HttpRequestOptions options;
    options.acceptAnyType = false;
    options.textTypesOnly = true;
    // Assigning would delete a request still running, so LoadStartPage and StartSearch both turn
    // back with SearchBusy while Session is set. A null body goes with the requests that send
    // none.
    Session = std::make_unique<CHttpSession>(
        m_hWnd, s_endThreadMessage, url, INTERNET_DEFAULT_HTTP_PORT, postBody, 0, 0, 0, options);
}

int CMainFrame::LoadStartPage()
{
    if (Session) return transit::SearchBusy;
    // Marks the next answer as the start page; the end handler decides by this flag.
    StartPageRead = 0;
    RequestUrl = StartPageAddress();
    StartRequest(RequestUrl, nullptr);
    return 0;
}

int CMainFrame::StartSearch(const HtmlForm& form)
{
    const transit::Stations stations = transit::ReadStations(form);
    // The checks run in this order: same station, request running, station missing. The first that
    // fails returns its code to the caller, before a text is changed or anything is announced.
    if (transit::SameStationGiven(stations)) return transit::SearchSameStation;
    if (Session) return transit::SearchBusy;
    if (const int missing = transit::MissingStation(stations)) return missing;
    const char16_t* formats[6]
        = { u"出発地「%s」に該当する駅は存在しませんでした", u"到着地「%s」に該当する駅は存在しませんでした",
              u"経由地「%s」に該当する駅は存在しませんでした", u"乗車駅「%s」駅のデータはありません。",
              u"下車駅「%s」駅のデータはありません。", u"経由駅「%s」駅のデータはありません。" };
    const CString* names[3] = { &stations.departure, &stations.arrival, &stations.via };
    // The first three texts say that a station was not found, the last three that it has no data.
    // Both run through departure, arrival and via, so i % 3 picks the name: i = 4 takes name 1,
    // the arrival.
    for (int i = 0; i < 6; ++i)
        StationTexts[i].Format(formats[i], names[i % 3]->GetString());
    Announce(u"検索開始", -1, -1, FALSE);
    CString method = form.Method;
    // Lower case lets "POST" match too. Any other method, or none, puts the query into the
    // address.
    method.MakeLower();
    if (method == u"post") {
        RequestUrl = form.Action;
        const CString body = BuildFormQuery(form, -1);
        StartRequest(RequestUrl, body);
    } else {
        RequestUrl = form.Action + u"?" + BuildFormQuery(form, -1);
        StartRequest(RequestUrl, nullptr);
    }
    return transit::SearchStarted;
}

CString CMainFrame::BuildFormQuery(const HtmlForm& form, int button) const
{
    // PageCharset comes from the last answer that had a body, so form values go back in the
    // charset their page was read in.
    return transit::BuildFormQuery(form, button, PageCharset);
}

CString CMainFrame::EncodeFormValue(const CString& value) const
{
    return transit::EncodeFormValue(value, PageCharset);
}

// ---- answers ----

LRESULT CMainFrame::OnWinInetEndThread(WPARAM, LPARAM)
{
    // An end that arrives after a close has already taken the session away.
    if (!Session) return 0;
    // The thread must be done with the session before its result is read here and the session is
    // deleted below.
    Session->WaitForThread();
    // A cancelled request is dropped without a message, whatever it had received.
    if (!Session->IsCancelled()) {
        if (Session->GetError()->stage != 0) {
            Announce(u"ネットワークに接続できません", -1, -1, TRUE);
            // Without the start page there is no form to work with, so the program closes. A
            // search that fails later leaves the screen as it was, for another try.
            if (!StartPageRead) CloseProgram();
        } else if (!StartPageRead) {
            TakeStartPage();
        } else {
            TakeSearchAnswer();
        }
    }
    // Deleted last because the answer is read out of the session. Until this line a new search is
    // refused as busy.
    Session.reset();
    return 0;
}

void CMainFrame::TakeStartPage()
{
    DecodeResponse();
    ReadRouteForm();
    ScreenId = ScreenSearch;
    FocusFirstField();
    ShowFocusedItem();
}

void CMainFrame::TakeSearchAnswer()
{
    DecodeResponse();
    // Parsed into a local copy, so the routes held so far are replaced only when new ones were
    // read.
    RouteTexts routes;
    switch (ParseRoutes(routes)) {
    case transit::RoutesRead:
        SelectedRoute = 0;
        ScreenId = ScreenRoutes;
        FocusItem = FocusRouteList;
        Routes = routes;
        ShowFocusedItem();
        break;
    case transit::RouteCandidates:
        // Waits for the speech, since showing the candidate field right after would talk over it.
        Announce(u"候補駅が複数あります 対象の駅名を選択してください", -1, -1, TRUE);
        // The value is stored while ScreenId still names the screen it was entered on; the lines
        // below move on to the candidates.
        StoreFieldValue();
        ScreenId = ScreenCandidates;
        FocusItem = FocusField;
        ShowFocusedItem();
        break;
    case transit::RouteNoCandidates:
        // Screen and focus stay as they are, so the search can be changed and sent again.
        Announce(u"該当する経路は見つかりませんでした", -1, -1, FALSE);
        break;
    default:
        Announce(u"メモリ確保エラー", -1, -1, FALSE);
        break;
    }
}

void CMainFrame::DecodeResponse()
{
    CByteArray data;
    Session->GetData(data);
    // Emptied before the size check, so an answer without a body leaves an empty page and not the
    // text of the one before. PageCharset keeps its old value then.
    PageText.Empty();
    CString charset = transit::CharsetOfContentType(Session->GetContentType());
    if (data.GetSize() == 0) return;
    const std::string_view body(
        reinterpret_cast<const char*>(data.GetData()), static_cast<std::size_t>(data.GetSize()));
    // A copy of the last answer, as it came.
    ReplaceDeviceFile(u"\\windows\\Transit_Temp.txt", body);
    // The charset of the response header comes first; the page's meta tags are asked only when the
    // header names none.
    if (charset.IsEmpty()) charset = transit::CharsetOfMetaTags(body);
    PageText = transit::DecodePageText(body, charset);
    PageCharset = charset;
}

int CMainFrame::ParseRoutes(RouteTexts& routes)
{
    return transit::ParseRoutes(PageText, routes, CandidateForm, RequestUrl);
}

HtmlForm CMainFrame::FindForm(const CString& page, const CString& action, const CString& name) const
{
    return transit::FindForm(page, action, name, RequestUrl);
}

void CMainFrame::ReadRouteForm()
{
    // Set before the test for an empty page: even an empty answer counts as the start page read,
    // so a later network error no longer closes the program. SearchForm is then left unchanged.
    StartPageRead = 1;
    if (PageText.IsEmpty()) return;
    SearchForm = FindForm(PageText, CString(), u"fm_nori");
    transit::LabelDateTimeLists(SearchForm);
}
