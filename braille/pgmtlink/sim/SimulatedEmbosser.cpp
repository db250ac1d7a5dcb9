/*
 * Attaches to the device end of a serial port and reads it on a thread of its own. Run polls for
 * bytes and hands them to Take, which records and decodes them under m_mutex, then wakes
 * WaitForOutput and calls the listener with the mutex released. Start ends an earlier run first.
 * Stop joins the reader before it reads the rest itself, so the two don't read the port together.
 */
#include "SimulatedEmbosser.h"

#include <chrono>

namespace pgmtlink {

namespace {

// How long the reader waits for bytes before it looks whether it should stop.
constexpr int kPollMs = 50;

} // namespace

SimulatedEmbosser::~SimulatedEmbosser()
{
    Stop();
}

void SimulatedEmbosser::SetListener(std::function<void(const EmbossedOutput&)> listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

bool SimulatedEmbosser::Start(std::string_view port, std::string& error)
{
    Stop();
    if (!m_device.Attach(port, error)) return false;
    m_running = true;
    m_reader = std::thread([this] { Run(); });
    return true;
}

void SimulatedEmbosser::Stop()
{
    m_running = false;
    if (m_reader.joinable()) m_reader.join();
    // Bytes that came after the reader's last poll are taken here, so the listener may also run on
    // the thread that calls Stop.
    if (m_device.Attached()) Take(m_device.Read());
    m_device.Detach();
}

void SimulatedEmbosser::Run()
{
    while (m_running) {
        if (m_device.WaitOutput(kPollMs)) Take(m_device.Read());
    }
}

void SimulatedEmbosser::Take(const std::string& bytes)
{
    if (bytes.empty()) return;
    std::vector<EmbossedOutput> done;
    std::function<void(const EmbossedOutput&)> listener;
    {
        std::lock_guard lock(m_mutex);
        m_received += bytes;
        m_decoder.Feed(bytes, [&](const EmbossedOutput& out) { done.push_back(out); });
        m_output.insert(m_output.end(), done.begin(), done.end());
        // Copied for use after the lock is released: a listener that calls Output or Received
        // would otherwise lock the same mutex twice.
        listener = m_listener;
    }
    m_changed.notify_all();
    if (listener)
        for (const EmbossedOutput& out : done)
            listener(out);
}

std::string SimulatedEmbosser::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<EmbossedOutput> SimulatedEmbosser::Output() const
{
    std::lock_guard lock(m_mutex);
    return m_output;
}

bool SimulatedEmbosser::WaitForOutput(std::size_t count, int realMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(
        lock, std::chrono::milliseconds(realMs), [&] { return m_output.size() >= count; });
}

} // namespace pgmtlink
