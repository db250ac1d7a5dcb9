// WinInet call shapes over libcurl: asynchronous HTTP and HTTPS as the suite uses them.
//
// What a caller sees, in order, for a request made on a connect handle in asynchronous mode:
//  - HttpOpenRequestW returns the request handle at once, after INTERNET_STATUS_HANDLE_CREATED
//    (60) has gone to the status callback with the handle in INTERNET_ASYNC_RESULT::dwResult;
//  - HttpSendRequestW returns FALSE with ERROR_IO_PENDING; the transfer runs on a thread of
//    its own; each redirect followed is reported as INTERNET_STATUS_REDIRECT (110) with the
//    new URL as a terminated UTF-16 text (statusLength: its length in characters) as its
//    request goes out (one past the 20th is refused with 12156, unreported; one from https to
//    plain http with 12040, unreported, unless the request was opened with
//    INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP); when the final
//    response's headers are in (or the transfer failed first), INTERNET_STATUS_REQUEST_COMPLETE
//    (100) comes with dwResult TRUE, or FALSE and the WinInet error code in dwError;
//  - InternetReadFileExA copies what has arrived and returns TRUE (0 bytes at the end, with
//    INTERNET_STATUS_RESPONSE_RECEIVED (41) and a count of 0 just before it returns), or returns
//    FALSE with ERROR_IO_PENDING when nothing is there yet; the buffer is then filled later
//    and INTERNET_STATUS_REQUEST_COMPLETE reports it. A read that fails returns FALSE with the
//    WinInet code;
//  - after InternetCloseHandle has returned no callback runs for that handle and no pending
//    buffer is touched; closing a request stops its transfer at once.
// The callback is inherited by a request from its connect handle when the request is opened.
// Status callbacks run on the transfer thread, or on the caller's thread inside the call
// that causes them.
//
// A reply is malformed (12152) when one response's headers, with its trailers, pass 256 KB,
// when a header line is longer than curl takes, or when Content-Length is not one plain
// number of at most 63 bits (several equal values are one).
// Only http and https are fetched; TLS certificates and host names are always verified,
// against the system's trusted certificates (and the device's further CA file, when set) or,
// when set, the CA file of InternetSetTrustedCaFile. Cookies are kept for the whole process,
// across internet handles.
// Host names under the reserved ".invalid" domain fail with 12007 without any lookup.
// Texts (agent, host, object, headers) are UTF-16; response headers are read as UTF-8 when
// they are valid UTF-8, else as the system's multibyte code page (CP932).
#pragma once

#include "windows.h"

#include <string>

using HINTERNET = void*;
using INTERNET_PORT = WORD;

struct INTERNET_ASYNC_RESULT {
    DWORD_PTR dwResult;
    DWORD dwError;
};
using LPINTERNET_ASYNC_RESULT = INTERNET_ASYNC_RESULT*;

struct INTERNET_BUFFERSA {
    DWORD dwStructSize;
    INTERNET_BUFFERSA* Next;
    LPCSTR lpcszHeader;
    DWORD dwHeadersLength;
    DWORD dwHeadersTotal;
    LPVOID lpvBuffer;
    DWORD dwBufferLength;
    DWORD dwBufferTotal;
    DWORD dwOffsetLow;
    DWORD dwOffsetHigh;
};
using LPINTERNET_BUFFERSA = INTERNET_BUFFERSA*;

using INTERNET_STATUS_CALLBACK = void (*)(
    HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID statusInformation, DWORD statusLength);
#define INTERNET_INVALID_STATUS_CALLBACK (reinterpret_cast<INTERNET_STATUS_CALLBACK>(-1))

#define INTERNET_OPEN_TYPE_PRECONFIG 0u
#define INTERNET_OPEN_TYPE_DIRECT 1u
#define INTERNET_OPEN_TYPE_PROXY 3u
#define INTERNET_FLAG_ASYNC 0x10000000u

#define INTERNET_SERVICE_FTP 1u
#define INTERNET_SERVICE_GOPHER 2u
#define INTERNET_SERVICE_HTTP 3u
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define INTERNET_INVALID_PORT_NUMBER 0

#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP 0x00008000u
#define INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS 0x00004000u
#define INTERNET_FLAG_NO_COOKIES 0x00080000u

#define INTERNET_STATUS_RESPONSE_RECEIVED 41u
#define INTERNET_STATUS_HANDLE_CREATED 60u
#define INTERNET_STATUS_REQUEST_COMPLETE 100u
#define INTERNET_STATUS_REDIRECT 110u

#define HTTP_QUERY_CONTENT_TYPE 1u
#define HTTP_QUERY_CONTENT_LENGTH 5u
#define HTTP_QUERY_CONTENT_ENCODING 29u
#define HTTP_QUERY_STATUS_CODE 19u
#define HTTP_QUERY_STATUS_TEXT 20u
#define HTTP_QUERY_RAW_HEADERS_CRLF 22u
#define HTTP_QUERY_LOCATION 33u
#define HTTP_QUERY_CONTENT_DISPOSITION 47u
#define HTTP_QUERY_CUSTOM 65535u
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u
#define HTTP_QUERY_FLAG_NUMBER64 0x08000000u

