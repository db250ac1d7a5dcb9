#include "TcpClient.h"

#include "codepage.h"
#include <winsock2.h>

#include <algorithm>
#include <cstdio>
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
    if (n > 0 && (p.revents & POLLNVAL)) return SOCKET_ERROR;
    return n;
}

bool ResolveIPv4(const char* host, in_addr& out)
{
    if (inet_pton(AF_INET, host, &out) == 1) return true;
    const std::u16string wide = MbToWide(host, CP_UTF8);
    ADDRINFOW hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOW* found = nullptr;
    if (GetAddrInfoW(wide.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool ok = false;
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
        const std::size_t begin = at + kKey.size();
        std::size_t end = begin;
        while (end < out.size() && out[end] != '"')
            end += out[end] == '\\' ? 2 : 1;
        out.erase(begin, std::min(end, out.size()) - begin);
        at = begin;
    }
    return out;
}

TcpClient::TcpClient(std::size_t ringBytes)
    : socket_(INVALID_SOCKET)
    , ring_(ringBytes)
    , ringMask_(ringBytes - 1)
    , chunk_(kReceiveChunk)
{
}

TcpClient::~TcpClient()
{
    Close();
    std::lock_guard<std::mutex> lock(sendLock_);
    queue_.Clear();
}

void TcpClient::SetSentLogPath(std::string path)
{
    sentLogPath_ = std::move(path);
}

bool TcpClient::IsOpen() const
{
    return socket_.load() != INVALID_SOCKET;
}

void TcpClient::ResetBuffers()
{
    {
        std::lock_guard<std::mutex> lock(sendLock_);
        queue_.Clear();
        pending_.clear();
        pendingSent_ = 0;
    }
    std::lock_guard<std::mutex> lock(receiveLock_);
    readPos_ = count_ = scanned_ = 0;
    discarding_ = false;
    peerClosed_ = false;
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
    auto fail = [&](int code) {
        closesocket(s);
        WSACleanup();
        return code;
    };

    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (!host || !ResolveIPv4(host, addr.sin_addr)) return fail(kHostNotFound);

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
    socket_ = s;

    if (!sentLogPath_.empty()) {
        if (std::FILE* f = std::fopen(sentLogPath_.c_str(), "wb")) {
            std::fputs("connect", f);
            std::fclose(f);
        }
    }
    return kOk;
}

int TcpClient::Close()
{
    const SOCKET s = socket_.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET) {
        closesocket(s);
        WSACleanup();
    }
    return kOk;
}

int TcpClient::PollReceive()
{
    const SOCKET s = socket_.load();
    if (s == INVALID_SOCKET) return kNoSocket;
    const std::size_t capacity = ring_.size();
    std::size_t room;
    {
        std::lock_guard<std::mutex> lock(receiveLock_);
        room = capacity - count_;
        if (room == 0) {
            // A full ring with no CR holds the start of a line that can never fit.
            while (scanned_ < count_ && ring_[(readPos_ + scanned_) & ringMask_] != '\r')
                ++scanned_;
            if (scanned_ == count_) {
                readPos_ = count_ = scanned_ = 0;
                discarding_ = true;
            }
            return kRingFull;
        }
    }

    const int ready = WaitFor(s, false, kPollTimeoutMs);
    if (ready == SOCKET_ERROR) {
        SOCKET expected = s;
        if (socket_.compare_exchange_strong(expected, INVALID_SOCKET)) {
            closesocket(s);
            WSACleanup();
        }
        return kNotReady;
    }
    if (ready == 0) return kOk;

    const int want = static_cast<int>(std::min<std::size_t>(room, chunk_.size()));
    const int n = recv(s, chunk_.data(), want, 0);
    if (n == SOCKET_ERROR) return WSAGetLastError() == WSAEWOULDBLOCK ? kOk : kNoSocket;
    if (n == 0) {
        peerClosed_ = true;
        return kOk;
    }

    std::lock_guard<std::mutex> lock(receiveLock_);
    int i = 0;
    if (discarding_) {
        while (i < n && chunk_[static_cast<std::size_t>(i)] != '\r')
            ++i;
        if (i == n) return kOk;
        ++i; // the CR that ends the discarded line
        discarding_ = false;
    }
    for (; i < n; ++i)
        ring_[(readPos_ + count_++) & ringMask_]
            = static_cast<std::uint8_t>(chunk_[static_cast<std::size_t>(i)]);
    return kOk;
}

int TcpClient::ReadLine(std::string& out)
{
    out.clear();
    std::lock_guard<std::mutex> lock(receiveLock_);
    while (scanned_ < count_ && ring_[(readPos_ + scanned_) & ringMask_] != '\r')
        ++scanned_;
    if (scanned_ == count_) return 0;
    const std::size_t length = scanned_ + 1;
    out.resize(length);
    const std::size_t first = std::min(length, ring_.size() - readPos_);
    std::memcpy(out.data(), ring_.data() + readPos_, first);
    std::memcpy(out.data() + first, ring_.data(), length - first);
    readPos_ = (readPos_ + length) & ringMask_;
    count_ -= length;
    scanned_ = 0;
    return static_cast<int>(length);
}

std::size_t TcpClient::ReceivedBytesWaiting() const
{
    std::lock_guard<std::mutex> lock(receiveLock_);
    return count_;
}

bool TcpClient::QueueLine(std::string_view text)
{
    if (text.size() > kMaxQueuedLine) return false;
    std::lock_guard<std::mutex> lock(sendLock_);
    return queue_.Push(text) == 1;
}

bool TcpClient::QueueWideLine(std::u16string_view text)
{
    return QueueLine(WideToMb(text, CP_UTF8));
}

int TcpClient::QueuedLines() const
{
    std::lock_guard<std::mutex> lock(sendLock_);
    return queue_.Count();
}

bool TcpClient::WaitWritable(int timeoutMs)
{
    const SOCKET s = socket_.load();
    return s != INVALID_SOCKET && WaitFor(s, true, timeoutMs) > 0;
}

void TcpClient::LogSent(const std::string& line, long result)
{
    if (sentLogPath_.empty()) return;
    std::FILE* f = std::fopen(sentLogPath_.c_str(), "ab");
    if (!f) return;
    std::fprintf(f, "SendProc send = %s : sendret = %ld\n", RedactLine(line).c_str(), result);
    std::fclose(f);
}

int TcpClient::PumpSend()
{
    if (!IsOpen()) return kNoSocket;
    for (;;) {
        if (pending_.empty()) {
            std::lock_guard<std::mutex> lock(sendLock_);
            if (!queue_.Pop(pending_)) return kOk;
            pendingSent_ = 0;
        }
        while (pendingSent_ < pending_.size()) {
            if (!WaitWritable(kSendTimeoutMs)) {
                if (pendingSent_ == 0) {
                    QueueLine(pending_);
                    pending_.clear();
                }
                return kNotReady;
            }
            const SOCKET s = socket_.load();
            const std::size_t left = pending_.size() - pendingSent_;
            const int n = send(
                s, pending_.data() + pendingSent_, static_cast<int>(std::min<std::size_t>(left, 1 << 30)), 0);
            if (n == SOCKET_ERROR) {
                if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
                LogSent(pending_, SOCKET_ERROR);
                pending_.clear();
                pendingSent_ = 0;
                return kSendFailed;
            }
            pendingSent_ += static_cast<std::size_t>(n);
        }
        LogSent(pending_, static_cast<long>(pending_.size()));
        pending_.clear();
        pendingSent_ = 0;
    }
}

} // namespace boardnet
