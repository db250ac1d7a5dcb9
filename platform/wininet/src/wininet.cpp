// WinInet handles and requests over libcurl: one transfer thread per request, driven by a
// curl multi handle so that closing the request wakes and stops it at once.
#include "wininet_internal.h"

#include "codepage.h"
#include "tivactivity.h"
#include "tivlifetime.h"
#include "winfile.h"
#include "winreg.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <optional>
#include <string>
#include <strings.h>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using tiv::wininet::ContentLengthIsSound;
using tiv::wininet::FindHeader;
using tiv::wininet::MapCurlError;
using tiv::wininet::StartsWithNoCase;
using tiv::wininet::StatusOf;

// Keeps a table of internet, connect and request handles and runs a sent request as a curl
// transfer on its own thread. Settings are copied from parent to child as handles are opened;
// sending fills the curl handle and starts the thread, whose curl callbacks gather headers and
// body in the RequestState that queries and reads use under its lock. Status callbacks go out
// through Notify with that lock released, because they may call back into these functions. Closing
// removes the handle from the table, bars further callbacks and only then stops the transfer.
enum class Kind { Internet, Connect, Request };

using Clock = std::chrono::steady_clock;

// Body bytes held ahead of the reader before the transfer waits for it.
constexpr std::size_t kMaxBuffered = 1u << 20;
// A long, because curl_easy_setopt is variadic and reads a long for this option.
constexpr long kMaxRedirects = 20;
// Header bytes of one response (with the 1xx ones before it and its trailers), as browsers
// bound them; a chain of redirects holds at most 21 such.
constexpr std::size_t kMaxResponseHeaderBytes = 256u << 10;

// Process-wide values, guarded by mu. SetupEasy copies them when a request is sent, so a change
// reaches later sends and leaves running transfers alone.
struct Settings {
    std::mutex mu;
    std::string caFile;
    long connectMs = 60000;
    long receiveMs = 60000;
    DWORD openFailure = 0;
};

Settings& GetSettings()
{
    static Settings& settings = tiv::Immortal<Settings>(); // read during exit, as the handle table
    return settings;
}

// Cookies (and resolved names) shared by every transfer of the process.
struct SharedState {
    CURLSH* share = nullptr;
    // One mutex for each kind of shared data, indexed by curl's curl_lock_data value. Transfers on
    // different threads use the share handle at the same time, so curl needs these locks.
    std::mutex locks[CURL_LOCK_DATA_LAST];

    SharedState()
    {
        // Before curl's own start: OpenSSL is then never cleaned up at exit, where a
        // transfer may still run while the statics go.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        // Hands Lock and Unlock this instance, so its address must not change while the share
        // handle is in use.
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Unlock);
    }
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<SharedState*>(user)->locks[data].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<SharedState*>(user)->locks[data].unlock();
    }
};

SharedState& Shared()
{
    // C++ runs the constructor once even when several threads come here first, so curl is started
    // once.
    static SharedState state;
    return state;
}

struct Object;

// Verb to accept are filled before the transfer thread starts, and of these only url changes
// later. Once the thread runs, the fields from sent to pendingRead are shared between it and the
// callers and are guarded by mu. The curl handles are made by the send and freed by StopRequest.
struct RequestState {
    std::string verb;
    std::string url; // UTF-8, absolute
    std::u16string host;
    DWORD flags = 0;
    std::string agent;
    DWORD access = INTERNET_OPEN_TYPE_PRECONFIG;
    std::string proxy;
    std::string extraCaFile; // host path of the device's further trusted CA file, or ""
    std::string accept; // the Accept header line; "Accept:" sends none

    std::mutex mu;
    std::condition_variable cv;
    bool sent = false;
    // Set once, for the final response. Until then header queries and reads are refused with
    // ERROR_INTERNET_INCORRECT_HANDLE_STATE.
    bool headersComplete = false;
    bool transferDone = false;
    // Set by StopRequest. OnBody and OnProgress then make curl give up, and RunTransfer ends
    // without reporting.
    bool aborted = false;
    bool foreignRedirect = false; // a redirect to a scheme other than http or https
    bool redirectToHttp = false; // a redirect from https to plain http, which the flags refuse
    bool badReply = false; // headers over their bound, or a Content-Length that cannot be trusted
    // Has a meaning once transferDone is set; 0 then stands for a good end.
    DWORD transferError = 0;
    std::string redirectTo; // a redirect target, reported once curl goes there
    std::size_t headerBytes = 0; // of the response being received
    long receiveMs = 60000;
    bool connected = false; // the request is on its way: the receive time-out runs
    Clock::time_point lastTraffic;
    curl_off_t uploaded = 0;
    curl_off_t downloaded = 0;
    std::vector<std::string> block; // header lines of the response being received
    std::vector<std::string> finalHeaders; // status line first
    std::string body;
    // Bytes of body before this index are already read. Moving it is cheaper than erasing the
    // front of body on each read.
    std::size_t readPos = 0;
    // The caller's buffer of a read that returned ERROR_IO_PENDING; there is at most one. Whoever
    // completes it sets this to null under the lock first, so it completes once.
    LPINTERNET_BUFFERSA pendingRead = nullptr;

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    // curl keeps a pointer to this list and makes no copy, so it must outlive the transfer.
    curl_slist* headerList = nullptr;
    std::thread thread;
    // From the send until the handle is closed.
    std::optional<tiv::ActivityScope> activity;
};

