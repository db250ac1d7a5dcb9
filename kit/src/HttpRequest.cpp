/*
 * Runs an HTTP request over asynchronous WinInet and blocks the calling thread until it ends.
 * SendRequest connects, opens, sends, reads the headers, chooses memory or a file for the body and
 * reads it in chunks; after a pending call it waits for an event that StatusCallback sets, with a
 * time limit and the cancel event beside it. The error, the body buffer, the target and the byte
 * count are guarded by m_lock, the address by m_urlLock. A file body grows in a work file that
 * EndFile moves into place or deletes.
 */
#include "HttpRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "DownloadFileName.h"
#include "codepage.h"
#include "winfile.h"

namespace {

// Growing in steps of this size spares a reallocation for each chunk.
constexpr std::size_t kGrowStep = 131072;
constexpr int kConnectAttempts = 5;
constexpr int kErrorWriteFault = 29;
constexpr ULONGLONG kMebibyteBit = 1ull << 20;
// A body kept in memory (a page or a feed) beyond this is refused; files are not bounded.
constexpr std::size_t kMaxMemoryBody = std::size_t { 64 } << 20;

// One limit in milliseconds, shared by the requests of the whole process and therefore atomic.
std::atomic<DWORD> g_stepTimeout { 60000 };

constexpr const char16_t* kXhtmlType = u"application/xhtml+xml";
// Content types whose bodies are kept in memory; everything else goes to a file.
constexpr const char16_t* kTextTypes[] = {
    u"text/html",
    u"text/x-server-parsed-html",
    u"application/xml",
    kXhtmlType,
    u"text/xml",
};

// The code for a download file that would not open, from errno: a folder that cannot be
// written (a write-protected card too) is access denied.
int FileOpenError()
{
    const bool refused = errno == EACCES || errno == EPERM || errno == EROFS;
    return static_cast<int>(refused ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
}

bool IsTextType(const CString& contentType, bool xhtml = true)
{
    // A prefix match, so "text/html; charset=utf-8" counts. The prefixes are lower case, which is
    // why ReadHeaders lowers the type first. The xhtml test compares pointers, which works because
    // the table holds kXhtmlType itself.
    for (const char16_t* prefix : kTextTypes)
        if (contentType.str().starts_with(prefix) && (xhtml || prefix != kXhtmlType)) return true;
    return false;
}

// A header's value (or the raw header block), however long: the reply's headers are
// bounded. False when it has none.
bool QueryHeader(HINTERNET request, DWORD query, CString& value)
{
    // The first call has no buffer and is expected to fail, giving the size in bytes with the
    // terminating zero.
    DWORD size = 0;
    if (HttpQueryInfoW(request, query, nullptr, &size, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    std::u16string text(size / sizeof(WCHAR) + 1, u'\0');
    if (!HttpQueryInfoW(request, query, text.data(), &size, nullptr)) return false;
    // After success size leaves the zero out: for "text/xml" the first call gives 18 bytes and the
    // second 16, so 8 units stay.
    text.resize(size / sizeof(WCHAR));
    value = CString(text);
    return true;
}

} // namespace

// The cancel event is manual-reset, so once set it stays set for later waits. The other two reset
// themselves, so one signal lets one wait through.
CHttpRequest::CHttpRequest(HINTERNET internet)
    : m_hInternet(internet)
    , m_hCancel(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    , m_hCreated(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    , m_hComplete(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
}

CHttpRequest::~CHttpRequest()
{
    // Order matters: an unfinished work file is discarded, then the callback is detached with the
    // handles, and only then go the events it signals.
    EndFile(FALSE);
    CloseHandles();
    CloseKernelHandle(m_hCancel);
    CloseKernelHandle(m_hCreated);
    CloseKernelHandle(m_hComplete);
}

void CHttpRequest::SetStepTimeout(DWORD ms)
{
    g_stepTimeout = ms;
}

DWORD CHttpRequest::GetStepTimeout()
{
    return g_stepTimeout;
}

BOOL CHttpRequest::Get(const CString& host, const CString& object, INTERNET_PORT port)
{
    return SendRequest(host, object, port, u"GET", nullptr, nullptr);
}

BOOL CHttpRequest::Post(const CString& host, const CString& object, INTERNET_PORT port, const CString& body)
{
    return SendRequest(host, object, port, u"POST",
        m_options.ownHeaders ? nullptr : u"Content-Type: application/x-www-form-urlencoded", &body);
}

void CHttpRequest::Cancel()
{
    // The flag comes first, so a thread woken by the event already sees it.
    m_cancelled = true;
    SetEvent(m_hCancel);
}

BOOL CHttpRequest::IsCancelled() const
{
    return m_cancelled.load();
}

void CHttpRequest::GetData(CByteArray& data)
{
    CSingleLock lock(&m_lock, TRUE);
    // m_data is allocated in steps and may be longer than the body; only m_dataSize bytes count.
    data.SetSize(static_cast<INT_PTR>(m_dataSize));
    if (m_dataSize) std::memcpy(data.GetData(), m_data.GetData(), m_dataSize);
}

CString CHttpRequest::GetUrl()
{
    std::lock_guard lock(m_urlLock);
    return m_url;
}

void CHttpRequest::SetUrl(const CString& url)
{
    std::lock_guard lock(m_urlLock);
    m_url = url;
}

CString CHttpRequest::GetFileName()
{
    return m_fileName;
}

CString CHttpRequest::GetContentType()
{
    return m_contentType;
}

CString CHttpRequest::GetContentEncoding()
{
    return m_contentEncoding;
}

CString CHttpRequest::GetResponseHeaders()
{
    return m_rawHeaders;
}

DWORD CHttpRequest::GetStatusCode()
{
    return m_statusCode;
}

void CHttpRequest::SetFileName(const CString& path)
{
    CSingleLock lock(&m_lock, TRUE);
    m_targetFile = path;
}

void CHttpRequest::SetNotify(HWND wnd, UINT progressMessage, UINT fileNameMessage)
{
    m_hNotifyWnd = wnd;
    m_progressMessage = progressMessage;
    m_fileNameMessage = fileNameMessage;
}

// Stages used in this code: 2 cancelled, 3 timed out, 4 connect or open, 5 send, 6 reading or
// storing the body, 7 a failure reported by the callback. Takes m_lock, so code that already holds
// it writes m_error directly.
void CHttpRequest::SetError(int stage, int code)
{
    CSingleLock lock(&m_lock, TRUE);
    m_error = { stage, code };
}

DWORD CHttpRequest::StepTimeout() const
{
    const DWORD process = GetStepTimeout();
    // An option can only shorten the process limit: 20000 against 60000 gives 20000, 90000 gives
    // 60000, and 0 means no limit of its own.
    return m_options.stepTimeout != 0 && m_options.stepTimeout < process ? m_options.stepTimeout : process;
}

// TRUE only when the event came and no error is recorded, so a failure the callback noted before
// signalling ends the wait with FALSE. A limit of 0 counts as timed out at once.
BOOL CHttpRequest::WaitForEvent(HANDLE event, DWORD ms)
{
    if (ms != 0) {
        HANDLE handles[2] = { event, m_hCancel };
        DWORD result = WaitForMultipleObjects(2, handles, FALSE, ms);
        // When both handles are signalled the lower index wins, so a cancel can go unnoticed here;
        // ReadBody therefore tests IsCancelled after its wait.
        if (result == WAIT_OBJECT_0) {
            CSingleLock lock(&m_lock, TRUE);
            return m_error.stage == 0;
        }
        if (result == WAIT_OBJECT_0 + 1) {
            SetError(2, 0);
            return FALSE;
        }
    }
    SetError(3, 0);
    return FALSE;
}

void CHttpRequest::StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
{
    auto* self = reinterpret_cast<CHttpRequest*>(context);
    if (!self || !info) return;
    switch (status) {
    case INTERNET_STATUS_RESPONSE_RECEIVED:
        // A received length of 0 marks the end of the body; ReadBody tests the flag before each
        // read.
        if (length >= sizeof(DWORD) && *static_cast<const DWORD*>(info) == 0) self->m_endOfData = true;
        break;
    case INTERNET_STATUS_HANDLE_CREATED:
        // The handle is stored before the event is set, since SendRequest uses it right after the
        // wait.
        self->m_hRequest = reinterpret_cast<HINTERNET>(static_cast<INTERNET_ASYNC_RESULT*>(info)->dwResult);
        SetEvent(self->m_hCreated);
        break;
    case INTERNET_STATUS_REQUEST_COMPLETE: {
        const auto* result = static_cast<INTERNET_ASYNC_RESULT*>(info);
        // WinInet's thread: the worker may be setting a cancel or time-out at the same moment.
        if (result->dwResult == 0) self->SetError(7, static_cast<int>(result->dwError));
        SetEvent(self->m_hComplete);
        break;
    }
    case INTERNET_STATUS_REDIRECT:
        // Keeps GetUrl at the address last redirected to.
        self->SetUrl(CString(static_cast<LPCWSTR>(info)));
        break;
    default:
        break;
    }
}

BOOL CHttpRequest::SendRequest(const CString& host, const CString& object, INTERNET_PORT port, LPCWSTR verb,
    LPCWSTR headers, const CString* body)
{
    m_endOfData = false;
    // The read buffer and its description outlive the handles: a pending read is filled
    // until the close.
    ReadSlot slot {};
    // Declared after slot and so destroyed before it: the handles are closed on each way out while
    // the read buffer still exists.
    struct Closer {
        CHttpRequest* request;
        ~Closer() { request->CloseHandles(); }
    } closer { this };

    for (int i = 0; i < kConnectAttempts && !m_hConnect; ++i)
        m_hConnect = InternetConnectW(m_hInternet, host, port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!m_hConnect) {
        SetError(4, static_cast<int>(GetLastError()));
        return FALSE;
    }
    // Request handles opened from this connection inherit the callback.
    InternetSetStatusCallbackW(m_hConnect, &CHttpRequest::StatusCallback);

    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    // Redirects from HTTP to HTTPS are let through; those from HTTPS to HTTP only if the option
    // does not refuse them.
    if (!m_options.refuseRedirectToHttp) flags |= INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP;
    // 1 forces HTTPS, a negative value decides by the port, and anything else is plain HTTP.
    if (m_secure == 1 || (m_secure < 0 && port == INTERNET_DEFAULT_HTTPS_PORT)) flags |= INTERNET_FLAG_SECURE;
    if (!m_options.sharedCookies) flags |= INTERNET_FLAG_NO_COOKIES;
    LPCWSTR acceptTypes[] = { u"*/*", nullptr };
    HINTERNET opened = HttpOpenRequestW(m_hConnect, verb, object, nullptr, nullptr,
        m_options.acceptAnyType ? acceptTypes : nullptr, flags, reinterpret_cast<DWORD_PTR>(this));
    // The open may return the handle now or fail with ERROR_IO_PENDING; in that case the callback
    // stores it in m_hRequest.
    if (opened) {
        m_hRequest = opened;
        if (IsCancelled()) return FALSE;
    } else {
        DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            SetError(4, static_cast<int>(error));
            return FALSE;
        }
        if (!WaitForEvent(m_hCreated, StepTimeout())) return FALSE;
    }

    // The whole body goes out, however long.
    std::string bytes = body ? WideToMb(body->str(), m_options.postUtf8 ? CP_UTF8 : CP_ACP) : std::string();
    if (m_options.ownHeaders) headers = m_options.headers.IsEmpty() ? nullptr : m_options.headers.GetString();
    BOOL sent = HttpSendRequestW(m_hRequest, headers,
        headers ? static_cast<DWORD>(std::char_traits<char16_t>::length(headers)) : 0,
        body ? bytes.data() : nullptr, static_cast<DWORD>(bytes.size()));
    if (sent) {
        if (IsCancelled()) return FALSE;
    } else {
        DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            SetError(5, static_cast<int>(error));
            return FALSE;
        }
    }
    if (!WaitForEvent(m_hComplete, StepTimeout())) return FALSE;

    if (m_options.keepRawHeaders && !ReadRawHeaders()) return FALSE;
    ReadHeaders();
    if (!BeginBody()) return FALSE;
    return EndFile(ReadBody(slot));
}

BOOL CHttpRequest::ReadRawHeaders()
{
    if (QueryHeader(m_hRequest, HTTP_QUERY_RAW_HEADERS_CRLF, m_rawHeaders)) return TRUE;
    LogHeaderFailure();
    return FALSE;
}

void CHttpRequest::LogHeaderFailure()
{
    if (m_options.headerFailureLog.IsEmpty()) return;
    // The address goes through the caller's mask, if there is one, before it reaches the log.
    const CString url = m_options.maskForLog ? m_options.maskForLog(GetUrl()) : GetUrl();
    FILE* file = DeviceFopen(std::u16string_view(m_options.headerFailureLog.str()), "ab");
    if (!file) return;
    const std::string line = WideToMb((u"HttpQueryInfoW ERR:" + url + u"\r\n").str(), CP_ACP);
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

void CHttpRequest::ReadHeaders()
{
    QueryHeader(m_hRequest, HTTP_QUERY_CONTENT_TYPE, m_contentType);
    if (QueryHeader(m_hRequest, HTTP_QUERY_CONTENT_ENCODING, m_contentEncoding)) m_contentEncoding.MakeLower();
    CString disposition;
    QueryHeader(m_hRequest, HTTP_QUERY_CONTENT_DISPOSITION, disposition);
    int at = disposition.Find(u"filename=");
    if (!disposition.IsEmpty() && at >= 0) {
        // 9 is the length of "filename=". For a value such as "a.txt" in quotes followed by more
        // parameters, the opening quote is removed and the cut at the closing one leaves a.txt.
        CString rest = disposition.Mid(at + 9);
        const bool quoted = rest.GetAt(0) == u'"';
        if (quoted) rest = rest.Mid(1);
        int quote = rest.Find(u'"');
        if (quote >= 0 && (quoted || !m_options.unquotedNameToEnd)) rest = rest.Left(quote);
        if (!rest.IsEmpty()) m_fileName = MakePlainFileName(rest);
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    if (HttpQueryInfoW(m_hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        m_statusCode = status;
    {
        CSingleLock lock(&m_lock, TRUE);
        ULONGLONG length = 0;
        size = sizeof length;
        if (HttpQueryInfoW(
                m_hRequest, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, &length, &size, nullptr))
            m_contentLength = static_cast<LONGLONG>(length);
        m_received = 0;
    }
    m_contentType.MakeLower();
}

BOOL CHttpRequest::BeginBody()
{
    m_dropBody = false;
    if (m_options.textTypesOnly) {
        m_bFileMode = FALSE;
        // Another type, XHTML included, is not an error: its bytes are read and counted but not
        // kept.
        m_dropBody = !IsTextType(m_contentType, false);
        return TRUE;
    }
    // Without a file-name message nobody can name a file: the body stays in memory.
    const bool memory = m_options.memoryOnly
        || (m_options.fileModeByFlag ? !m_bFileMode : IsTextType(m_contentType) || m_fileNameMessage == 0);
    if (memory) {
        m_bFileMode = FALSE;
        return TRUE;
    }
    m_bFileMode = TRUE;
    {
        CSingleLock lock(&m_lock, TRUE);
        // Emptied so that an old target is not taken for the window's answer. The lock ends before
        // SendMessage, because a handler on another thread that calls SetFileName would wait for
        // it.
        m_targetFile.Empty();
    }
    if (::SendMessage(m_hNotifyWnd, m_fileNameMessage, 0, 0) != 0) {
        Cancel();
        return FALSE;
    }
    // The body goes to a work file beside the target, which stays as it is until the body is
    // complete. The handle only holds the work file's name for this download; the chunks are
    // appended by name.
    CSingleLock lock(&m_lock, TRUE);
    // No target named is no error yet: AppendToFile fails on the first chunk, while an empty body
    // succeeds.
    if (m_targetFile.IsEmpty()) return TRUE;
    std::u16string part;
    m_hPart = CreateWorkFile(m_targetFile.str(), part);
    if (m_hPart == INVALID_HANDLE_VALUE) {
        m_error = { 6, static_cast<int>(GetLastError()) };
        return FALSE;
    }
    m_partFile = CString(part);
    return TRUE;
}

BOOL CHttpRequest::EndFile(BOOL complete)
{
    CSingleLock lock(&m_lock, TRUE);
    // Memory bodies have no work file and pass through. Clearing the name below makes a second
    // call, as from the destructor, do nothing.
    if (m_partFile.IsEmpty()) return complete;
    // Put in place or removed while still held, so that no other save takes it meanwhile.
    if (complete && !MoveFileExW(m_partFile, m_targetFile, MOVEFILE_REPLACE_EXISTING)) {
        m_error = { 6, static_cast<int>(GetLastError()) };
        complete = FALSE;
    }
    if (!complete) DeleteFileW(m_partFile);
    m_partFile.Empty();
    CloseHandle(m_hPart);
    m_hPart = INVALID_HANDLE_VALUE;
    return complete;
}

BOOL CHttpRequest::ReadBody(ReadSlot& slot)
{
    INTERNET_BUFFERSA& read = slot.description;
    BYTE* buffer = slot.data;
    while (!m_endOfData) {
        read = INTERNET_BUFFERSA {};
        read.dwStructSize = sizeof read;
        read.lpvBuffer = buffer;
        // Going in, the room in the buffer, held between 1 and kMaxReadSize; coming back, the
        // bytes read, where 0 means the end.
        read.dwBufferLength = std::min<DWORD>(std::max<DWORD>(m_options.readSize, 1), kMaxReadSize);
        if (!InternetReadFileExA(m_hRequest, &read, 0, reinterpret_cast<DWORD_PTR>(this))) {
            DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING) {
                SetError(6, static_cast<int>(error));
                return FALSE;
            }
            if (!WaitForEvent(m_hComplete, StepTimeout())) return FALSE;
        }
        if (IsCancelled()) return FALSE;
        if (read.dwBufferLength == 0) break;
        if (!StoreChunk(buffer, read.dwBufferLength)) return FALSE;
    }
    return TRUE;
}

BOOL CHttpRequest::StoreChunk(const BYTE* data, DWORD size)
{
    ULONGLONG before, after;
    {
        CSingleLock lock(&m_lock, TRUE);
        before = m_received;
        if (!m_bFileMode && m_dropBody) {
            m_received += size;
            return TRUE;
        }
        if (!m_bFileMode) {
            std::size_t need = m_dataSize + size;
            // Too large a body is a failure, not a cut: what was gathered is freed.
            if (need > kMaxMemoryBody) {
                m_error = { 6, static_cast<int>(ERROR_HTTP_INVALID_SERVER_RESPONSE) };
                m_data.RemoveAll();
                m_data.FreeExtra();
                m_dataSize = 0;
                return FALSE;
            }
            // Rounds up to whole steps: a need of 131073 gives 262144.
            if (need > static_cast<std::size_t>(m_data.GetSize()))
                m_data.SetSize(static_cast<INT_PTR>((need + kGrowStep - 1) / kGrowStep * kGrowStep));
            std::memcpy(m_data.GetData() + m_dataSize, data, size);
            m_dataSize = need;
            m_received += size;
            return TRUE;
        }
        if (!AppendToFile(data, size)) return FALSE;
        m_received += size;
        after = m_received;
    }
    // Sent without the lock, so the window's handler may read the request.
    ReportProgress(before, after);
    return TRUE;
}

// Runs under the lock.
BOOL CHttpRequest::AppendToFile(const BYTE* data, DWORD size)
{
    if (m_partFile.IsEmpty()) {
        m_error = { 6, static_cast<int>(ERROR_PATH_NOT_FOUND) };
        return FALSE;
    }
    FILE* file = DeviceFopen(std::u16string_view(m_partFile.str()), "ab");
    if (!file) {
        m_error = { 6, FileOpenError() };
        return FALSE;
    }
    bool written = std::fwrite(data, 1, size, file) == size;
    // fclose writes out buffered bytes, so it can fail where fwrite did not; it stands first in
    // the test so that the file is closed in either case.
    if (std::fclose(file) != 0 || !written) {
        m_error = { 6, kErrorWriteFault };
        return FALSE;
    }
    return TRUE;
}

void CHttpRequest::ReportProgress(ULONGLONG before, ULONGLONG after)
{
    // True when bit 20 differs, as when the count passes a multiple of 1048576: 1048000 to 1049000
    // does, 1049000 to 1050000 does not. With chunks under a mebibyte this limits messages to
    // about one per mebibyte.
    const bool crossed = ((before ^ after) & kMebibyteBit) != 0;
    const auto lParam = static_cast<LPARAM>(static_cast<DWORD>(after & 0xFFFFFFFFull));
    LONGLONG length;
    {
        CSingleLock lock(&m_lock, TRUE);
        length = m_contentLength;
    }
    // With a known length, reaching it reports 100 whether or not a boundary was crossed.
    if (length > 0 && after >= static_cast<ULONGLONG>(length)) {
        ::SendMessage(m_hNotifyWnd, m_progressMessage, 100, lParam);
    } else if (length > 0) {
        ULONGLONG percent = after * 100 / static_cast<ULONGLONG>(length);
        // A percentage of 0 is not sent, since 0 is what an unknown length reports.
        if (percent >= 1 && crossed) ::SendMessage(m_hNotifyWnd, m_progressMessage, percent, lParam);
    } else if (crossed) {
        ::SendMessage(m_hNotifyWnd, m_progressMessage, 0, lParam);
    }
}

void CHttpRequest::CloseHandles()
{
    if (m_hRequest) {
        // Detached before closing, so that the close no longer calls into this object; the null
        // set afterwards lets the destructor call this again.
        InternetSetStatusCallbackW(m_hRequest, nullptr);
        InternetCloseHandle(m_hRequest);
        m_hRequest = nullptr;
    }
    if (m_hConnect) {
        InternetSetStatusCallbackW(m_hConnect, nullptr);
        InternetCloseHandle(m_hConnect);
        m_hConnect = nullptr;
    }
}
