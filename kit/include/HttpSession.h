// One download on a worker thread, reported to a window by three registered messages:
// "WinInetFileName" (sent before a non-text body; the handler calls SetFileName and returns
// 0, or non-zero to cancel), "WinInetRecvProgress" (sent while a file grows: wParam percent
// or 0 for an unknown length, lParam the low 32 bits of the bytes received) and
// "WinInetEndThread" (posted once when the download has ended).
// A file body is written beside the target ("<target>~<n>") and takes the target's place
// only once it is complete: a download that fails or is cancelled leaves the target as it
// was. A body kept in memory ends the download past 64 MB (stage 6, 12152).
#pragma once

#include "HttpRequest.h"

inline constexpr const char16_t* kWinInetEndThread = u"WinInetEndThread";
inline constexpr const char16_t* kWinInetRecvProgress = u"WinInetRecvProgress";
inline constexpr const char16_t* kWinInetFileName = u"WinInetFileName";

class CHttpSession {
public:
    // Starts the download at once. port is kept but the URL's own port is used; postBody
    // null means GET. With fileNameMessage 0 every body is kept in memory, whatever its type,
    // unless the options let fileFlag decide (1 a file, 0 memory).
    // When no internet handle opens, the end message is posted at once and GetError tells
    // why (stage 4).
    CHttpSession(HWND notifyWnd, UINT endMessage, const CString& url, int port, LPCWSTR postBody,
        int fileFlag, UINT progressMessage, UINT fileNameMessage, const HttpRequestOptions& options = {});
    virtual ~CHttpSession();
    CHttpSession(const CHttpSession&) = delete;
    CHttpSession& operator=(const CHttpSession&) = delete;

    // Worker body: Run, then the end message.
    static UINT ThreadProc(LPVOID param);
    BOOL Run();

    void Cancel();
    BOOL IsCancelled() const;
    void GetData(CByteArray& data);
    CString GetUrl();
    // The plain file name the server offered, or empty.
    CString GetFileName();
    void SetFileName(const CString& path);
    CString GetContentType();
    // Kept when the options ask for it (HttpRequestOptions::keepRawHeaders); see CHttpRequest.
    CString GetResponseHeaders();
    CString GetContentEncoding();
    DWORD GetStatusCode();
    // Valid after the end message.
    HttpError* GetError() { return &m_error; }
    // The port the caller gave; the connection uses the URL's.
    int GetPort() const { return m_port; }
    // Waits for the worker to end; at once when there is none.
    void WaitForThread();
    // The same, at most ms; false when the worker had not ended by then.
    bool WaitForThread(DWORD ms);

private:
    CWinThread* m_pThread = nullptr;
    CHttpRequest* m_pRequest = nullptr;
    HINTERNET m_hInternet = nullptr;
    HWND m_hNotifyWnd;
    UINT m_endMessage;
    UINT m_progressMessage;
    UINT m_fileNameMessage;
    CString m_url;
    int m_port;
    bool m_post;
    CString m_postBody;
    CString m_userAgent;
    int m_fileFlag;
    HttpError m_error { 0, 0 };
};

// The text for the user of an error's WinInet or system code; for 12003 the server's last
// response text; empty when there is none.
CString GetWinInetErrorText(const HttpError& error);
inline CString GetWinInetErrorText(const HttpError* error)
{
    return error ? GetWinInetErrorText(*error) : CString();
}

// What the user hears of a failed request, by its stage: 1 an invalid address, 3 a time-out,
// 4 to 7 the stage (connection, send, receive, system) with the code and its
// GetWinInetErrorText; empty for 0, for 2 (cancelled) and for any other stage.
CString GetHttpErrorText(const HttpError& error);
