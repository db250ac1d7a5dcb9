// Loopback HTTP/1.1 test server over POSIX sockets and OpenSSL.
#include "tivtestserver.h"

#include "tivloopback.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace tiv::test {

namespace {

// Folds only the ASCII letters, whatever the locale; other bytes must match exactly.
bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A status without a phrase here still gets a word, so Send can answer with any number.
const char* ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// One accepted connection, plain or TLS.
class Connection : public LoopbackReply {
public:
    Connection(int fd, SSL* ssl, const std::atomic<bool>& stop)
        : m_fd(fd)
        , m_ssl(ssl)
        , m_stop(stop)
    {
    }
    // Frees the TLS state but leaves the socket open: Serve closes it, under the server's lock.
    ~Connection() override
    {
        if (m_ssl) SSL_free(m_ssl);
    }

    bool Write(std::string_view bytes) override
    {
        // One send may take only part of the bytes, so it repeats with the rest and looks at
        // m_stop before each piece. Empty input succeeds without a call, as for a reply with no
        // body.
        while (!bytes.empty()) {
            if (m_stop) return false;
            int n = m_ssl ? SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size()))
                          : static_cast<int>(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    void WaitForClose(int ms) override
    {
        // Waits in slices of 50 ms, so a stopping server is noticed soon even when ms is large.
        for (int waited = 0; waited < ms && !m_stop; waited += 50) {
            pollfd p { m_fd, POLLIN, 0 };
            if (::poll(&p, 1, 50) > 0) {
                char c;
                // MSG_PEEK leaves the byte in place; a result of 0 means the client has closed.
                if (::recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) return;
                if (m_ssl) return; // TLS close alert or data: the client is done waiting
            }
        }
    }

    int Read(char* buffer, int size)
    {
        if (m_ssl) return SSL_read(m_ssl, buffer, size);
        return static_cast<int>(::recv(m_fd, buffer, static_cast<std::size_t>(size), 0));
    }

    // Reads one request and fills in its parts. False means that the client went away, the head
    // grew too long or the first line was malformed, and then the handler is not called.
    bool ReadRequest(LoopbackRequest& request)
    {
        std::string data;
        char buffer[4096];
        std::size_t end;
        // The blank line may arrive split over two reads, so all the data is searched each time.
        // The last read may already hold the start of the body, which is kept in rest.
        while ((end = data.find("\r\n\r\n")) == std::string::npos) {
            if (data.size() > 65536) return false;
            int n = Read(buffer, sizeof buffer);
            if (n <= 0) return false;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        std::string head = data.substr(0, end);
        std::string rest = data.substr(end + 4);
        std::size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        // In "GET /old HTTP/1.1" the spaces are at 3 and 8, so the target is the 4 characters from
        // 4 on. With no space at all both searches fail and the request is refused.
        std::size_t s1 = first.find(' '), s2 = first.find(' ', s1 + 1);
        if (s1 == std::string::npos || s2 == std::string::npos) return false;
        request.method = first.substr(0, s1);
        request.target = first.substr(s1 + 1, s2 - s1 - 1);
        // A request without header lines has no line end inside head, so pos starts at the end and
        // the loop is skipped.
        std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            std::size_t next = head.find("\r\n", pos);
            if (next == std::string::npos) next = head.size();
            std::string line = head.substr(pos, next - pos);
            std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::size_t v = line.find_first_not_of(' ', colon + 1);
                request.headers.emplace_back(
                    line.substr(0, colon), v == std::string::npos ? std::string() : line.substr(v));
            }
            pos = next + 2;
        }
        // A missing header reads as "", which strtoul turns into 0, so such a request has an empty
        // body.
        std::size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
        while (rest.size() < length) {
            int n = Read(buffer, sizeof buffer);
            if (n <= 0) return false;
            rest.append(buffer, static_cast<std::size_t>(n));
        }
        // Bytes beyond the stated length are dropped, as a connection serves just one request.
        request.body = rest.substr(0, length);
        return true;
    }

private:
    int m_fd;
    SSL* m_ssl;
    const std::atomic<bool>& m_stop;
};

} // namespace

struct LoopbackServer::Impl {
    explicit Impl(int port)
        : listener(port)
    {
    }
    LoopbackListener listener;
    SSL_CTX* ctx = nullptr;
    std::thread acceptThread;
    std::mutex mu;
    // Sockets whose worker has not closed them yet. mu guards this set and workers, which the
    // accept thread, the workers and Stop all touch.
    std::set<int> open;
    std::vector<std::thread> workers;
};

std::string LoopbackRequest::Header(std::string_view name) const
{
    // When a header is repeated, the first one sent wins.
    for (const auto& [key, value] : headers)
        if (SameNoCase(key, name)) return value;
    return {};
}

