// Winsock 2 call shapes over POSIX sockets.
//
// SOCKET is the POSIX descriptor. Calls that share their name and shape with POSIX (socket,
// connect, select, inet_pton, htons, getsockopt with POSIX types) are the system's own; the ones
// whose Winsock behaviour differs are given here as overloads or Winsock-named functions:
//  - send and recv take (SOCKET, char*, int, int); send never raises SIGPIPE;
//  - select must be given the highest descriptor plus one as nfds (Winsock ignores it, so
//    passing s + 1 is portable) and holds descriptors below FD_SETSIZE only; WSAPoll has no
//    such limit;
//  - errors are read with WSAGetLastError, which maps errno to WSAE* codes; a non-blocking
//    connect that is under way reports WSAEWOULDBLOCK, as Winsock does;
//  - GetAddrInfoW resolves a UTF-16 host name; names under the reserved ".invalid" domain fail
//    at once with WSAHOST_NOT_FOUND and never reach a resolver.
#pragma once

#include "windows.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>

using SOCKET = int;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

#ifndef MAKEWORD
#define MAKEWORD(lo, hi)                                                                                     \
    (static_cast<WORD>((static_cast<BYTE>(lo)) | (static_cast<WORD>(static_cast<BYTE>(hi)) << 8)))
#endif

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;
using TIMEVAL = timeval;

// Error codes as Winsock reports them.
#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

// Starts and ends the caller's use of the socket layer; counted like Winsock. Only versions up to
// 2.2 are offered; 0 on success, else a WSA error code.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();

// The calling thread's last socket error as a WSAE* code, also after the POSIX-named calls
// (socket, connect, select, accept, ...), whose errno it maps.
int WSAGetLastError();
void WSASetLastError(int code);

int closesocket(SOCKET s);

// FIONBIO with a nonzero *arg makes the socket non-blocking, with 0 blocking again.
int ioctlsocket(SOCKET s, long cmd, u_long* arg);

// Waits up to timeoutMs (negative: without limit) for the sockets' events (POLLRDNORM,
// POLLWRNORM; POLLERR, POLLHUP and POLLNVAL come back in revents). Gives the number of sockets
// with events, 0 on time-out or SOCKET_ERROR. Unlike select it has no limit on descriptor values.
using WSAPOLLFD = pollfd;
int WSAPoll(WSAPOLLFD* fds, ULONG count, INT timeoutMs);

// Winsock's shapes; both never raise SIGPIPE and return SOCKET_ERROR on failure.
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);

// Winsock's shape (char* value, int* length); the POSIX one stays available beside it.
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);

struct ADDRINFOW {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    WCHAR* ai_canonname;
    sockaddr* ai_addr;
    ADDRINFOW* ai_next;
};
using PADDRINFOW = ADDRINFOW*;

// 0 with *result set (free it with FreeAddrInfoW), or a WSA error code (WSAHOST_NOT_FOUND for a
// name that does not resolve).
int GetAddrInfoW(LPCWSTR nodeName, LPCWSTR serviceName, const ADDRINFOW* hints, PADDRINFOW* result);
void FreeAddrInfoW(PADDRINFOW info);