// One entry of the handle table. request is set only for Kind::Request; the other kinds carry
// values for the handles opened on them.
struct Object {
    Kind kind;
    HINTERNET handle = nullptr;
    DWORD_PTR context = 0;
    // Atomic because a caller may exchange it while the transfer thread loads it.
    std::atomic<INTERNET_STATUS_CALLBACK> callback { nullptr };
    // Held while a callback runs; closing takes it, so no callback outlives the close.
    std::recursive_mutex callbackMu;
    // Read and written under callbackMu.
    bool closed = false;

    // Internet: agent and access; connect: the server as well.
    std::string agent;
    DWORD access = INTERNET_OPEN_TYPE_PRECONFIG;
    std::string proxy;
    std::u16string server;
    INTERNET_PORT port = 0;

    std::unique_ptr<RequestState> request;
};

std::mutex g_tableMu;
// A handle may still be closed during exit.
auto& g_table = tiv::Immortal<std::unordered_map<std::uintptr_t, std::shared_ptr<Object>>>();
// Handles are numbers counted upward in steps of 4, not addresses: the first is 0x10004. A closed
// handle is therefore not found in the table, rather than leading to a later object.
std::uintptr_t g_nextId = 0x10000;

HINTERNET AddObject(const std::shared_ptr<Object>& object)
{
    std::lock_guard lock(g_tableMu);
    g_nextId += 4;
    object->handle = reinterpret_cast<HINTERNET>(g_nextId);
    g_table[g_nextId] = object;
    return object->handle;
}

