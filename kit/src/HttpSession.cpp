/*
 * Runs one HTTP or HTTPS request on its own worker thread and posts a message to the owner window
 * when it has ended. The constructor opens the WinINet handle, sets up the request object and
 * starts the thread; the thread parses the URL, sends a GET or POST and leaves a failure in
 * m_error. The accessors pass to the request object and fall back to a neutral value if the
 * constructor stopped before making it. The free functions at the end turn an error's stage and
 * code into text for the user.
 */
#include "HttpSession.h"

#include <vector>

#include "afxinet.h"
#include "winreg.h"

namespace {

constexpr int kOpenAttempts = 5;

// Gives an empty string when the key or value is absent or the value is not of a string type.
CString ReadUserAgent()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserAgentKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    // The buffer holds 257 characters but the query may fill only 512 bytes, which is 256
    // characters. The last one stays zero, so the text is terminated even if the registry data is
    // not.
    WCHAR agent[257] = {};
    DWORD size = 512;
    DWORD type = 0;
    CString result;
    if (RegQueryValueExW(key, kUserAgentValue, nullptr, &type, reinterpret_cast<LPBYTE>(agent), &size)
            == ERROR_SUCCESS
        && (type == REG_SZ || type == REG_EXPAND_SZ))
        result = agent;
    RegCloseKey(key);
    return result;
}

} // namespace

