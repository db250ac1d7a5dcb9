/*
 * Runs the TCP client against a real loopback socket, and tests its send queue and log redaction
 * on their own. Received bytes go from the socket into a ring by PollReceive and leave it as
 * CR-terminated lines by ReadLine. Outgoing lines wait in a queue of at most 255 until PumpSend
 * writes them. The server side is driven by hand from the test's own thread, so a test must
 * connect, accept, send and then poll, in that order.
 */
#include "TcpClient.h"
#include "SendQueue.h"
#include "SentCommands.h"

#include <winsock2.h>

#include "tivloopback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace boardnet {
namespace {

// A loopback server on an ephemeral port that accepts one client.
class LoopbackServer {
public:
    ~LoopbackServer() { ClosePeer(); }

    int Port() const { return m_listener.Port(); }
    // Replaces any earlier peer, which lets one server serve several connections in turn. It
    // returns void because gtest's ASSERT macros need that; a failure leaves only this helper, not
    // the calling test.
    void Accept()
    {
        ClosePeer();
        m_peer = m_listener.Accept(20000);
        ASSERT_NE(m_peer, -1);
    }
    void Send(const std::string& bytes) { ASSERT_TRUE(tiv::test::SendAll(m_peer, bytes)); }
    // Reads exactly n bytes (bounded by a generous time limit).
    std::string Receive(std::size_t n) { return tiv::test::ReceiveUpTo(m_peer, n, 20000); }
    // Resetting m_peer makes repeated calls harmless, so the destructor may follow an explicit
    // close.
    void ClosePeer()
    {
        if (m_peer != -1) closesocket(m_peer);
        m_peer = -1;
    }

private:
    tiv::test::LoopbackListener m_listener;
    SOCKET m_peer = -1;
};

// Polls until at least n bytes wait in the ring (bounded).
void PollUntil(TcpClient& client, std::size_t n)
{
    // n is the total waiting in the ring, including bytes left from earlier polls, not the number
    // of new ones. The limit of 500 rounds turns missing data into a failure instead of a hang.
    for (int i = 0; i < 500 && client.ReceivedBytesWaiting() < n; ++i)
        client.PollReceive();
    ASSERT_GE(client.ReceivedBytesWaiting(), n);
}

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps each CR and LF as written, which the log comparisons rely on.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string DeviceFile(const char* name)
{
    // Falls back to the current directory when the variable is unset.
    const char* root = std::getenv("TIV_DEVICE_ROOT");
    return std::string(root ? root : ".") + "/" + name;
}

class Transport : public testing::Test {
protected:
    void Connect(TcpClient& client)
    {
        // Connecting before accepting works on one thread because the system completes the
        // handshake for a listening socket.
        ASSERT_EQ(client.Connect("127.0.0.1", server.Port()), 0);
        server.Accept();
    }
    LoopbackServer server;
};

TEST_F(Transport, LinesSplitAcrossReceivesAndSeveralInOne)
{
    TcpClient client;
    Connect(client);
    std::string line = "stale";

    server.Send("{\"cmd\":");
    PollUntil(client, 7);
    // Without a CR the result is 0 and the old text in line is cleared, but the bytes stay in the
    // ring.
    EXPECT_EQ(client.ReadLine(line), 0);
    EXPECT_EQ(line, "");
    EXPECT_EQ(client.ReceivedBytesWaiting(), 7u); // the partial line waits

    server.Send("\"A\"}\r{\"cmd\":\"B\"}\r\n{\"c");
    // The 21 new bytes are 5 that finish the first line, 12 for the second and 4 that begin a
    // third.
    PollUntil(client, 7 + 21);
    EXPECT_EQ(client.ReadLine(line), 12);
    EXPECT_EQ(line, "{\"cmd\":\"A\"}\r");
    EXPECT_EQ(client.ReadLine(line), 12);
    EXPECT_EQ(line, "{\"cmd\":\"B\"}\r");
    EXPECT_EQ(client.ReadLine(line), 0); // only CR ends a line: "\n{\"c" waits
    server.Send("\r");
    PollUntil(client, 5);
    EXPECT_EQ(client.ReadLine(line), 5);
    EXPECT_EQ(line, "\n{\"c\r");
}

TEST_F(Transport, RingWrapsAndKeepsOrder)
{
    // Lines of 17 to 24 bytes, 407 in all, pass through a ring of 64, so some must straddle its
    // end.
    TcpClient client(64);
    Connect(client);
    std::string line;
    for (int i = 0; i < 20; ++i) {
        const std::string sent
            = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(10 + i % 7), '.') + "\r";
        server.Send(sent);
        PollUntil(client, sent.size());
        ASSERT_EQ(client.ReadLine(line), static_cast<int>(sent.size()));
        EXPECT_EQ(line, sent);
    }
}