// Returns a shared pointer, so the object's memory stays while the caller works, even if another
// thread closes the handle meanwhile. An unknown handle and one of the wrong kind set different
// last errors.
std::shared_ptr<Object> Find(HINTERNET handle, Kind kind)
{
    std::lock_guard lock(g_tableMu);
    auto it = g_table.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == g_table.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (it->second->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return it->second;
}

void Notify(Object& object, DWORD status, LPVOID info, DWORD length)
{
    // Recursive, so that a callback can close its own handle: InternetCloseHandle takes the same
    // mutex on the same thread.
    std::lock_guard lock(object.callbackMu);
    // Tested under the mutex that closing takes to set it, so no callback can start after that.
    if (object.closed) return;
    INTERNET_STATUS_CALLBACK fn = object.callback.load();
    if (fn && fn != INTERNET_INVALID_STATUS_CALLBACK) fn(object.handle, object.context, status, info, length);
}

void NotifyComplete(Object& object, bool ok, DWORD error)
{
    // Lives on this stack, so the callback must read it before returning. On success the error
    // passed in is ignored and 0 is reported.
    INTERNET_ASYNC_RESULT result { ok ? static_cast<DWORD_PTR>(TRUE) : 0, ok ? 0 : error };
    Notify(object, INTERNET_STATUS_REQUEST_COMPLETE, &result, sizeof result);
}

void NotifyEndOfData(Object& object)
{
    DWORD zero = 0;
    Notify(object, INTERNET_STATUS_RESPONSE_RECEIVED, &zero, sizeof zero);
}

std::string ToUtf8(LPCWSTR text)
{
    return text ? WideToMb(std::u16string_view(text), CP_UTF8) : std::string();
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // Number of continuation bytes the lead byte calls for; -1 for a stray continuation byte
        // or for 0xF8 and above.
        int extra = c < 0x80     ? 0
            : (c & 0xE0) == 0xC0 ? 1
            : (c & 0xF0) == 0xE0 ? 2
            : (c & 0xF8) == 0xF0 ? 3
                                 : -1;
        // The leads 0xC0 and 0xC1 would only encode ASCII in two bytes and are refused. The last
        // test catches a sequence cut off by the end: a two-byte lead as the last byte leaves 1,
        // which is not more than extra = 1.
        if (extra < 0 || (extra == 1 && c < 0xC2) || s.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

std::u16string HeaderText(std::string_view s)
{
    return MbToWide(s, IsValidUtf8(s) ? CP_UTF8 : CP_ACP);
}

// The object path as it goes on the wire: UTF-8, with blanks and non-ASCII bytes escaped.
std::string EncodeObject(LPCWSTR object)
{
    std::string raw = ToUtf8(object && *object ? object : u"/");
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : raw) {
        // '%' itself passes, so a path the caller has already escaped is not escaped twice: "/a
        // b%20" becomes "/a%20b%20".
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // The path follows "host:port" directly in the URL, so it needs its slash.
    if (out.empty() || out[0] != '/') out.insert(out.begin(), '/');
    return out;
}

// Only text is folded to lower case; tail must be given in lower case.
bool EndsWithNoCase(std::u16string_view text, std::u16string_view tail)
{
    if (text.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char16_t a = text[text.size() - tail.size() + i];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
        if (a != tail[i]) return false;
    }
    return true;
}

// The absolute target of a redirect from base.
std::string ResolveLocation(const std::string& base, const std::string& location)
{
    std::string out;
    CURLU* u = curl_url();
    // Once the handle holds base, setting location on it resolves a relative one against it.
    // Anything curl cannot parse leaves the result empty, which EndOfHeaders tests.
    if (curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK
        && curl_url_set(u, CURLUPART_URL, location.c_str(), CURLU_ALLOW_SPACE) == CURLUE_OK) {
        char* text = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK && text) out = text;
        curl_free(text);
    }
    curl_url_cleanup(u);
    return out;
}

// Lives on RunTransfer's stack, and the curl callbacks get a pointer to it.
struct TransferContext {
    Object* object;
    RequestState* state;
};

// The end of one response's headers; the caller holds the lock, which this may release.
size_t EndOfHeaders(TransferContext& ctx, std::unique_lock<std::mutex>& lock, size_t n)
{
    RequestState& st = *ctx.state;
    int status = StatusOf(st.block);
    // An interim response such as 100 is dropped, as the real one is still to come. Its bytes stay
    // in headerBytes and count towards the bound.
    if (status >= 100 && status < 200) {
        st.block.clear();
        return n;
    }
    if (!ContentLengthIsSound(st.block)) {
        // Returning 0 makes curl fail with a plain write error; the flag lets RunTransfer report
        // 12152 instead.
        st.badReply = true;
        return 0;
    }
    // curl follows every 3xx that carries a Location, so each of them is a redirect here too:
    // the final headers must belong to the body that follows.
    std::string location;
    bool redirect = !(st.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) && status >= 300 && status < 400
        && FindHeader(st.block, "Location", location) && !location.empty();
    if (redirect) {
        std::string target = ResolveLocation(st.url, location);
        st.block.clear();
        if (target.empty()) return n; // curl fails the transfer on it
        if (!StartsWithNoCase(target, "http://") && !StartsWithNoCase(target, "https://")) {
            st.foreignRedirect = true; // curl refuses to follow it
            return n;
        }
        if (StartsWithNoCase(st.url, "https://") && StartsWithNoCase(target, "http://")
            && !(st.flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP)) {
            // Nothing more goes out: the next request would carry cookies and a body in clear.
            st.redirectToHttp = true;
            return 0;
        }
        // Reported when curl sends the request there: it refuses the one past its limit.
        st.redirectTo = target;
        // The next response in the chain gets the full header allowance again.
        st.headerBytes = 0;
        return n;
    }
    st.finalHeaders = std::move(st.block);
    st.block.clear();
    // Set before the callback goes out, so the callback can query headers and start reading at
    // once.
    st.headersComplete = true;
    // mu is not recursive: a callback that calls HttpQueryInfoW or a read function would lock up
    // on it.
    lock.unlock();
    NotifyComplete(*ctx.object, true, 0);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* ctx = static_cast<TransferContext*>(user);
    RequestState& st = *ctx->state;
    const size_t n = size * count;
    std::unique_lock lock(st.mu);
    st.lastTraffic = Clock::now();
    // Counted before the check for trailers below, so trailers fall under the same bound.
    st.headerBytes += n;
    if (st.headerBytes > kMaxResponseHeaderBytes) {
        st.badReply = true;
        return 0;
    }
    // Trailers after a chunked body are not a new response.
    if (st.headersComplete) return n;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // The empty line closes a block of headers.
    if (line.empty()) return EndOfHeaders(*ctx, lock, n);
    // A status line opens a new response, so lines left from before it must not mix with its
    // headers.
    if (StartsWithNoCase(line, "HTTP/")) st.block.clear();
    st.block.push_back(line);
    return n;
}

// Called when the request (the first or a followed redirect) is about to go out.
int OnRequestReady(void* user, char*, char*, int, int)
{
    auto* ctx = static_cast<TransferContext*>(user);
    RequestState& st = *ctx->state;
    std::string target;
    {
        std::lock_guard lock(st.mu);
        // From here the receive time-out counts. The connecting before it is bounded by curl's
        // connect time-out.
        st.connected = true;
        st.lastTraffic = Clock::now();
        // The swap empties redirectTo, so a redirect is reported once; for the first request it is
        // empty and nothing is reported.
        target.swap(st.redirectTo);
        // The next relative Location must resolve against the address now being asked, no longer
        // the first one.
        if (!target.empty()) st.url = target;
    }
    if (!target.empty()) {
        std::u16string wide = MbToWide(target, CP_UTF8);
        // Called after the lock's scope has ended. The text is a local, so the callback must copy
        // what it wants to keep.
        Notify(*ctx->object, INTERNET_STATUS_REDIRECT, wide.data(), static_cast<DWORD>(wide.size()));
    }
    return CURL_PREREQFUNC_OK;
}

// Copies buffered body into the reader's buffer; the caller holds the lock.
DWORD TakeBody(RequestState& st, void* buffer, DWORD size)
{
    std::size_t avail = st.body.size() - st.readPos;
    auto n = static_cast<DWORD>(std::min<std::size_t>(avail, size));
    if (n) std::memcpy(buffer, st.body.data() + st.readPos, n);
    st.readPos += n;
    if (st.readPos == st.body.size()) {
        st.body.clear();
        st.readPos = 0;
    } else if (st.readPos > kMaxBuffered) {
        // After partial reads the used front is dropped only once it passes 1 MiB, which spares
        // moving the rest on each small read.
        st.body.erase(0, st.readPos);
        st.readPos = 0;
    }
    // Reading has made room, so an OnBody waiting for it can go on.
    st.cv.notify_all();
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* ctx = static_cast<TransferContext*>(user);
    RequestState& st = *ctx->state;
    std::size_t n = size * count;
    std::unique_lock lock(st.mu);
    // Holds the transfer back while 1 MiB or more is unread. A chunk is then appended whole, so
    // the buffer may pass the mark by up to one chunk. StopRequest's notification also ends this
    // wait.
    st.cv.wait(lock, [&] { return st.aborted || st.body.size() - st.readPos < kMaxBuffered; });
    if (st.aborted) return 0;
    // Taken after the wait, so time spent waiting for a slow reader does not count as silence of
    // the server.
    st.lastTraffic = Clock::now();
    st.body.append(data, n);
    if (!st.pendingRead) return n;
    LPINTERNET_BUFFERSA read = st.pendingRead;
    // Cleared before the callback runs, which may then start the next read straight away.
    st.pendingRead = nullptr;
    // dwBufferLength goes in as the buffer's size and comes out as the number of bytes copied.
    // What does not fit stays in body for the next read.
    read->dwBufferLength = TakeBody(st, read->lpvBuffer, read->dwBufferLength);
    lock.unlock();
    NotifyComplete(*ctx->object, true, 0);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* st = static_cast<RequestState*>(user);
    std::lock_guard lock(st->mu);
    // A body going out is traffic too, and so is the body of a redirect, which curl reads
    // without handing it over.
    if (uploaded != st->uploaded || downloaded != st->downloaded) {
        st->uploaded = uploaded;
        st->downloaded = downloaded;
        st->lastTraffic = Clock::now();
    }
    // A nonzero result makes curl stop the transfer.
    return st->aborted ? 1 : 0;
}

// The wait before the next look at the transfer; 0 when the receive time-out has passed.
// The caller holds the lock.
long NextWaitMs(const RequestState& st)
{
    constexpr long kLongestWait = 1000;
    // Nothing has gone out yet, so there is no idle time to measure.
    if (!st.connected) return kLongestWait;
    auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - st.lastTraffic).count();
    // With receiveMs 60000, an idle time of 59700 ms gives a wait of 300, one of 60000 or more
    // gives 0, and a short one is capped at 1000.
    return std::clamp<long>(st.receiveMs - static_cast<long>(idle), 0, kLongestWait);
}

// Ends the transfer: reports a failure before the headers, or completes a pending read.
void FinishTransfer(Object& object, RequestState& st, DWORD error)
{
    std::unique_lock lock(st.mu);
    st.transferDone = true;
    st.transferError = error;
    // curl ended without an error but no final response came, so the success is turned into a
    // malformed reply.
    if (!error && !st.headersComplete) st.transferError = error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
    st.cv.notify_all();
    // What is still owed here is the completion of the send. No read can be pending, as reads are
    // refused before the headers are in.
    if (!st.headersComplete) {
        lock.unlock();
        NotifyComplete(object, false, error);
        return;
    }
    LPINTERNET_BUFFERSA read = st.pendingRead;
    st.pendingRead = nullptr;
    // With no read waiting, nothing is reported now; the next read finds transferError.
    if (!read) return;
    read->dwBufferLength = 0;
    lock.unlock();
    if (error) {
        NotifyComplete(object, false, error);
    } else {
        // The end of the data is announced before the completion, the completion itself then
        // saying TRUE with a length of 0.
        NotifyEndOfData(object);
        NotifyComplete(object, true, 0);
    }
}

// Runs on the transfer thread. It connects the callbacks, drives curl until the transfer ends,
// times out or is aborted, and passes the resulting code to FinishTransfer; an aborted request
// gets no report.
void RunTransfer(Object* object)
{
    RequestState& st = *object->request;
    TransferContext ctx { object, &st };
    CURL* easy = st.easy;
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &ctx);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &st);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnRequestReady);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &ctx);

    // Goes through FinishTransfer, so the caller sees the usual failed completion although nothing
    // touched the network. The second form covers a fully qualified name with its closing dot.
    if (EndsWithNoCase(st.host, u".invalid") || EndsWithNoCase(st.host, u".invalid.")) {
        FinishTransfer(*object, st, ERROR_INTERNET_NAME_NOT_RESOLVED);
        return;
    }
    curl_multi_add_handle(st.multi, easy);
    CURLcode result = CURLE_OK;
    bool done = false;
    bool timedOut = false;
    while (!done) {
        int running = 0;
        curl_multi_perform(st.multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(st.multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                done = true;
            }
        }
        // If nothing runs any more and no result was queued, done stays false and the code below
        // becomes ERROR_INTERNET_CONNECTION_ABORTED.
        if (done || !running) break;
        long waitMs;
        {
            std::lock_guard lock(st.mu);
            if (st.aborted) break;
            waitMs = NextWaitMs(st);
        }
        // The receive time-out: the longest time without traffic once the request is out.
        if (waitMs == 0) {
            timedOut = true;
            break;
        }
        // Returns on socket activity, when the time is up, or when StopRequest calls
        // curl_multi_wakeup, so a close need not sit out the wait.
        curl_multi_poll(st.multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    long verify = 0;
    // MapCurlError uses this to tell a certificate's bad date from a wrong name or an unknown
    // issuer.
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
    curl_multi_remove_handle(st.multi, easy);
    {
        std::lock_guard lock(st.mu);
        // The handle is being closed, so neither a completion nor an error is reported.
        if (st.aborted) return;
    }
    DWORD error = done ? MapCurlError(result, verify)
        : timedOut     ? ERROR_INTERNET_TIMEOUT
                       : ERROR_INTERNET_CONNECTION_ABORTED;
    {
        std::lock_guard lock(st.mu);
        // These flags outrank curl's result: a header callback that returned 0 shows up there only
        // as a write error, which would read as a cancelled operation.
        if (st.badReply) {
            error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
        } else if (st.redirectToHttp) {
            error = ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR;
        } else if (result == CURLE_UNSUPPORTED_PROTOCOL) {
            // Only http and https are asked for: this is a redirect elsewhere or an HTTP/0.9 reply.
            error = st.foreignRedirect ? ERROR_HTTP_REDIRECT_FAILED : ERROR_HTTP_INVALID_SERVER_RESPONSE;
        }
    }
    FinishTransfer(*object, st, error);
}

std::string NoProxyList()
{
    const char* env = std::getenv("no_proxy");
    // The lower-case variable wins when both are set.
    if (!env) env = std::getenv("NO_PROXY");
    std::string list = env ? env : "";
    if (!list.empty()) list += ",";
    return list + "localhost,127.0.0.1,::1";
}

// The device setting of a further trusted CA file (a device path), as a host path; "" when
// there is none.
std::string DeviceTrustedCaFile()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserAgentKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    WCHAR path[MAX_PATH + 1] = {};
    // One character is held back, so the zeroed last element still ends the text if the stored
    // value has no terminator.
    DWORD size = sizeof path - sizeof(WCHAR);
    DWORD type = 0;
    LONG result
        = RegQueryValueExW(key, kTrustedCaFileValue, nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ || !path[0]) return {};
    return ResolveDevicePath(path);
}

