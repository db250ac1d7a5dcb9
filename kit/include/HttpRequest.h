// One HTTP transaction over WinInet in asynchronous mode, run on a download worker thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "afxmt.h"
#include "afxstr.h"
#include "afxwin.h"
#include "wininet.h"

// Where a request failed, and the WinInet or system code.
struct HttpError {
    int stage; // 0 none, 1 URL not parsed, 2 cancelled, 3 time-out, 4 open, 5 send, 6 read, 7 completed with
               // error
    int code;
};

// Where a program's transaction differs from the usual one; the defaults are the kit's own.
struct HttpRequestOptions {
    // The request names "*/*" as its accepted types; false: it names none.
    bool acceptAnyType = true;
    // Only text/html, text/x-server-parsed-html, application/xml and text/xml bodies are
    // kept (in memory); any other body, application/xhtml+xml too, is read and dropped.
    bool textTypesOnly = false;
    // Memory or file by the session's file flag instead of by the answer's content type.
    bool fileModeByFlag = false;
    // Bytes asked for by each read, at most CHttpRequest::kMaxReadSize.
    DWORD readSize = 4096;
    // A Content-Disposition file name without quotes runs to the end of the header.
    bool unquotedNameToEnd = false;
    // A redirect from https to plain http fails the request (stage 7, 12040) instead of being
    // followed, so that cookies and form bodies never leave in clear.
    bool refuseRedirectToHttp = false;

    // The radio players' client:
    // Header lines (CR LF separated) that every GET and POST sends; with them a POST carries
    // exactly these lines (no form Content-Type of the kit's).
    bool ownHeaders = false;
    CString headers {};
    // Every body is kept in memory, whatever its type; no file-name or progress message goes out.
    bool memoryOnly = false;
    // The longest wait for each asynchronous step, in ms (0: the process's only); the
    // process's limit (SetStepTimeout) still applies when it is shorter.
    DWORD stepTimeout = 0;
    // A POST body goes out in UTF-8 instead of the system's code page.
    bool postUtf8 = false;
    // The raw header block of the final response is kept (GetResponseHeaders). When it cannot
    // be read, the request fails and "HttpQueryInfoW ERR:" and the URL (through maskForLog,
    // when set) are appended as a line to headerFailureLog, a device path, when one is named.
    bool keepRawHeaders = false;
    CString headerFailureLog {};
    CString (*maskForLog)(const CString&) = nullptr;
    // The process's cookie store is used (cookies set by a server go back with later
    // requests); false: a request sends only the cookies its own header lines name.
    bool sharedCookies = true;
};

class CHttpRequest {
public:
    static constexpr DWORD kMaxReadSize = 40960;

    explicit CHttpRequest(HINTERNET internet);
    virtual ~CHttpRequest();
    CHttpRequest(const CHttpRequest&) = delete;
    CHttpRequest& operator=(const CHttpRequest&) = delete;

    BOOL Get(const CString& host, const CString& object, INTERNET_PORT port);
    BOOL Post(const CString& host, const CString& object, INTERNET_PORT port, const CString& body);

    void Cancel();
    BOOL IsCancelled() const;
    HttpError* GetError() { return &m_error; }
    void GetData(CByteArray& data);
    CString GetUrl();
    CString GetFileName();
    CString GetContentType();
    // The final response's Content-Encoding, lower-cased; empty when absent.
    CString GetContentEncoding();
    // The final response's status line and header lines, each ended by CR LF, when the options
    // keep them; else empty.
    CString GetResponseHeaders();
    // The HTTP status code of the final response, 0 before its headers came.
    DWORD GetStatusCode();
    void SetFileName(const CString& path);

    void SetUrl(const CString& url);
    void SetFileMode(BOOL fileMode) { m_bFileMode = fileMode; }
    void SetNotify(HWND wnd, UINT progressMessage, UINT fileNameMessage);
    void SetOptions(const HttpRequestOptions& options) { m_options = options; }
    // TLS for this request; without a call it is used when the port is 443.
    void SetSecure(BOOL secure) { m_secure = secure ? 1 : 0; }

    // Waits for the event or the cancel event; ms 0 counts as timed out.
    BOOL WaitForEvent(HANDLE event, DWORD ms);
    HANDLE HandleCreatedEvent() const { return m_hCreated; }
    HANDLE RequestCompleteEvent() const { return m_hComplete; }

    // The longest wait for each asynchronous step, for every request of the process.
    static void SetStepTimeout(DWORD ms);
    static DWORD GetStepTimeout();

    static void StatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);

protected:
    BOOL SendRequest(const CString& host, const CString& object, INTERNET_PORT port, LPCWSTR verb,
        LPCWSTR headers, const CString* body);

private:
    struct ReadSlot {
        INTERNET_BUFFERSA description;
        BYTE data[kMaxReadSize];
    };

    void SetError(int stage, int code);
    DWORD StepTimeout() const;
    BOOL ReadRawHeaders();
    void LogHeaderFailure();
    void ReadHeaders();
    BOOL BeginBody();
    // Puts a complete file body in place of the target, or removes an incomplete one.
    BOOL EndFile(BOOL complete);
    BOOL ReadBody(ReadSlot& slot);
    BOOL StoreChunk(const BYTE* data, DWORD size);
    BOOL AppendToFile(const BYTE* data, DWORD size);
    void ReportProgress(ULONGLONG before, ULONGLONG after);
    void CloseHandles();

    HttpRequestOptions m_options;
    BOOL m_bFileMode = FALSE;
    LONGLONG m_contentLength = 0;
    ULONGLONG m_received = 0;
    HWND m_hNotifyWnd = nullptr;
    UINT m_progressMessage = 0;
    UINT m_fileNameMessage = 0;
    CString m_targetFile;
    CString m_partFile; // where a file body is written until it is complete
    HANDLE m_hPart = INVALID_HANDLE_VALUE; // holds the work file for this download
    HINTERNET m_hInternet;
    HttpError m_error { 0, 0 };
    HANDLE m_hCancel;
    CCriticalSection m_lock;
    CByteArray m_data;
    std::size_t m_dataSize = 0;
    CString m_url;
    CString m_fileName;
    CString m_contentType;
    CString m_contentEncoding;
    CString m_rawHeaders;
    DWORD m_statusCode = 0;
    HINTERNET m_hConnect = nullptr;
    HINTERNET m_hRequest = nullptr;
    HANDLE m_hCreated;
    HANDLE m_hComplete;
    std::atomic<bool> m_endOfData { false };
    int m_secure = -1;
    bool m_dropBody = false; // a body of a type the options do not keep
    std::atomic<bool> m_cancelled { false };
    std::mutex m_urlLock;
};