TEST_F(Transport, FullRingLeavesBytesWithTheSocketInsteadOfDroppingThem)
{
    TcpClient client(64);
    Connect(client);
    const std::string first = std::string(29, 'A') + "\r";
    const std::string rest = std::string(24, 'B');
    server.Send(first + rest);
    // 30 + 24 = 54 bytes are waiting. The next 20 do not fit: 10 fill the ring to 64 and 10 stay
    // with the socket.
    PollUntil(client, 54);
    server.Send(std::string(19, 'C') + "\r");
    PollUntil(client, 64);
    EXPECT_EQ(client.PollReceive(), TcpClient::kRingFull);
    std::string line;
    EXPECT_EQ(client.ReadLine(line), 30);
    EXPECT_EQ(line, first);
    // Reading 30 bytes leaves 34, and the 10 held back bring it to 44, which is the 24 B's plus
    // the 20-byte end.
    PollUntil(client, 44);
    EXPECT_EQ(client.ReadLine(line), 44);
    EXPECT_EQ(line, rest + std::string(19, 'C') + "\r");
}

TEST_F(Transport, LineLongerThanTheRingIsDiscardedUpToItsEnd)
{
    TcpClient client(64);
    Connect(client);
    server.Send(std::string(150, 'x') + "\rnext\r");
    std::string line;
    bool sawFull = false;
    for (int i = 0; i < 500 && line.empty(); ++i) {
        sawFull |= client.PollReceive() == TcpClient::kRingFull;
        // This must run in every round: a full ring without a CR can take nothing more until
        // ReadLine throws its contents away. The tail of the long line must go too, or it would
        // come out in front of "next".
        client.ReadLine(line);
    }
    EXPECT_TRUE(sawFull);
    EXPECT_EQ(line, "next\r");
}

TEST_F(Transport, SendsQueuedLinesAndLogsThemWithoutTheDigest)
{
    const std::string log = DeviceFile("s_log.txt");
    TcpClient client;
    // Set before connecting, because the log is expected to begin with the connect entry.
    client.SetSentLogPath(u"\\s_log.txt"); // the same file as a device path
    Connect(client);
    const std::string login = MakeLoginLine(1234567, "taro", "0123456789abcdef");
    ASSERT_TRUE(client.QueueLine(login));
    // The wide text goes out as UTF-8: the two characters become the six bytes spelled out in
    // message below.
    ASSERT_TRUE(client.QueueWideLine(u"{\"cmd\":\"MESSAGE\",\"gid\":1,\"message\":\"将棋\"}\r"));
    ASSERT_TRUE(client.QueueLine(MakeHelloLine()));
    EXPECT_EQ(client.PumpSend(), 0);
    EXPECT_EQ(client.QueuedLines(), 0);

    const std::string message = "{\"cmd\":\"MESSAGE\",\"gid\":1,\"message\":\"\xe5\xb0\x86\xe6\xa3\x8b\"}\r";
    const std::string expected = login + message + "{\"cmd\":\"HELLO\"}\r";
    // The server must get the login line with its digest intact; only the log copy has it emptied.
    EXPECT_EQ(server.Receive(expected.size()), expected);

    const std::string text = ReadAll(log);
    EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(text.rfind("connect", 0), 0u);
    EXPECT_NE(text.find("\"pwd\":\"\",\"dvidKind\""), std::string::npos);
    // sendret counts bytes including the CR: 15 for the text and 1 more make 16.
    EXPECT_NE(text.find("SendProc send = {\"cmd\":\"HELLO\"}\r : sendret = 16\n"), std::string::npos);
}

