// A small HTTP/1.1 server on 127.0.0.1 for tests and the sample sites, plain or over TLS with
// certificates made at run time. Each connection gets a thread that reads one request, hands it to the test's
// handler and closes the connection when the handler returns.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tiv::test {

struct LoopbackRequest {
    std::string method;
    std::string target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of that name (any case), or "".
    std::string Header(std::string_view name) const;
};

// The connection a handler answers on.
class LoopbackReply {
public:
    virtual ~LoopbackReply() = default;
    // Sends raw bytes; false once the client has gone or the server stops.
    virtual bool Write(std::string_view bytes) = 0;
    // Returns when the client closes, the server stops or ms have passed.
    virtual void WaitForClose(int ms) = 0;
    // A whole response with "Content-Length" and "Connection: close"; extraHeaders are
    // "Name: value" lines, each ended by "\r\n".
    bool Send(int status, std::string_view extraHeaders, std::string_view body);
};

using LoopbackHandler = std::function<void(const LoopbackRequest&, LoopbackReply&)>;

// A certificate and its private key, PEM.
struct TlsIdentity {
    std::string certPem;
    std::string keyPem;
};

class LoopbackServer {
public:
    // Listens on 127.0.0.1 at the port, or at a free one for port 0; with tls the
    // connections speak TLS. Ok() is false when the port cannot be had.
    explicit LoopbackServer(LoopbackHandler handler, const TlsIdentity* tls = nullptr, int port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Ok() const;
    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" or "https://..." followed by the path.
    std::string Url(std::string_view path) const;
    std::u16string WideUrl(std::string_view path) const;
    int RequestCount() const { return m_requests.load(); }
    // Closes the listener and every connection, then waits for the handler threads.
    void Stop();

private:
    struct Impl;
    void AcceptLoop();
    void Serve(int fd);

    LoopbackHandler m_handler;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
    bool m_tls = false;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_requests { 0 };
};

// Certificates made for one test run: a CA and server identities signed by it.
struct TestCertificates {
    std::string caFile; // host path of the CA certificate (PEM)
    TlsIdentity good; // for 127.0.0.1 and localhost
    TlsIdentity wrongName; // valid, but for "elsewhere.invalid" only
    TlsIdentity expired; // for 127.0.0.1, expired yesterday
    TlsIdentity unknownIssuer; // for 127.0.0.1, self-signed
};

// Makes the certificates and writes the CA file into folder (a host path); empty caFile
// when that failed.
TestCertificates MakeTestCertificates(const std::string& folder);

} // namespace tiv::test
