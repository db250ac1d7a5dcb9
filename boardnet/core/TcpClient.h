// The one TCP connection to the game server: a receive ring from which CR-ended lines are
// taken, and a queue of lines that any thread fills and the send thread empties.
//
// Threads: PollReceive and ReadLine run on the receive thread, PumpSend on the send thread,
// QueueLine and QueueWideLine on any thread. Connect runs before either thread starts.
#pragma once

#include "SendQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace boardnet {

class TcpClient {
public:
    static constexpr std::size_t kRingBytes = 2097152;
    static constexpr int kReceiveChunk = 32000;
    // Lines longer than this are refused at the queue rather than cut.
    static constexpr std::size_t kMaxQueuedLine = 131072;

    enum Result : int {
        kOk = 0,
        kSocketLayerFailed = -1, // Connect
        kConnectFailed = -2, // Connect: refused, failed or not done within 5 s
        kNoSocket = -2, // PollReceive, PumpSend: no connection, or the receive failed
        kHostNotFound = -3, // Connect
        kNotReady = -10, // PollReceive: readiness test failed; PumpSend: not writable within 1 s
        kRingFull = -11, // PollReceive: no room for more bytes
        kSendFailed = -12, // PumpSend
    };

    // ringBytes must be a power of two; tests use small rings.
    explicit TcpClient(std::size_t ringBytes = kRingBytes);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Host is a dotted IPv4 address or a host name (UTF-8). Closes any open connection first; a
    // new connection starts with an empty send queue and an empty receive ring. Truncates the
    // sent-line log and writes "connect" to it.
    int Connect(const char* host, int port);
    // Closes the socket when one is open. Gives 0.
    int Close();
    bool IsOpen() const;

    // Waits up to 10 ms for bytes and stores what fits into the ring; bytes that do not fit
    // stay with the socket for a later poll. A line longer than the whole ring is discarded up
    // to its CR (kRingFull is given when that starts).
    int PollReceive();
    // Moves the oldest complete line, with its CR, into out and gives its length; 0 with out
    // empty when no complete line waits. Only CR ends a line.
    int ReadLine(std::string& out);
    // Bytes received and not yet taken as lines.
    std::size_t ReceivedBytesWaiting() const;
    // True once the server has closed its side (a receive gave 0 bytes).
    bool PeerClosed() const { return m_peerClosed.load(); }

    // Queue a UTF-8 line as it stands. False when 255 lines wait or the line is too long (the
    // line is dropped).
    bool QueueLine(std::string_view text);
    // Queue a UTF-16 line, converted to UTF-8.
    bool QueueWideLine(std::u16string_view text);
    int QueuedLines() const;

    // Sends every waiting line, each whole: 0 when the queue is empty, kNoSocket, kNotReady (a
    // line not yet begun goes back to the end of the queue; one partly sent is finished first
    // by the next pump) or kSendFailed.
    int PumpSend();

    // File of the sent-line log (a device path); empty, the default, writes none. The value of
    // a "pwd" key is never written to it.
    void SetSentLogPath(std::u16string path);

private:
    void ResetBuffers();
    bool WaitWritable(int timeoutMs);
    void LogSent(const std::string& line, long result);

    mutable std::mutex m_sendLock;
    mutable std::mutex m_receiveLock;
    std::atomic<int> m_socket;
    std::atomic<bool> m_peerClosed { false };

    std::vector<std::uint8_t> m_ring;
    std::size_t m_ringMask;
    std::size_t m_readPos = 0;
    std::size_t m_count = 0;
    std::size_t m_scanned = 0; // waiting bytes already known to hold no CR
    bool m_discarding = false; // dropping the rest of a line longer than the ring
    std::vector<char> m_chunk;

    SendQueue m_queue;
    std::string m_pending; // line being sent (send thread only)
    std::size_t m_pendingSent = 0;

    std::u16string m_sentLogPath;
};

// Copy of a protocol line fit for a log: the value of a "pwd" key is emptied.
std::string RedactLine(std::string_view line);

} // namespace boardnet
