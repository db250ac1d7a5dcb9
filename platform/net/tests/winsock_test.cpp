/*
 * Exercises the socket wrappers over real loopback connections, with both ends in one thread. The
 * fixture pairs each WSAStartup with a WSACleanup, and the tests follow name lookup and a
 * connection from non-blocking connect to a double close.
 */
#include <winsock2.h>

#include <gtest/gtest.h>

namespace {

class Winsock : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    }
    void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }

    // A listening loopback socket on an ephemeral port.
    SOCKET Listen(sockaddr_in& addr)
    {
        const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The port stays 0, so bind picks a free one; getsockname then writes it into addr for the
        // caller to connect to.
        addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len), 0);
        EXPECT_EQ(listen(s, 4), 0);
        return s;
    }
};

TEST_F(Winsock, ReservedInvalidNamesFailAtOnce)
{
    ADDRINFOW hints {};
    hints.ai_family = AF_INET;
    for (const char16_t* name : { u"server.invalid", u"INVALID", u"a.b.Invalid." }) {
        // A non-null start value shows that a failed lookup clears the result.
        ADDRINFOW* found = reinterpret_cast<ADDRINFOW*>(1);
        EXPECT_EQ(GetAddrInfoW(name, nullptr, &hints, &found), WSAHOST_NOT_FOUND);
        EXPECT_EQ(found, nullptr);
    }
    ADDRINFOW* found = nullptr;
    ASSERT_EQ(GetAddrInfoW(u"127.0.0.1", nullptr, &hints, &found), 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ai_family, AF_INET);
    FreeAddrInfoW(found);
}

TEST_F(Winsock, NonBlockingConnectAndErrors)
{
    sockaddr_in addr;
    const SOCKET server = Listen(addr);
    const SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long on = 1;
    ASSERT_EQ(ioctlsocket(client, FIONBIO, &on), 0);
    // A loopback connect may finish at once, so only a failure is checked for its code.
    if (connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    }
    // The listening socket still blocks, so this waits for the connection to arrive.
    const SOCKET peer = accept(server, nullptr, nullptr);
    ASSERT_NE(peer, INVALID_SOCKET);

    WSAPOLLFD p {};
    p.fd = client;
    p.events = POLLWRNORM;
    EXPECT_EQ(WSAPoll(&p, 1, 1000), 1);
    EXPECT_TRUE(p.revents & POLLWRNORM);
    // The peer has sent nothing, so waiting for input runs into the time-out.
    p.events = POLLRDNORM;
    EXPECT_EQ(WSAPoll(&p, 1, 10), 0);

    char buf[8];
    EXPECT_EQ(recv(client, buf, static_cast<int>(sizeof buf), 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    // Writing to a connection the peer has closed fails without a signal.
    closesocket(peer);
    // The first sends may succeed, because the reset comes back only after data reaches the closed
    // peer; hence the repeated tries.
    int rc = 0;
    for (int i = 0; i < 100 && rc != SOCKET_ERROR; ++i)
        rc = send(client, "hello\r", 6, 0);
    EXPECT_EQ(rc, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);

    int soError = 0;
    int len = sizeof soError;
    EXPECT_EQ(getsockopt(client, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len), 0);
    EXPECT_EQ(closesocket(client), 0);
    EXPECT_EQ(closesocket(server), 0);
    // The descriptor is already closed: close gives EBADF, which is mapped to WSAENOTSOCK.
    EXPECT_EQ(closesocket(server), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

} // namespace