TEST_F(Transport, UnwritableSocketKeepsLinesAndCompletesPartialSends)
{
    TcpClient client;
    Connect(client);
    // Lines far larger than the socket buffers hold; the server reads nothing at first.
    auto lineOf = [](int i) {
        // The letter changes from line to line and the number follows the 100000 letters, so a
        // line mixed from two others would show. 200 lines stay below the queue's limit of 255.
        return std::string(100000, static_cast<char>('a' + i % 26)) + std::to_string(i) + "\r";
    };
    std::size_t total = 0;
    const int queued = 200;
    for (int i = 0; i < queued; ++i) {
        ASSERT_TRUE(client.QueueLine(lineOf(i)));
        total += lineOf(i).size();
    }
    EXPECT_EQ(client.PumpSend(), TcpClient::kNotReady);
    EXPECT_GT(client.QueuedLines(), 0);

    std::string got;
    // The reader must run beside the pump, since the socket takes more only as the server drains
    // it. got belongs to that thread until join.
    std::thread reader([&] { got = server.Receive(total); });
    int rc = TcpClient::kNotReady;
    for (int i = 0; i < 100 && rc != 0; ++i)
        rc = client.PumpSend();
    reader.join();
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(got.size(), total);
    // A line put back whole goes to the end; every line arrives once and unbroken.
    std::vector<int> seen(queued, 0);
    std::size_t at = 0;
    while (at < got.size()) {
        const std::size_t cr = got.find('\r', at);
        ASSERT_NE(cr, std::string::npos);
        // atoi starts just past the letters and stops at the CR. The range checks that follow
        // guard the index into seen.
        const int number = std::atoi(got.c_str() + at + 100000);
        ASSERT_GE(number, 0);
        ASSERT_LT(number, queued);
        EXPECT_EQ(got.compare(at, cr + 1 - at, lineOf(number)), 0) << "line " << number;
        ++seen[static_cast<std::size_t>(number)];
        at = cr + 1;
    }
    for (int i = 0; i < queued; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], 1) << "line " << i;
}

TEST_F(Transport, NewConnectionStartsEmpty)
{
    TcpClient client;
    Connect(client);
    server.Send("half a line");
    PollUntil(client, 11);
    ASSERT_TRUE(client.QueueLine(MakeHelloLine()));
    // Both directions hold leftovers here: 11 received bytes without a CR and one unsent line.
    // Neither may leak into the next connection.
    client.Close();
    EXPECT_FALSE(client.IsOpen());

    Connect(client);
    EXPECT_EQ(client.QueuedLines(), 0);
    EXPECT_EQ(client.ReceivedBytesWaiting(), 0u);
    server.Send("fresh\r");
    PollUntil(client, 6);
    std::string line;
    EXPECT_EQ(client.ReadLine(line), 6);
    EXPECT_EQ(line, "fresh\r");
}

TEST_F(Transport, ConnectFailures)
{
    TcpClient client;
    // The .invalid domain is reserved and never resolves, so this needs no particular network
    // set-up.
    EXPECT_EQ(client.Connect("server.invalid", server.Port()), TcpClient::kHostNotFound);
    EXPECT_EQ(client.Connect("", server.Port()), TcpClient::kHostNotFound);
    EXPECT_FALSE(client.IsOpen());

    EXPECT_EQ(client.Connect("127.0.0.1", tiv::test::ClosedLoopbackPort()), TcpClient::kConnectFailed);
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(client.PollReceive(), TcpClient::kNoSocket);
    EXPECT_EQ(client.PumpSend(), TcpClient::kNoSocket);

    // The same client object connects after its failures, so a failed attempt leaves nothing that
    // blocks a new one.
    ASSERT_EQ(client.Connect("localhost", server.Port()), 0);
    server.Accept();
    server.ClosePeer();
    // The client notices the peer's close only through polling, and it may take several rounds to
    // arrive.
    for (int i = 0; i < 200 && !client.PeerClosed(); ++i)
        client.PollReceive();
    EXPECT_TRUE(client.PeerClosed());
}