bool LoopbackReply::Send(int status, std::string_view extraHeaders, std::string_view body)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) + "\r\n";
    // Inserted as it is between the status line and the next header, so each extra line must bring
    // its own "\r\n".
    head += extraHeaders;
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return Write(head) && Write(body);
}

LoopbackServer::LoopbackServer(LoopbackHandler handler, const TlsIdentity* tls, int port)
    : m_handler(std::move(handler))
    , m_impl(std::make_unique<Impl>(port))
    , m_tls(tls != nullptr)
{
    // OpenSSL writes to the socket without MSG_NOSIGNAL: a client that went away must not
    // end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // The context is complete before the accept thread starts, so the workers can read it without
    // a lock. The identity is needed only during this constructor.
    if (tls) {
        m_impl->ctx = SSL_CTX_new(TLS_server_method());
        BIO* certBio = BIO_new_mem_buf(tls->certPem.data(), static_cast<int>(tls->certPem.size()));
        BIO* keyBio = BIO_new_mem_buf(tls->keyPem.data(), static_cast<int>(tls->keyPem.size()));
        X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        bool ok = cert && key && SSL_CTX_use_certificate(m_impl->ctx, cert) == 1
            && SSL_CTX_use_PrivateKey(m_impl->ctx, key) == 1;
        // The context holds its own references to both by now, so these can go whether or not
        // loading worked.
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(certBio);
        BIO_free(keyBio);
        if (!ok) {
            m_impl->listener.Close();
            return;
        }
    }
    if (!m_impl->listener.Ok()) return;
    m_port = m_impl->listener.Port();
    // Started last, because from here on connections may use everything set above.
    m_impl->acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    // The workers use the TLS context, so they must have ended before it is freed.
    Stop();
    if (m_impl->ctx) SSL_CTX_free(m_impl->ctx);
}

std::string LoopbackServer::Url(std::string_view path) const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port)
        + std::string(path);
}

std::u16string LoopbackServer::WideUrl(std::string_view path) const
{
    std::string url = Url(path);
    // Widens byte by byte, which is right for ASCII, so path should be ASCII.
    return std::u16string(url.begin(), url.end());
}

void LoopbackServer::AcceptLoop()
{
    while (!m_stop) {
        int fd = m_impl->listener.Accept(50);
        // No connection this time; going round again is what lets the loop notice m_stop.
        if (fd < 0) continue;
        std::lock_guard lock(m_impl->mu);
        // The stop may have come while Accept was waiting. Such a connection is closed at once and
        // gets no worker.
        if (m_stop) {
            ::close(fd);
            break;
        }
        m_impl->open.insert(fd);
        m_impl->workers.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackServer::Serve(int fd)
{
    SSL* ssl = nullptr;
    bool ready = true;
    if (m_impl->ctx) {
        ssl = SSL_new(m_impl->ctx);
        SSL_set_fd(ssl, fd);
        // After a failed handshake the request is neither read nor counted, but the cleanup below
        // still runs.
        ready = SSL_accept(ssl) == 1;
        ERR_clear_error();
    }
    {
        // The inner scope ends the Connection, and with it the SSL object, before the socket
        // beneath it is closed.
        Connection connection(fd, ssl, m_stop);
        LoopbackRequest request;
        if (ready && connection.ReadRequest(request)) {
            // Counted before the handler answers, so a client that has its reply already finds the
            // request in RequestCount.
            ++m_requests;
            m_handler(request, connection);
            if (ssl) SSL_shutdown(ssl);
        }
        ERR_clear_error();
    }
    // Removing and closing happen under one lock. Otherwise Stop could shut down a number that was
    // already closed and given to another socket.
    std::lock_guard lock(m_impl->mu);
    m_impl->open.erase(fd);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void LoopbackServer::Stop()
{
    // Only the first call does the work, so the destructor can follow an explicit Stop.
    if (m_stop.exchange(true)) return;
    // Joined first, so that no connection or worker is added after the lists are taken below.
    if (m_impl->acceptThread.joinable()) m_impl->acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_impl->mu);
        // Wakes workers blocked on a read or write. The sockets are only shut down here; each
        // worker closes its own.
        for (int fd : m_impl->open)
            ::shutdown(fd, SHUT_RDWR);
        // Taken out so that the joins run without the lock. Each worker needs it to finish, so
        // joining while holding it would deadlock.
        workers.swap(m_impl->workers);
    }
    for (auto& t : workers)
        t.join();
    m_impl->listener.Close();
}

bool LoopbackServer::Ok() const
{
    return m_impl->listener.Ok();
}

} // namespace tiv::test
