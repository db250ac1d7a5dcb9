// The three requests to the product lookup service, their outcomes and the web search.
#include "FormEncoding.h"
#include "IniFile.h"
#include "LoginAnswer.h"
#include "LookupAnswer.h"
#include "MainFrame.h"
#include "ProgramFilePath.h"
#include "UrlHandOff.h"
#include "winfile.h"

namespace {

constexpr const char16_t* kSettingsName = u"LabelVoice.ini";
constexpr const char16_t* kServiceSection = u"SERVICE";
constexpr const char16_t* kLoginPath = u"/barcode/accesskey.php";
constexpr const char16_t* kQueryPath = u"/barcode/request.php";
constexpr const char16_t* kSearchPath = u"/search?q=";
// Holds the latest lookup answer as received; each lookup replaces it.
constexpr const char16_t* kResultFile = u"\\windows\\barcode_result.txt";
constexpr int kServicePort = 443;

// What the user hears when a request of each kind fails or is refused.
struct KindTexts {
    const char16_t* transportFailure;
    const char16_t* refused;
};
// Indexed by request kind: login, demo, query.
constexpr KindTexts kKindTexts[] = {
    { u"ログインできませんでした", u"IDまたはパスワードが違います" },
    { u"起動できませんでした", u"デモ版の取得に失敗しました" },
    { u"検索結果を取得できませんでした", u"データが取得できませんでした" },
};

std::string Bytes(CHttpSession& session)
{
    CByteArray data;
    session.GetData(data);
    // The length is passed explicitly, so a zero byte does not cut the answer short.
    return std::string(
        reinterpret_cast<const char*>(data.GetData()), static_cast<std::size_t>(data.GetSize()));
}

} // namespace

CString CMainFrame::ServiceSetting(const char16_t* key, const char16_t* defaultValue) const
{
    // Opened anew for each value instead of being kept in the frame.
    CIniFile ini(GetProgramFilePath(kSettingsName));
    return ini.GetString(kServiceSection, key, defaultValue);
}

bool CMainFrame::StartRequest(const CString& announcement, int kind, const CString& path, const CString& body)
{
    // One request at a time: a second one is turned away before anything is announced or changed.
    if (m_session) return false;
    Announce(announcement, -1, -1, FALSE);
    RequestKind = kind;
    // The base address comes from the settings with an empty default, so without that entry the
    // address is just the path.
    RequestUrl = ServiceSetting(u"SERVICE_BASE", u"") + path;
    m_session
        = std::make_unique<CHttpSession>(m_hWnd, s_endThreadMessage, RequestUrl, kServicePort, body, 0, 0, 0,
            HttpRequestOptions { .acceptAnyType = false,
                .fileModeByFlag = true,
                .readSize = CHttpRequest::kMaxReadSize,
                .unquotedNameToEnd = true });
    // From here OnScreenKey drops all but the closing chords, until OnWinInetEndThread sets Idle
    // again.
    Idle = m_session ? 0 : 1;
    if (m_session) OfferWebSearch = 0;
    return true;
}

// Every value is form-encoded, so that "&", "+" or "=" in a password reach the service as typed.
void CMainFrame::Login(const CString& userId, const CString& password)
{
    const CString body = u"appid=" + FormEncode(ServiceSetting(u"APP_ID", u"")) + u"&userid="
        + FormEncode(userId) + u"&password=" + FormEncode(password);
    StartRequest(u"ログインします", RequestLogin, kLoginPath, body);
}

void CMainFrame::StartDemo()
{
    // The trial user comes from the settings and the password is sent empty; UserId and Password
    // are left as typed.
    const CString body = u"appid=" + FormEncode(ServiceSetting(u"APP_ID", u"")) + u"&userid="
        + FormEncode(ServiceSetting(u"TRIAL_USER_ID", u"")) + u"&password=";
    StartRequest(u"デモ版で起動します", RequestDemo, kLoginPath, body);
}

