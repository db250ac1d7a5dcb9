/*
 * Carries CR-ended lines over one non-blocking Winsock connection. PollReceive moves bytes from
 * the socket into a ring and ReadLine cuts lines out of it; QueueLine fills a send queue that
 * PumpSend empties one whole line at a time. Sending and receiving have separate locks, and
 * neither is held while waiting on the socket or transferring bytes. The socket handle is atomic
 * and gives up its value once, so whoever takes it out does the closing and the matching
 * WSACleanup.
 */
#include "TcpClient.h"

#include "codepage.h"
#include "winfile.h"
#include <winsock2.h>

#include <algorithm>
#include <cstring>

namespace boardnet {

namespace {

constexpr int kConnectTimeoutMs = 5000;
constexpr int kPollTimeoutMs = 10;
constexpr int kSendTimeoutMs = 1000;

// Waits for one socket; > 0 ready (or failed, which the next call shows), 0 timed out,
// SOCKET_ERROR when the wait itself failed.
int WaitFor(SOCKET s, bool write, int timeoutMs)
{
    WSAPOLLFD p {};
    p.fd = s;
    p.events = write ? POLLWRNORM : POLLRDNORM;
    const int n = WSAPoll(&p, 1, timeoutMs);
    // WSAPoll counts an invalid handle as a ready one, so it is turned into an error here.
    if (n > 0 && (p.revents & POLLNVAL)) return SOCKET_ERROR;
    return n;
}

bool ResolveIPv4(const char* host, in_addr& out)
{
    // A dotted address is taken as it is, without a name lookup.
    if (inet_pton(AF_INET, host, &out) == 1) return true;
    const std::u16string wide = MbToWide(host, CP_UTF8);
    ADDRINFOW hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOW* found = nullptr;
    if (GetAddrInfoW(wide.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool ok = false;
    // Only the first address found is used. It is copied out because the list is freed before
    // returning.
    if (found->ai_addr && found->ai_addr->sa_family == AF_INET && found->ai_addrlen >= sizeof(sockaddr_in)) {
        sockaddr_in a;
        std::memcpy(&a, found->ai_addr, sizeof a);
        out = a.sin_addr;
        ok = true;
    }
    FreeAddrInfoW(found);
    return ok;
}

} // namespace

std::string RedactLine(std::string_view line)
{
    std::string out(line);
    static constexpr std::string_view kKey = "\"pwd\":\"";
    std::size_t at = 0;
    while ((at = out.find(kKey, at)) != std::string::npos) {
        // Everything up to the closing quote is erased, so "pwd":"a\"b" becomes "pwd":"". A
        // backslash takes the next character with it, which keeps an escaped quote from ending the
        // value early. If the line ends in a backslash, end lands one past the size, hence the
        // min.
        const std::size_t begin = at + kKey.size();
        std::size_t end = begin;
        while (end < out.size() && out[end] != '"')
            end += out[end] == '\\' ? 2 : 1;
        out.erase(begin, std::min(end, out.size()) - begin);
        at = begin;
    }
    return out;
}

// The mask replaces a modulo, which holds only for a power of two: with 8 bytes the mask is 7 and
// position 9 wraps to 1.
TcpClient::TcpClient(std::size_t ringBytes)
    : m_socket(INVALID_SOCKET)
    , m_ring(ringBytes)
    , m_ringMask(ringBytes - 1)
    , m_chunk(kReceiveChunk)
{
}

TcpClient::~TcpClient()
{
    Close();
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_queue.Clear();
}

void TcpClient::SetSentLogPath(std::u16string path)
{
    m_sentLogPath = std::move(path);
}

bool TcpClient::IsOpen() const
{
    return m_socket.load() != INVALID_SOCKET;
}

// Drops whatever the last connection left behind. A half-sent line or a discard still in progress
// would otherwise corrupt the first line of the new one. The two locks are taken in turn, never
// together.
void TcpClient::ResetBuffers()
{
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_queue.Clear();
        m_pending.clear();
        m_pendingSent = 0;
    }
    std::lock_guard<std::mutex> lock(m_receiveLock);
    m_readPos = m_count = m_scanned = 0;
    m_discarding = false;
    m_peerClosed = false;
}

int TcpClient::Connect(const char* host, int port)
{
    Close();
    ResetBuffers();

    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return kSocketLayerFailed;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        WSACleanup();
        return kConnectFailed;
    }
    // The socket must be closed before WSACleanup, which balances the WSAStartup above.
    auto fail = [&](int code) {
        closesocket(s);
        WSACleanup();
        return code;
    };

    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (!host || !ResolveIPv4(host, addr.sin_addr)) return fail(kHostNotFound);