// Adds the certificates of the device's CA file to those the system trusts.
CURLcode AddTrustedCa(CURL*, void* sslContext, void* user)
{
    const auto* st = static_cast<const RequestState*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    // The store belongs to the SSL context curl is setting up. The load result is not used: if the
    // file cannot be read, verification goes on with the certificates already there.
    if (store) X509_STORE_load_file(store, st->extraCaFile.c_str());
    return CURLE_OK;
}

// Puts the request's options on its easy handle. It runs on the caller's thread before the
// transfer thread exists, so it may touch the request's fields without the lock.
void SetupEasy(RequestState& st, const std::string& body)
{
    CURL* easy = st.easy;
    Settings& settings = GetSettings();
    std::string caFile;
    long connectMs, receiveMs;
    {
        // Copied in one step under the lock, which is then free while curl is being set up.
        std::lock_guard lock(settings.mu);
        caFile = settings.caFile;
        connectMs = settings.connectMs;
        receiveMs = settings.receiveMs;
    }
    st.receiveMs = receiveMs;
    curl_easy_setopt(easy, CURLOPT_URL, st.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for time-outs, which does not work with transfers on several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, (st.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
        // Clears the certificate directory as well, else certificates found there would be trusted
        // beside the given file.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    } else if (!(st.extraCaFile = DeviceTrustedCaFile()).empty()) {
        // Also for a plain request: a redirect may lead it to https.
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &AddTrustedCa);
        // AddTrustedCa reads extraCaFile through this pointer during the TLS set-up, on the
        // transfer thread.
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &st);
    }
    if (!st.agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, st.agent.c_str());
    curl_easy_setopt(easy, CURLOPT_SHARE, Shared().share);
    if (!(st.flags & INTERNET_FLAG_NO_COOKIES)) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    if (st.access == INTERNET_OPEN_TYPE_DIRECT) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    } else if (st.access == INTERNET_OPEN_TYPE_PROXY && !st.proxy.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, st.proxy.c_str());
        // Loopback addresses are reached directly even when the caller names a proxy.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    } else {
        // curl copies string options, so the temporary text may go after the call.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, NoProxyList().c_str());
    }
    if (st.verb == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (st.verb == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (st.verb != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, st.verb.c_str());
    }
    if (st.verb == "POST" || !body.empty()) {
        // This decides how the body is sent; a verb such as PUT, set above as a custom request,
        // still names the method. A POST without a body comes here too.
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Must come before the next option, which copies as many bytes as are set here; without a
        // size curl would stop at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    // curl drops a default header when given its name with a colon and no value, so the bare
    // "Accept:" of AcceptLine sends none.
    st.headerList = curl_slist_append(st.headerList, st.accept.c_str());
    // Suppresses "Expect: 100-continue", with which curl would hold back a larger body to wait for
    // the server's go-ahead.
    st.headerList = curl_slist_append(st.headerList, "Expect:");
    // WinInet sends a body's Content-Type only when the caller's header lines name one.
    if (st.verb == "POST" || !body.empty()) {
        bool typed = false;
        // The caller's own lines are already in the list, as HttpSendRequestW adds them before
        // calling SetupEasy. 13 is the length of the name with its colon.
        for (const curl_slist* line = st.headerList; line && !typed; line = line->next)
            typed = strncasecmp(line->data, "Content-Type:", 13) == 0;
        if (!typed) st.headerList = curl_slist_append(st.headerList, "Content-Type:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, st.headerList);
}

void StopRequest(Object& object)
{
    RequestState* st = object.request.get();
    // Internet and connect handles have no transfer to stop.
    if (!st) return;
    {
        std::lock_guard lock(st->mu);
        // Flag and notification together release an OnBody that waits for a reader; no reader may
        // ever come.
        st->aborted = true;
        // From here on the caller may free the buffer.
        st->pendingRead = nullptr;
        st->cv.notify_all();
    }
    // Ends a curl_multi_poll in progress. curl allows this call from another thread.
    if (st->multi) curl_multi_wakeup(st->multi);
    if (st->thread.joinable()) {
        if (st->thread.get_id() == std::this_thread::get_id())
            st->thread.detach();
        else
            st->thread.join();
    }
    if (st->easy) curl_easy_cleanup(st->easy);
    if (st->multi) curl_multi_cleanup(st->multi);
    // Freed after the easy handle, which refers to the list.
    curl_slist_free_all(st->headerList);
    st->easy = nullptr;
    st->multi = nullptr;
    st->headerList = nullptr;
}

BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

// The text of a header query, or false with the last error set.
bool QueryText(RequestState& st, DWORD level, LPVOID buffer, std::string& text)
{
    // The caller holds the lock and has made sure there is at least a status line, so lines[0]
    // exists.
    const auto& lines = st.finalHeaders;
    switch (level) {
    case HTTP_QUERY_STATUS_CODE:
        text = std::to_string(StatusOf(lines));
        return true;
    case HTTP_QUERY_STATUS_TEXT: {
        std::size_t first = lines[0].find(' ');
        // In "HTTP/1.1 404 Not Found" the spaces found are at 8 and 12, and the text is "Not
        // Found". Without a second space it is empty.
        std::size_t second = first == std::string::npos ? first : lines[0].find(' ', first + 1);
        text = second == std::string::npos ? std::string() : lines[0].substr(second + 1);
        return true;
    }
    case HTTP_QUERY_RAW_HEADERS_CRLF:
        text.clear();
        for (const auto& line : lines)
            text += line + "\r\n";
        // The extra line end closes the block, as the empty line does in the reply.
        text += "\r\n";
        return true;
    default:
        break;
    }
    std::string name;
    switch (level) {
    case HTTP_QUERY_CONTENT_TYPE:
        name = "Content-Type";
        break;
    case HTTP_QUERY_CONTENT_LENGTH:
        name = "Content-Length";
        break;
    case HTTP_QUERY_CONTENT_ENCODING:
        name = "Content-Encoding";
        break;
    case HTTP_QUERY_CONTENT_DISPOSITION:
        name = "Content-Disposition";
        break;
    case HTTP_QUERY_LOCATION:
        name = "Location";
        break;
    case HTTP_QUERY_CUSTOM:
        if (!buffer) return Fail(ERROR_INVALID_PARAMETER);
        // For a custom query the buffer brings the header's name in and takes its value out, so
        // the name is copied before anything is written there.
        name = ToUtf8(static_cast<LPCWSTR>(buffer));
        break;
    default:
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    }
    if (!FindHeader(lines, name, text)) return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    return true;
}

BOOL WriteNumber(const std::string& text, DWORD level, LPVOID buffer, LPDWORD length)
{
    // When both number flags are given, the 64-bit one wins.
    const bool wide = level & HTTP_QUERY_FLAG_NUMBER64;
    DWORD need = wide ? 8 : 4;
    if (*length < need || !buffer) {
        *length = need;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // No digits at the front of the value, so there is no number to return.
    if (end == text.c_str()) return Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    if (wide) {
        std::uint64_t v = value;
        std::memcpy(buffer, &v, 8);
    } else {
        // Only the low 32 bits fit, so a length of 4 GiB or more needs HTTP_QUERY_FLAG_NUMBER64.
        auto v = static_cast<DWORD>(value);
        std::memcpy(buffer, &v, 4);
    }
    *length = need;
    return TRUE;
}

} // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR, DWORD)
{
    // Starts curl before the first handle exists, so later calls find it initialised.
    Shared();
    {
        Settings& settings = GetSettings();
        std::lock_guard lock(settings.mu);
        if (settings.openFailure) {
            SetLastError(settings.openFailure);
            return nullptr;
        }
    }
    auto object = std::make_shared<Object>();
    object->kind = Kind::Internet;
    object->agent = ToUtf8(agent);
    object->access = accessType;
    object->proxy = ToUtf8(proxy);
    return AddObject(object);
}

HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR, LPCWSTR,
    DWORD service, DWORD, DWORD_PTR context)
{
    auto parent = Find(internet, Kind::Internet);
    if (!parent) return nullptr;
    if (service != INTERNET_SERVICE_HTTP || !server || !*server) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<Object>();
    object->kind = Kind::Connect;
    object->context = context;
    // Values are copied, so the connect handle goes on working after the internet handle is
    // closed.
    object->agent = parent->agent;
    object->access = parent->access;
    object->proxy = parent->proxy;
    object->server = server;
    object->port = port;
    // Taken over at this moment; a callback set on the parent later does not reach this handle.
    object->callback.store(parent->callback.load());
    return AddObject(object);
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET handle, INTERNET_STATUS_CALLBACK callback)
{
    // Looked up without Find, because a handle of any kind may have its callback changed.
    std::shared_ptr<Object> object;
    {
        std::lock_guard lock(g_tableMu);
        auto it = g_table.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it != g_table.end()) object = it->second;
    }
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INTERNET_INVALID_STATUS_CALLBACK;
    }
    // Swaps in one step, so two threads setting callbacks cannot both get the same previous one.
    return object->callback.exchange(callback);
}