void CMainFrame::RequestLookup(const CString& janCode)
{
    const CString body = u"appid=" + FormEncode(ServiceSetting(u"APP_ID", u"")) + u"&barcode="
        + FormEncode(janCode) + u"&accesskey=" + FormEncode(AccessKey);
    StartRequest(u"検索中", RequestQuery, kQueryPath, body);
}

LRESULT CMainFrame::OnWinInetEndThread(WPARAM, LPARAM)
{
    // An end that comes after a close has already taken the session away.
    if (!m_session) return 0;
    // The worker has to be finished before its result is read and the session destroyed.
    m_session->WaitForThread();
    // A kind outside the enum is treated as a query, which keeps the index into kKindTexts in
    // range.
    const int kind = RequestKind >= RequestLogin && RequestKind <= RequestQuery ? RequestKind : RequestQuery;
    // Copied, because the session it comes from is reset before the end of this method.
    HttpError error = *m_session->GetError();
    // A cancelled request counts as a failure of its kind.
    if (error.stage == 0 && m_session->IsCancelled()) error = { 2, 0 };
    if (error.stage != 0) {
        // The user hears two messages: first what went wrong in the transfer, then what it means
        // for this request.
        Announce(::GetHttpErrorText(error), -1, -1, TRUE);
        m_session.reset();
        Announce(kKindTexts[kind].transportFailure, -1, -1, TRUE);
        ShowFocusedItem();
        Idle = 1;
        return 0;
    }
    // The answer is read before the reset, as both readers take their bytes from the session.
    const bool success = kind == RequestQuery ? ParseLookupAnswer() == 0 : ReadLoginAnswer() != FALSE;
    m_session.reset();
    if (!success) {
        Announce(kKindTexts[kind].refused, -1, -1, TRUE);
        // Only a refused lookup leads to the web search. The prompt changes the layer, so the
        // ShowFocusedItem below leaves it alone.
        if (kind == RequestQuery) OfferWebSearchPrompt();
    } else if (kind == RequestQuery) {
        SwitchScreen(ScreenResult, ItemSummary);
    } else {
        // The demo does not set this, since it did not use the user's own login data.
        if (kind == RequestLogin) SaveLoginOnClose = 1;
        SwitchScreen(ScreenSearch, ItemJanCode);
    }
    ShowFocusedItem();
    // Comes last, so the screens take keys again only after the outcome has been shown.
    Idle = 1;
    return 0;
}

// The answer is the key itself. It is kept in memory only: no copy goes to a file.
BOOL CMainFrame::ReadLoginAnswer()
{
    // The namespace is needed because the member function of the same name would be found first.
    // An empty key means that the login was refused.
    AccessKey = labelvoice::ReadLoginAnswer(Bytes(*m_session));
    return AccessKey.IsEmpty() ? FALSE : TRUE;
}

int CMainFrame::ParseLookupAnswer()
{
    const std::string bytes = Bytes(*m_session);
    // Written before parsing, so the file also holds answers that turn out to be refusals.
    ReplaceDeviceFile(kResultFile, bytes);
    labelvoice::LookupResult result = labelvoice::ParseLookupAnswer(bytes);
    // Both texts are replaced even when the result is not 0; in that case the screen does not
    // switch to them.
    Summary = result.summary;
    Details = result.details;
    return result.result;
}

void CMainFrame::OfferWebSearchPrompt()
{
    InputLayer = LayerPrompt;
    // OnPromptKey checks this before it acts on a yes.
    OfferWebSearch = 1;
    Prompt().SetPrompt(u"Googleで検索しますか？", 1, 0);
    Prompt().SetFocus();
}

void CMainFrame::OpenWebSearch()
{
    // JanCode is still the code whose lookup was refused, because a digit typed at the prompt
    // leaves by StartNewCode and never gets here.
    const CString address
        = ServiceSetting(u"WEB_SEARCH_BASE", u"") + kSearchPath + FormEncode(JanCode);
    OpenUrlInBrowser(m_hShellWnd, m_hWnd, address);
}
