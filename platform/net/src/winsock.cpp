/*
 * Puts Winsock-shaped calls on top of POSIX descriptors. A failing socket wrapper returns
 * SOCKET_ERROR and leaves its reason in errno or, for a code set directly, in a thread-local slot
 * that a reserved errno value points to. WSAGetLastError reads whichever applies, so it has to run
 * before another call changes errno. Name lookup works differently: it returns its WSA code
 * directly and hands out a copied list that the caller releases with FreeAddrInfoW.
 */
#include "winsock2.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<int> g_startups { 0 };

// POSIX-named calls (socket, connect, select, accept, ...) report through errno, so errno is
// the last error; a code set directly is kept beside it, marked by an errno value of its own.
constexpr int kOwnCodeErrno = 0x7fff0001;
// Meaningful only while errno holds kOwnCodeErrno; per thread, as errno is.
thread_local int t_ownCode = 0;

void SetOwnCode(int code)
{
    t_ownCode = code;
    // Any later call that sets errno replaces the marker, and with it retires the stored code.
    errno = kOwnCodeErrno;
}

int MapErrno(int e)
{
    switch (e) {
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    // A closed descriptor counts as "not a socket", so closing twice ends in WSAENOTSOCK.
    case EBADF:
        return WSAENOTSOCK;
    case EACCES:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    // Two equal case labels do not compile, so EAGAIN gets its own only where the values differ.
    case EAGAIN:
#endif
    case EWOULDBLOCK:
    // Winsock reports a non-blocking connect under way as "would block".
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
    // Sending on a broken connection may give either error; callers see one code for both.
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    // Other values keep their number above the base: errno 2 gives 10002.
    default:
        return WSABASEERR + e;
    }
}

int FailWith(int e)
{
    errno = e;
    return SOCKET_ERROR;
}

// RFC 6761: names under "invalid" never resolve and are answered locally.
bool IsReservedInvalidName(const std::string& name)
{
    std::string lower;
    lower.reserve(name.size());
    for (char c : name)
        lower.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    // Trailing dots only mark a name as fully qualified: "a.b.Invalid." is compared as
    // "a.b.invalid".
    while (!lower.empty() && lower.back() == '.')
        lower.pop_back();
    constexpr std::string_view kSuffix = ".invalid";
    // The dot in the suffix keeps "notinvalid" from matching. The size check comes first because
    // the subtraction would wrap around for names shorter than the suffix.
    return lower == "invalid"
        || (lower.size() > kSuffix.size()
            && lower.compare(lower.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0);
}

// Null text succeeds with an empty string, so callers must look at the pointer to tell null from
// empty.
bool ToUtf8(LPCWSTR text, std::string& out)
{
    out.clear();
    if (!text) return true;
    // Length -1 counts the terminating null too: "abc" gives n = 4, and the last resize to 3 drops
    // it again.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr) != n) return false;
    out.resize(static_cast<size_t>(n - 1));
    return true;
}

int MapGaiError(int rc)
{
    switch (rc) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_MEMORY:
        return WSAENOBUFS;
    case EAI_FAMILY:
        return WSAEAFNOSUPPORT;
    // The real reason is in errno here, so nothing may change errno between getaddrinfo and this
    // call.
    case EAI_SYSTEM:
        return MapErrno(errno);
    default:
        return WSANO_RECOVERY;
    }
}

} // namespace

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    const BYTE major = static_cast<BYTE>(versionRequested & 0xff);
    if (major < 1) return WSAEINVAL; // Winsock's WSAVERNOTSUPPORTED in spirit
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = versionRequested > MAKEWORD(2, 2) ? MAKEWORD(2, 2) : versionRequested;
        data->wHighVersion = MAKEWORD(2, 2);
        // The memset and the one extra byte in the array keep the text terminated.
        std::strncpy(data->szDescription, "POSIX sockets", WSADESCRIPTION_LEN);
        data->iMaxSockets = 1024;
    }
    // Counted only on success, so a refused start needs no WSACleanup.
    ++g_startups;
    return 0;
}

int WSACleanup()
{
    int n = g_startups.load();
    // A failed exchange reloads n, so threads cleaning up together cannot take the count below
    // zero. After a successful exchange n still holds the old value, hence n <= 0 below means
    // there was nothing to end.
    while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) { }
    if (n <= 0) {
        SetOwnCode(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    return 0;
}

int WSAGetLastError()
{
    const int e = errno;
    return e == kOwnCodeErrno ? t_ownCode : MapErrno(e);
}

void WSASetLastError(int code)
{
    SetOwnCode(code);
}

int closesocket(SOCKET s)
{
    if (::close(s) != 0) return FailWith(errno);
    return 0;
}

int ioctlsocket(SOCKET s, long cmd, u_long* arg)
{
    if (cmd != static_cast<long>(FIONBIO) || !arg) {
        SetOwnCode(WSAEINVAL);
        return SOCKET_ERROR;
    }
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK changes.
    int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0) return FailWith(errno);
    flags = *arg ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(s, F_SETFL, flags) != 0) return FailWith(errno);
    return 0;
}

