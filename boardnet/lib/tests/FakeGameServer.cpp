#include "FakeGameServer.h"

#include <chrono>

namespace boardnet::testing {

FakeGameServer::FakeGameServer()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(listener_, 4);
    thread_ = std::thread(&FakeGameServer::Run, this);
}

FakeGameServer::~FakeGameServer()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    thread_.join();
    if (peer_ != INVALID_SOCKET) closesocket(peer_);
    closesocket(listener_);
    WSACleanup();
}

// Accepts clients one after another and collects their lines until the test ends.
void FakeGameServer::Run()
{
    std::string partial;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
        }
        SOCKET current;
        {
            std::lock_guard lock(mutex_);
            current = peer_;
        }
        if (current == INVALID_SOCKET) {
            WSAPOLLFD fd { listener_, POLLRDNORM, 0 };
            if (WSAPoll(&fd, 1, 20) <= 0) continue;
            const SOCKET accepted = accept(listener_, nullptr, nullptr);
            std::lock_guard lock(mutex_);
            peer_ = accepted;
            closed_ = false;
            partial.clear();
            continue;
        }
        WSAPOLLFD fd { current, POLLRDNORM, 0 };
        if (WSAPoll(&fd, 1, 20) <= 0) continue;
        char buffer[4096];
        const int got = recv(current, buffer, static_cast<int>(sizeof buffer), 0);
        std::lock_guard lock(mutex_);
        if (got <= 0) {
            closesocket(peer_);
            peer_ = INVALID_SOCKET;
            closed_ = true;
        } else {
            partial.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t cr; (cr = partial.find('\r')) != std::string::npos;) {
                lines_.push_back(partial.substr(0, cr));
                partial.erase(0, cr + 1);
            }
        }
        changed_.notify_all();
    }
}

void FakeGameServer::Send(const std::string& line)
{
    SOCKET current;
    {
        std::lock_guard lock(mutex_);
        current = peer_;
    }
    const std::string bytes = line + "\r";
    std::size_t sent = 0;
    while (current != INVALID_SOCKET && sent < bytes.size()) {
        const int n = send(current, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string FakeGameServer::WaitFor(const std::string& text)
{
    std::unique_lock lock(mutex_);
    std::string found;
    changed_.wait_for(lock, std::chrono::seconds(10), [&] {
        for (; nextToMatch_ < lines_.size(); ++nextToMatch_) {
            if (lines_[nextToMatch_].find(text) != std::string::npos) {
                found = lines_[nextToMatch_++];
                return true;
            }
        }
        return false;
    });
    return found;
}

bool FakeGameServer::NoLineWithin(const std::string& text, int ms)
{
    std::unique_lock lock(mutex_);
    const std::size_t from = nextToMatch_;
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i].find(text) != std::string::npos) return true;
        }
        return false;
    });
}

std::vector<std::string> FakeGameServer::Received()
{
    std::lock_guard lock(mutex_);
    return lines_;
}

bool FakeGameServer::WaitForClose()
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return closed_; });
}

} // namespace boardnet::testing