// The Accept header of the accepted-types list; without types the request names none.
static std::string AcceptLine(LPCWSTR* types)
{
    std::string line = "Accept:";
    // The list ends with a null entry: "text/html" and "image/png" give "Accept: text/html,
    // image/png".
    for (int i = 0; types && types[i]; ++i)
        line += (i ? ", " : " ") + ToUtf8(types[i]);
    return line;
}

HINTERNET HttpOpenRequestW(HINTERNET connect, LPCWSTR verb, LPCWSTR object, LPCWSTR, LPCWSTR,
    LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR context)
{
    auto parent = Find(connect, Kind::Connect);
    if (!parent) return nullptr;
    auto request = std::make_shared<Object>();
    request->kind = Kind::Request;
    request->context = context;
    request->callback.store(parent->callback.load());
    auto st = std::make_unique<RequestState>();
    st->verb = verb && *verb ? ToUtf8(verb) : "GET";
    st->flags = flags;
    st->agent = parent->agent;
    st->access = parent->access;
    st->proxy = parent->proxy;
    st->host = parent->server;
    st->accept = AcceptLine(acceptTypes);
    std::string host = ToUtf8(parent->server.c_str());
    // A colon marks an IPv6 literal, which needs brackets to stand apart from the port: "::1"
    // becomes "[::1]:80".
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    const bool secure = flags & INTERNET_FLAG_SECURE;
    // Port 0 stands for the scheme's default, chosen by INTERNET_FLAG_SECURE.
    INTERNET_PORT port = parent->port ? parent->port : (secure ? 443 : 80);
    st->url = std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port)
        + EncodeObject(object);
    request->request = std::move(st);
    // Entered in the table before the callback goes out, so the callback can already use the
    // handle.
    HINTERNET handle = AddObject(request);
    INTERNET_ASYNC_RESULT created { reinterpret_cast<DWORD_PTR>(handle), 0 };
    Notify(*request, INTERNET_STATUS_HANDLE_CREATED, &created, sizeof created);
    return handle;
}