int WSAPoll(WSAPOLLFD* fds, ULONG count, INT timeoutMs)
{
    if (!fds && count > 0) {
        SetOwnCode(WSAEFAULT);
        return SOCKET_ERROR;
    }
    int n;
    // A signal restarts the wait with the full timeoutMs.
    do
        n = ::poll(fds, static_cast<nfds_t>(count), timeoutMs);
    while (n < 0 && errno == EINTR);
    return n < 0 ? SOCKET_ERROR : n;
}

int send(SOCKET s, const char* buf, int len, int flags)
{
    if (len < 0 || (!buf && len > 0)) {
        SetOwnCode(WSAEFAULT);
        return SOCKET_ERROR;
    }
    ssize_t n;
    // The const void* and size_t arguments select the system's send rather than this overload.
    // MSG_NOSIGNAL turns the signal into EPIPE. The result may be less than len, and the caller
    // sends the rest.
    do
        n = ::send(s, static_cast<const void*>(buf), static_cast<size_t>(len), flags | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n < 0) return FailWith(errno);
    return static_cast<int>(n);
}

int recv(SOCKET s, char* buf, int len, int flags)
{
    if (len < 0 || (!buf && len > 0)) {
        SetOwnCode(WSAEFAULT);
        return SOCKET_ERROR;
    }
    ssize_t n;
    do
        n = ::recv(s, static_cast<void*>(buf), static_cast<size_t>(len), flags);
    while (n < 0 && errno == EINTR);
    if (n < 0) return FailWith(errno);
    // On a stream socket, 0 for a nonzero len means the peer has finished sending; it is not an
    // error.
    return static_cast<int>(n);
}

int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen)
{
    if (!optval || !optlen || *optlen < 0) {
        SetOwnCode(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // *optlen is the buffer's size going in and the value's size coming out, unchanged on failure.
    // The socklen_t copy also makes the call below pick the POSIX function instead of recursing
    // into this one.
    socklen_t len = static_cast<socklen_t>(*optlen);
    if (::getsockopt(s, level, optname, static_cast<void*>(optval), &len) != 0) return FailWith(errno);
    *optlen = static_cast<int>(len);
    return 0;
}

int GetAddrInfoW(LPCWSTR nodeName, LPCWSTR serviceName, const ADDRINFOW* hints, PADDRINFOW* result)
{
    if (!result) return WSAEFAULT;
    *result = nullptr;
    std::string node, service;
    if (!ToUtf8(nodeName, node) || !ToUtf8(serviceName, service)) return WSAHOST_NOT_FOUND;
    if (nodeName && IsReservedInvalidName(node)) return WSAHOST_NOT_FOUND;

    // getaddrinfo wants the remaining fields of its hints zero, so only the four input fields are
    // copied.
    addrinfo h {};
    if (hints) {
        h.ai_flags = hints->ai_flags;
        h.ai_family = hints->ai_family;
        h.ai_socktype = hints->ai_socktype;
        h.ai_protocol = hints->ai_protocol;
    }
    addrinfo* found = nullptr;
    // Null names are passed on as null, since the empty strings ToUtf8 made of them would mean
    // something else.
    int rc = ::getaddrinfo(nodeName ? node.c_str() : nullptr, serviceName ? service.c_str() : nullptr,
        hints ? &h : nullptr, &found);
    if (rc != 0) return MapGaiError(rc);

    ADDRINFOW* head = nullptr;
    // tail is the link to fill next, which keeps the resolver's order of addresses.
    ADDRINFOW** tail = &head;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        auto* w = new ADDRINFOW {};
        w->ai_flags = a->ai_flags;
        w->ai_family = a->ai_family;
        w->ai_socktype = a->ai_socktype;
        w->ai_protocol = a->ai_protocol;
        w->ai_addrlen = a->ai_addrlen;
        // Copied because freeaddrinfo releases the original. The array is of unsigned char, and
        // FreeAddrInfoW must delete it as that same type.
        w->ai_addr = reinterpret_cast<sockaddr*>(new unsigned char[a->ai_addrlen]);
        std::memcpy(w->ai_addr, a->ai_addr, a->ai_addrlen);
        *tail = w;
        tail = &w->ai_next;
    }
    ::freeaddrinfo(found);
    if (!head) return WSAHOST_NOT_FOUND;
    *result = head;
    return 0;
}

void FreeAddrInfoW(PADDRINFOW info)
{
    while (info) {
        // Read before the node is deleted; a null list skips the loop.
        ADDRINFOW* next = info->ai_next;
        delete[] reinterpret_cast<unsigned char*>(info->ai_addr);
        delete[] info->ai_canonname;
        delete info;
        info = next;
    }
}