#define INTERNET_OPTION_CONNECT_TIMEOUT 2u
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6u

#define INTERNET_ERROR_BASE 12000
#define ERROR_INTERNET_OUT_OF_HANDLES 12001L
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_EXTENDED_ERROR 12003L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INVALID_OPTION 12009L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_INTERNET_SEC_CERT_DATE_INVALID 12037L
#define ERROR_INTERNET_SEC_CERT_CN_INVALID 12038L
#define ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR 12040L
#define ERROR_INTERNET_INVALID_CA 12045L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_HTTP_REDIRECT_FAILED 12156L
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157L

// Opens the root handle. The agent goes out as the User-Agent header (none when empty).
// With INTERNET_OPEN_TYPE_PRECONFIG the proxy of the environment applies, never for loopback.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
#define InternetOpen InternetOpenW
// A connect handle keeps the server and port; nothing goes on the network yet.
HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR user,
    LPCWSTR password, DWORD service, DWORD flags, DWORD_PTR context);
#define InternetConnect InternetConnectW
// Returns the previous callback, or INTERNET_INVALID_STATUS_CALLBACK for a bad handle.
INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET handle, INTERNET_STATUS_CALLBACK callback);
#define InternetSetStatusCallback InternetSetStatusCallbackW
// acceptTypes become the Accept header (null: the request sends none); version is accepted;
// the object is the path with its query.
HINTERNET HttpOpenRequestW(HINTERNET connect, LPCWSTR verb, LPCWSTR object, LPCWSTR version, LPCWSTR referrer,
    LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR context);
#define HttpOpenRequest HttpOpenRequestW
// headers: CR LF separated lines, length in characters (-1: up to the terminator); the
// body (bytes) is copied, so the caller's buffer may go once the call returns.
BOOL HttpSendRequestW(
    HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength);
#define HttpSendRequest HttpSendRequestW
// Headers of the final response. bufferLength is in bytes; a short buffer gives
// ERROR_INSUFFICIENT_BUFFER with the size needed; a missing header ERROR_HTTP_HEADER_NOT_FOUND.
// With HTTP_QUERY_FLAG_NUMBER a DWORD, with HTTP_QUERY_FLAG_NUMBER64 a 64-bit number is written.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
#define HttpQueryInfo HttpQueryInfoW
BOOL InternetReadFileExA(HINTERNET request, LPINTERNET_BUFFERSA buffers, DWORD flags, DWORD_PTR context);
// Synchronous read: waits for data (or the end, or an error).
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read);
BOOL InternetCloseHandle(HINTERNET handle);
// HTTP keeps no response text: TRUE with *bufferLength 0.
BOOL InternetGetLastResponseInfoW(LPDWORD error, LPWSTR buffer, LPDWORD bufferLength);
#define InternetGetLastResponseInfo InternetGetLastResponseInfoW
// Process-wide time-outs (handle NULL) in ms: connect, and receive: the longest time without
// traffic once a request has gone out (12002 when it passes), however slow the traffic.
BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength);
#define InternetSetOption InternetSetOptionW

#define ICU_NO_ENCODE 0x20000000u

// Resolves relativeUrl against baseUrl as RFC 3986 (section 5.2) does; an absolute reference
// stands for itself. Dot segments are removed; blanks and control characters at either end
// of the two texts are dropped. Without ICU_NO_ENCODE the result has its blanks and control
// characters written as "%XX"; other flags change nothing. *bufferLength is the buffer's
// size in characters; on success it becomes the result's length without the terminator.
// A result that does not fit (with its terminator): FALSE, ERROR_INSUFFICIENT_BUFFER and the
// size needed in *bufferLength. A base without a scheme under a relative reference:
// ERROR_INTERNET_INVALID_URL.
BOOL InternetCombineUrlW(
    LPCWSTR baseUrl, LPCWSTR relativeUrl, LPWSTR buffer, LPDWORD bufferLength, DWORD flags);
#define InternetCombineUrl InternetCombineUrlW

// ---- Stand-in helpers ----

// The device's message text of a WinInet error code, or of a system code that a download
// can end with (3, 5, 6, 8, 29, 87, 122); empty for any other code.
std::u16string InternetErrorMessage(DWORD code);

// Trusts only the CA certificates of this PEM file (a host path) from now on; an empty path
// goes back to the system's trusted certificates. Verification stays on either way.
// Without such a file, the device setting kTrustedCaFileValue (winreg.h: a device path under
// kUserAgentKey) names a PEM file whose certificates are trusted beside the system's.
void InternetSetTrustedCaFile(const std::string& hostPath);

// Makes every following InternetOpenW fail with this code (0: normal again), for tests of
// callers' failure paths.
void InternetSetOpenFailure(DWORD errorCode);