BOOL HttpSendRequestW(
    HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength)
{
    auto object = Find(request, Kind::Request);
    if (!object) return FALSE;
    RequestState& st = *object->request;
    {
        std::lock_guard lock(st.mu);
        // A handle can be sent once. The flag is set under the lock, so of two sends at the same
        // time one is refused.
        if (st.sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        st.sent = true;
    }
    st.activity.emplace();
    st.easy = curl_easy_init();
    st.multi = curl_multi_init();
    if (!st.easy || !st.multi) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (headers) {
        std::u16string all = headersLength == static_cast<DWORD>(-1) ? std::u16string(headers)
                                                                     : std::u16string(headers, headersLength);
        std::string text = WideToMb(all, CP_UTF8);
        std::size_t start = 0;
        while (start < text.size()) {
            // Splits at either character, so CR LF yields an empty piece that is skipped: "A:
            // 1\r\nB: 2" gives two lines.
            std::size_t end = text.find_first_of("\r\n", start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) st.headerList = curl_slist_append(st.headerList, line.c_str());
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    std::string body;
    // Copied by length, so zero bytes in the body survive.
    if (optional && optionalLength) body.assign(static_cast<const char*>(optional), optionalLength);
    // Must be finished before the thread starts, which then works with the curl handle.
    SetupEasy(st, body);
    Object* raw = object.get();
    st.thread = std::thread([raw] { RunTransfer(raw); });
    // The thread is already running and may have called back before this returns.
    return Fail(ERROR_IO_PENDING);
}

BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD)
{
    auto object = Find(request, Kind::Request);
    if (!object) return FALSE;
    if (!bufferLength) return Fail(ERROR_INVALID_PARAMETER);
    RequestState& st = *object->request;
    std::string text;
    {
        std::lock_guard lock(st.mu);
        // The second test lets QueryText rely on a status line being there.
        if (!st.headersComplete || st.finalHeaders.empty())
            return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        // The low 16 bits name the header; the number flags lie above them.
        if (!QueryText(st, infoLevel & 0xFFFFu, buffer, text)) return FALSE;
    }
    if (infoLevel & (HTTP_QUERY_FLAG_NUMBER | HTTP_QUERY_FLAG_NUMBER64))
        return WriteNumber(text, infoLevel, buffer, bufferLength);
    std::u16string wide = HeaderText(text);
    // In bytes with the terminator: "200" needs 8, and on success 6 is reported.
    DWORD need = static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t));
    if (*bufferLength < need || !buffer) {
        *bufferLength = need;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, wide.c_str(), need);
    *bufferLength = need - sizeof(char16_t);
    return TRUE;
}