    // The socket stays non-blocking after connecting; PollReceive and PumpSend count on
    // WSAEWOULDBLOCK instead of a stall.
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return fail(kConnectFailed);
    if (connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int err = WSAGetLastError();
        if (err != WSAEWOULDBLOCK && err != WSAEINPROGRESS) return fail(kConnectFailed);
        if (WaitFor(s, true, kConnectTimeoutMs) <= 0) return fail(kConnectFailed);
        // Writable also means a connect that failed; the socket's error tells which.
        int soError = 0;
        int len = sizeof soError;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len) != 0 || soError != 0)
            return fail(kConnectFailed);
    }
    // Published only once connected, so IsOpen stays false during the attempt and after a failed
    // one.
    m_socket = s;

    if (!m_sentLogPath.empty()) ReplaceDeviceFile(m_sentLogPath, "connect"); // a new log per connection
    return kOk;
}

int TcpClient::Close()
{
    // The exchange hands the socket to one caller only, so two closes at the same time cannot
    // release it twice.
    const SOCKET s = m_socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET) {
        closesocket(s);
        WSACleanup();
    }
    return kOk;
}

int TcpClient::PollReceive()
{
    const SOCKET s = m_socket.load();
    if (s == INVALID_SOCKET) return kNoSocket;
    const std::size_t capacity = m_ring.size();
    std::size_t room;
    {
        std::lock_guard<std::mutex> lock(m_receiveLock);
        room = capacity - m_count;
        // Returning early also keeps recv from being asked for 0 bytes, whose result would look
        // like a closed peer. If a complete line is waiting, the caller has to take it with
        // ReadLine before more can be received.
        if (room == 0) {
            // A full ring with no CR holds the start of a line that can never fit.
            while (m_scanned < m_count && m_ring[(m_readPos + m_scanned) & m_ringMask] != '\r')
                ++m_scanned;
            if (m_scanned == m_count) {
                m_readPos = m_count = m_scanned = 0;
                m_discarding = true;
            }
            return kRingFull;
        }
    }

    const int ready = WaitFor(s, false, kPollTimeoutMs);
    if (ready == SOCKET_ERROR) {
        // Closes the socket only if it is still the current one; a Close in the meantime has
        // already released it.
        SOCKET expected = s;
        if (m_socket.compare_exchange_strong(expected, INVALID_SOCKET)) {
            closesocket(s);
            WSACleanup();
        }
        return kNotReady;
    }
    if (ready == 0) return kOk;

    // The lock was released for the wait, but room can only have grown since, as no other method
    // adds bytes. Reading no more than room keeps the copy below from overwriting unread data.
    const int want = static_cast<int>(std::min<std::size_t>(room, m_chunk.size()));
    const int n = recv(s, m_chunk.data(), want, 0);
    if (n == SOCKET_ERROR) return WSAGetLastError() == WSAEWOULDBLOCK ? kOk : kNoSocket;
    if (n == 0) {
        m_peerClosed = true;
        return kOk;
    }

    std::lock_guard<std::mutex> lock(m_receiveLock);
    int i = 0;
    // With an 8-byte ring, ABCDEFGH without a CR is thrown away. If IJ, CR and K arrive next, the
    // skip runs through the CR and only K is stored.
    if (m_discarding) {
        while (i < n && m_chunk[static_cast<std::size_t>(i)] != '\r')
            ++i;
        if (i == n) return kOk;
        ++i; // the CR that ends the discarded line
        m_discarding = false;
    }
    for (; i < n; ++i)
        m_ring[(m_readPos + m_count++) & m_ringMask]
            = static_cast<std::uint8_t>(m_chunk[static_cast<std::size_t>(i)]);
    return kOk;
}

