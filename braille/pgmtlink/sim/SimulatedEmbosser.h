// A simulated embosser on a serial port, for tests and the console: the device end of
// the port (see serialdevice.h), read on a thread of its own, recording every byte and
// decoding it into lines and graphics. A program must open the port after Start.
#pragma once

#include "EmbosserDecoder.h"

#include "serialdevice.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pgmtlink {

class SimulatedEmbosser {
public:
    SimulatedEmbosser() = default;
    ~SimulatedEmbosser();
    SimulatedEmbosser(const SimulatedEmbosser&) = delete;
    SimulatedEmbosser& operator=(const SimulatedEmbosser&) = delete;

    // Called on the embosser's thread for every line or graphic, once recorded.
    void SetListener(std::function<void(const EmbossedOutput&)> listener);
    // port: COM1 to COM9. False with a message for the user when it cannot start.
    bool Start(std::string_view port, std::string& error);
    // Takes what has come, then detaches from the port.
    void Stop();

    const std::string& Port() const { return m_device.Port(); }
    const std::string& HostPath() const { return m_device.HostPath(); }
    std::string Received() const;
    std::vector<EmbossedOutput> Output() const;
    // Waits up to realMs for at least count lines and graphics in all.
    bool WaitForOutput(std::size_t count, int realMs) const;

private:
    void Run();
    void Take(const std::string& bytes);

    tiv::SerialDeviceSide m_device;
    std::thread m_reader;
    std::atomic<bool> m_running { false };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_received;
    EmbosserDecoder m_decoder;
    std::vector<EmbossedOutput> m_output;
    std::function<void(const EmbossedOutput&)> m_listener;
};

} // namespace pgmtlink