BOOL InternetReadFileExA(HINTERNET request, LPINTERNET_BUFFERSA buffers, DWORD, DWORD_PTR)
{
    auto object = Find(request, Kind::Request);
    if (!object) return FALSE;
    if (!buffers || (!buffers->lpvBuffer && buffers->dwBufferLength)) return Fail(ERROR_INVALID_PARAMETER);
    RequestState& st = *object->request;
    std::unique_lock lock(st.mu);
    // One read at a time: a second one would overwrite the pointer to the first buffer.
    if (!st.headersComplete || st.pendingRead) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Data that has arrived is handed out first, so a failed transfer shows its error only after
    // the last received byte is read.
    if (st.body.size() > st.readPos) {
        buffers->dwBufferLength = TakeBody(st, buffers->lpvBuffer, buffers->dwBufferLength);
        return TRUE;
    }
    if (st.transferDone) {
        if (st.transferError) return Fail(st.transferError);
        buffers->dwBufferLength = 0;
        // The callback may call back into this request, which needs the lock.
        lock.unlock();
        NotifyEndOfData(*object);
        return TRUE;
    }
    // Only the pointer is kept, so the structure and its buffer must stay until the completion or
    // the close. Checking and storing happen under one lock, so no chunk can slip in between.
    st.pendingRead = buffers;
    return Fail(ERROR_IO_PENDING);
}

BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    auto object = Find(request, Kind::Request);
    if (!object) return FALSE;
    if (!read || (!buffer && toRead)) return Fail(ERROR_INVALID_PARAMETER);
    RequestState& st = *object->request;
    std::unique_lock lock(st.mu);
    if (!st.headersComplete || st.pendingRead) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    st.cv.wait(lock, [&] { return st.aborted || st.transferDone || st.body.size() > st.readPos; });
    if (st.body.size() > st.readPos) {
        *read = TakeBody(st, buffer, toRead);
        return TRUE;
    }
    *read = 0;
    if (st.aborted) return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    return st.transferError ? Fail(st.transferError) : TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    std::shared_ptr<Object> object;
    {
        std::lock_guard lock(g_tableMu);
        auto it = g_table.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == g_table.end()) return Fail(ERROR_INVALID_HANDLE);
        object = it->second;
        // Out of the table first: a second close fails with ERROR_INVALID_HANDLE and new calls no
        // longer find the object.
        g_table.erase(it);
    }
    {
        // Waits for a callback running on another thread to return; once closed is set, Notify
        // starts no more.
        std::lock_guard lock(object->callbackMu);
        object->closed = true;
    }
    // Called with neither lock held, since the thread being stopped may still need callbackMu to
    // get through Notify.
    StopRequest(*object);
    return TRUE;
}

BOOL InternetGetLastResponseInfoW(LPDWORD error, LPWSTR buffer, LPDWORD bufferLength)
{
    if (!error || !bufferLength) return Fail(ERROR_INVALID_PARAMETER);
    *error = 0;
    // Writes the terminator only if the buffer has room for at least one character.
    if (buffer && *bufferLength) buffer[0] = 0;
    *bufferLength = 0;
    return TRUE;
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength)
{
    // Time-outs exist only for the whole process, so a single handle cannot be given one.
    if (handle) return Fail(ERROR_INTERNET_INVALID_OPTION);
    if (!buffer || bufferLength < sizeof(DWORD)) return Fail(ERROR_INVALID_PARAMETER);
    DWORD value = 0;
    // Copied bytewise, so the caller's buffer needs no particular alignment.
    std::memcpy(&value, buffer, sizeof value);
    Settings& settings = GetSettings();
    std::lock_guard lock(settings.mu);
    // A value of 0 is raised to 1 ms: curl would take 0 as its default connect time-out, and the
    // receive time-out would have passed at once.
    if (option == INTERNET_OPTION_CONNECT_TIMEOUT)
        settings.connectMs = static_cast<long>(std::max<DWORD>(value, 1));
    else if (option == INTERNET_OPTION_RECEIVE_TIMEOUT)
        settings.receiveMs = static_cast<long>(std::max<DWORD>(value, 1));
    else
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    return TRUE;
}

void InternetSetTrustedCaFile(const std::string& hostPath)
{
    Settings& settings = GetSettings();
    std::lock_guard lock(settings.mu);
    // Takes effect with the next request sent; transfers under way keep what SetupEasy gave them.
    settings.caFile = hostPath;
}

void InternetSetOpenFailure(DWORD errorCode)
{
    Settings& settings = GetSettings();
    std::lock_guard lock(settings.mu);
    settings.openFailure = errorCode;
}