int TcpClient::ReadLine(std::string& out)
{
    out.clear();
    std::lock_guard<std::mutex> lock(m_receiveLock);
    // Resumes where the last search stopped, so a long line arriving in pieces is not searched
    // from its start each time.
    while (m_scanned < m_count && m_ring[(m_readPos + m_scanned) & m_ringMask] != '\r')
        ++m_scanned;
    if (m_scanned == m_count) return 0;
    const std::size_t length = m_scanned + 1;
    out.resize(length);
    // A line may wrap round the end of the ring. With 8 bytes, read position 6 and length 5, two
    // bytes come from the end and three from the start, and the position becomes 11 & 7 = 3.
    const std::size_t first = std::min(length, m_ring.size() - m_readPos);
    std::memcpy(out.data(), m_ring.data() + m_readPos, first);
    std::memcpy(out.data() + first, m_ring.data(), length - first);
    m_readPos = (m_readPos + length) & m_ringMask;
    m_count -= length;
    m_scanned = 0;
    return static_cast<int>(length);
}

std::size_t TcpClient::ReceivedBytesWaiting() const
{
    std::lock_guard<std::mutex> lock(m_receiveLock);
    return m_count;
}

bool TcpClient::QueueLine(std::string_view text)
{
    if (text.size() > kMaxQueuedLine) return false;
    std::lock_guard<std::mutex> lock(m_sendLock);
    return m_queue.Push(text) == 1;
}

bool TcpClient::QueueWideLine(std::u16string_view text)
{
    // The length limit therefore applies to the UTF-8 bytes, not to the UTF-16 units.
    return QueueLine(WideToMb(text, CP_UTF8));
}

int TcpClient::QueuedLines() const
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    return m_queue.Count();
}

bool TcpClient::WaitWritable(int timeoutMs)
{
    const SOCKET s = m_socket.load();
    return s != INVALID_SOCKET && WaitFor(s, true, timeoutMs) > 0;
}

void TcpClient::LogSent(const std::string& line, long result)
{
    if (m_sentLogPath.empty()) return;
    AppendDeviceFile(m_sentLogPath,
        "SendProc send = " + RedactLine(line) + " : sendret = " + std::to_string(result) + "\n");
}

int TcpClient::PumpSend()
{
    if (!IsOpen()) return kNoSocket;
    for (;;) {
        // A line still pending here was partly sent by an earlier pump and must be finished before
        // another is taken.
        if (m_pending.empty()) {
            std::lock_guard<std::mutex> lock(m_sendLock);
            if (!m_queue.Pop(m_pending)) return kOk;
            m_pendingSent = 0;
        }
        while (m_pendingSent < m_pending.size()) {
            if (!WaitWritable(kSendTimeoutMs)) {
                // QueueLine takes m_sendLock itself, so the lock must not be held here. Once any
                // byte has gone out the line stays pending, since another line in between would
                // break it on the wire.
                if (m_pendingSent == 0) {
                    QueueLine(m_pending);
                    m_pending.clear();
                }
                return kNotReady;
            }
            const SOCKET s = m_socket.load();
            const std::size_t left = m_pending.size() - m_pendingSent;
            const int n = send(s, m_pending.data() + m_pendingSent,
                static_cast<int>(std::min<std::size_t>(left, 1 << 30)), 0);
            if (n == SOCKET_ERROR) {
                // The socket filled up again after the wait; go back and wait once more.
                if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
                LogSent(m_pending, SOCKET_ERROR);
                m_pending.clear();
                m_pendingSent = 0;
                return kSendFailed;
            }
            // send may take only part: if 4 of 10 bytes go, the next round starts at byte 4 with 6
            // left.
            m_pendingSent += static_cast<std::size_t>(n);
        }
        LogSent(m_pending, static_cast<long>(m_pending.size()));
        m_pending.clear();
        m_pendingSent = 0;
    }
}

} // namespace boardnet