// Either the thread starts and posts the end message, or a failure here posts it. A non-null
// postBody selects POST, so an empty body is still a POST.
CHttpSession::CHttpSession(HWND notifyWnd, UINT endMessage, const CString& url, int port, LPCWSTR postBody,
    int fileFlag, UINT progressMessage, UINT fileNameMessage, const HttpRequestOptions& options)
    : m_hNotifyWnd(notifyWnd)
    , m_endMessage(endMessage)
    , m_progressMessage(progressMessage)
    , m_fileNameMessage(fileNameMessage)
    , m_url(url)
    , m_port(port)
    , m_post(postBody != nullptr)
    , m_postBody(postBody)
    , m_fileFlag(fileFlag)
{
    m_userAgent = ReadUserAgent();
    for (int i = 0; i < kOpenAttempts && !m_hInternet; ++i)
        m_hInternet
            = InternetOpenW(m_userAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (!m_hInternet) {
        // The owner waits for an end message: it still gets one, with the reason.
        m_error = { 4, static_cast<int>(GetLastError()) };
        ::PostMessage(m_hNotifyWnd, m_endMessage, 0, 0);
        // No thread will take the activity over on this path, so it ends here.
        m_activity.reset();
        return;
    }
    m_pRequest = new CHttpRequest(m_hInternet);
    m_pRequest->SetUrl(m_url);
    m_pRequest->SetFileMode(m_fileFlag);
    m_pRequest->SetOptions(options);
    m_pRequest->SetNotify(m_hNotifyWnd, m_progressMessage, m_fileNameMessage);
    // Created suspended so that m_bAutoDelete is cleared before the thread can finish. Otherwise
    // MFC would delete the thread object at its end, and WaitForThread and the destructor would
    // use a dead pointer.
    m_pThread = AfxBeginThread(&CHttpSession::ThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pThread) {
        m_error = { 4, static_cast<int>(ERROR_NOT_ENOUGH_MEMORY) };
        ::PostMessage(m_hNotifyWnd, m_endMessage, 0, 0);
        m_activity.reset();
        return;
    }
    m_pThread->m_bAutoDelete = FALSE;
    m_pThread->ResumeThread();
}

// Does not wait for the thread, so Run must have ended first. The request goes before the internet
// handle it was made with.
CHttpSession::~CHttpSession()
{
    delete m_pRequest;
    delete m_pThread;
    if (m_hInternet) InternetCloseHandle(m_hInternet);
}

// The result of Run is dropped: the end message goes out on success and failure alike.
UINT CHttpSession::ThreadProc(LPVOID param)
{
    auto* session = static_cast<CHttpSession*>(param);
    // Ends after the post: the owner may delete the session once the message is handled.
    std::unique_ptr<tiv::ActivityScope> activity = std::move(session->m_activity);
    session->Run();
    ::PostMessage(session->m_hNotifyWnd, session->m_endMessage, 0, 0);
    return 0;
}

BOOL CHttpSession::Run()
{
    if (!m_pRequest) return FALSE;
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    // A URL that parses but has another scheme, such as ftp, is refused with stage 1 like a
    // malformed one.
    if (!AfxParseURL(m_url, service, server, object, port)
        || (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS)) {
        m_error = { 1, 0 };
        return FALSE;
    }
    // TLS follows the scheme, whatever the port.
    m_pRequest->SetSecure(service == AFX_INET_SERVICE_HTTPS);
    BOOL ok
        = m_post ? m_pRequest->Post(server, object, port, m_postBody) : m_pRequest->Get(server, object, port);
    // Copied into the session, because the paths without a request report through m_error too.
    if (!ok) m_error = *m_pRequest->GetError();
    return ok;
}

// Only passes the request on; use WaitForThread to learn that the thread has ended.
void CHttpSession::Cancel()
{
    if (m_pRequest) m_pRequest->Cancel();
}

BOOL CHttpSession::IsCancelled() const
{
    return m_pRequest ? m_pRequest->IsCancelled() : FALSE;
}

void CHttpSession::GetData(CByteArray& data)
{
    // Without a request the array is emptied, so the caller never takes its old contents for a
    // reply.
    if (m_pRequest)
        m_pRequest->GetData(data);
    else
        data.RemoveAll();
}

CString CHttpSession::GetUrl()
{
    return m_pRequest ? m_pRequest->GetUrl() : m_url;
}

CString CHttpSession::GetFileName()
{
    return m_pRequest ? m_pRequest->GetFileName() : CString();
}

void CHttpSession::SetFileName(const CString& path)
{
    if (m_pRequest) m_pRequest->SetFileName(path);
}

CString CHttpSession::GetContentType()
{
    return m_pRequest ? m_pRequest->GetContentType() : CString();
}

CString CHttpSession::GetResponseHeaders()
{
    return m_pRequest ? m_pRequest->GetResponseHeaders() : CString();
}

CString CHttpSession::GetContentEncoding()
{
    return m_pRequest ? m_pRequest->GetContentEncoding() : CString();
}

DWORD CHttpSession::GetStatusCode()
{
    return m_pRequest ? m_pRequest->GetStatusCode() : 0;
}

void CHttpSession::WaitForThread()
{
    if (m_pThread) WaitForSingleObject(m_pThread->m_hThread, INFINITE);
}

// True means that the thread has ended or was never started; false means that the time ran out.
// With 0 ms it only polls.
bool CHttpSession::WaitForThread(DWORD ms)
{
    return !m_pThread || WaitForSingleObject(m_pThread->m_hThread, ms) == WAIT_OBJECT_0;
}

CString GetWinInetErrorText(const HttpError& error)
{
    if (error.code == ERROR_INTERNET_EXTENDED_ERROR) {
        DWORD code = 0;
        DWORD length = 0;
        // The first call has no buffer and is expected to fail, giving the needed length. Any
        // other outcome means there is no text to fetch.
        if (InternetGetLastResponseInfoW(&code, nullptr, &length)
            || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return CString();
        // One character more than the length passed below, and zero filled, so the text is
        // terminated: a length of 40 gives 41 characters.
        std::vector<WCHAR> text(length + 1, 0);
        InternetGetLastResponseInfoW(&code, text.data(), &length);
        return CString(text.data());
    }
    return CString(InternetErrorMessage(static_cast<DWORD>(error.code)));
}

// Stages 1 and 3 carry no code and use the full text. Stages 4 to 7 put the description before the
// code, and any other stage gives an empty string.
CString GetShortHttpErrorText(const HttpError& error)
{
    CString text;
    if (error.stage == 1 || error.stage == 3) return GetHttpErrorText(error);
    if (error.stage >= 4 && error.stage <= 7)
        text.Format(u"%s\r\n：エラーコード：%d", GetWinInetErrorText(error).GetString(), error.code);
    return text;
}

CString GetHttpErrorText(const HttpError& error)
{
    struct StageText {
        int stage;
        const char16_t* text;
    };
    static constexpr StageText kStageTexts[] = {
        { 1, u"無効なURLが指定されました" },
        { 3, u"タイムアウト サーバーに接続できませんでした" },
        { 4, u"接続エラー エラーコード：%d\r\nエラー詳細：%s" },
        { 5, u"送信エラー エラーコード：%d\r\nエラー詳細：%s" },
        { 6, u"受信エラー エラーコード：%d\r\nエラー詳細：%s" },
        { 7, u"システムエラー エラーコード：%d\r\nエラー詳細：%s" },
    };
    CString text;
    // Each format must take the code first and the description second. The rows for stages 1 and 3
    // have no placeholders and ignore both; a stage without a row leaves the text empty.
    for (const StageText& row : kStageTexts)
        if (row.stage == error.stage) text.Format(row.text, error.code, GetWinInetErrorText(error).GetString());
    return text;
}