TEST(SendQueueTest, HoldsAt255LinesAndWrapsWithoutLoss)
{
    SendQueue q;
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(q.Push("line " + std::to_string(i)), 1);
    EXPECT_EQ(q.Count(), 255);
    EXPECT_EQ(q.Push("one too many"), 0);
    std::string out;
    ASSERT_EQ(q.Pop(out), 1);
    EXPECT_EQ(out, "line 0");
    // One pop frees exactly one place, so this push fits and the next is refused.
    EXPECT_EQ(q.Push("line 255"), 1);
    EXPECT_EQ(q.Push("again too many"), 0);
    for (int i = 1; i <= 255; ++i) {
        ASSERT_EQ(q.Pop(out), 1);
        EXPECT_EQ(out, "line " + std::to_string(i));
    }
    EXPECT_EQ(q.Pop(out), 0);
    EXPECT_EQ(out, "");

    // Thousands of pushes and pops across the counters' wrap.
    int next = 0, expect = 0;
    // Rounds push 3 lines and pop 2 on average, so the queue fills up and pushes begin to fail.
    // next advances only on success, which keeps the accepted numbers without gaps for the pops to
    // check.
    for (int round = 0; round < 5000; ++round) {
        for (int k = 0; k < round % 7; ++k)
            if (q.Push(std::to_string(next)) == 1) ++next;
        for (int k = 0; k < round % 5; ++k) {
            if (q.Pop(out) == 0) break;
            ASSERT_EQ(out, std::to_string(expect++));
        }
    }
    while (q.Pop(out) == 1)
        ASSERT_EQ(out, std::to_string(expect++));
    EXPECT_EQ(expect, next);

    ASSERT_EQ(q.Push("b"), 1);
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.Pop(out), 0);
}

TEST(TcpClientQueue, RefusesBeyond255AndOverlongLines)
{
    TcpClient client;
    // Lines can be queued without a connection. Narrow and wide lines share the one limit.
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(client.QueueLine(MakeHelloLine()));
    EXPECT_FALSE(client.QueueLine(MakeHelloLine()));
    EXPECT_FALSE(client.QueueWideLine(u"x\r"));
    EXPECT_EQ(client.QueuedLines(), 255);

    TcpClient other;
    // The limit is inclusive: kMaxQueuedLine bytes are accepted, one more is refused.
    EXPECT_FALSE(other.QueueLine(std::string(TcpClient::kMaxQueuedLine + 1, 'x')));
    EXPECT_TRUE(other.QueueLine(std::string(TcpClient::kMaxQueuedLine, 'x')));
}

TEST(RedactLineTest, EmptiesEveryPasswordValue)
{
    // An escaped quote does not end the value, so "def" must vanish along with "abc".
    EXPECT_EQ(RedactLine("{\"cmd\":\"LOGIN\",\"pwd\":\"abc\\\"def\",\"x\":1}\r"),
        "{\"cmd\":\"LOGIN\",\"pwd\":\"\",\"x\":1}\r");
    // A value with no closing quote is removed to the end of the text, so a cut-off line shows
    // none of it.
    EXPECT_EQ(RedactLine("{\"pwd\":\"unterminated"), "{\"pwd\":\"");
    EXPECT_EQ(RedactLine("{\"cmd\":\"HELLO\"}\r"), "{\"cmd\":\"HELLO\"}\r");
}

} // namespace
} // namespace boardnet
