// The NMEA log player: a pseudo-terminal in place of the receiver, fed one fix a second
// from the platform clock's timers.
#include "nmeaplay.h"
#include "text_util.h"

#include "codepage.h"
#include "tivclock.h"
#include "tivdevice.h"
#include "tivlifetime.h"
#include "wincomm.h"
#include "winuser.h"

#include <map>
#include <memory>
#include <mutex>

namespace tiv {

namespace {

constexpr std::uint64_t kFixIntervalMs = 1000;
// Input left unread on the slave beyond this means no one reads the port: it is dropped
// so that a reader that opens later gets fresh fixes, as from a live receiver.
constexpr std::size_t kStaleInputBytes = 4000;

void Note(const std::string& text)
{
    RecordDeviceEvent({ DeviceEvent::Note, MbToWide(text, CP_UTF8), u"", 0 });
}

std::string BaseName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes one fix. When the port's queue is full the old input goes and the fix is
// written again from its start, so the reader gets it whole; false when the terminal
// failed.
bool WriteFix(SerialDeviceSide& device, std::string_view fix)
{
    if (device.Unread() > kStaleInputBytes) device.DropUnread();
    long n = device.Write(fix);
    if (n == static_cast<long>(fix.size())) return true;
    if (n < 0) return false;
    device.DropUnread();
    // Still full after that: this fix is lost, as from a receiver no one reads.
    return device.Write(fix) >= 0;
}

struct Player {
    std::string port;
    std::string file;
    std::vector<std::string> fixes;
    std::size_t next = 0;
    std::uint64_t startMs = 0;
    UINT_PTR timer = 0;
    SerialDeviceSide device;
};

void Finish(Player& p, bool killTimer)
{
    if (killTimer && p.timer) KillTimer(nullptr, p.timer);
    p.timer = 0;
    p.device.Detach();
}

// Players by port; a timer or a stop may still reach them during exit.
struct Players {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Player>> byPort;
};

// A play still running when the program ends gives the ports file its line back here
// (the clock's timers may already be gone then).
struct PlaysAtExit {
    Players& all;
    ~PlaysAtExit()
    {
        std::map<std::string, std::unique_ptr<Player>> left;
        {
            std::lock_guard lock(all.mutex);
            left.swap(all.byPort);
        }
        for (auto& [port, player] : left)
            Finish(*player, false);
    }
};

Players& ThePlayers()
{
    static Players& players = tiv::Immortal<Players>();
    static PlaysAtExit atExit { players };
    return players;
}

std::unique_ptr<Player> TakePlayer(const std::string& port)
{
    Players& all = ThePlayers();
    std::lock_guard lock(all.mutex);
    auto it = all.byPort.find(port);
    if (it == all.byPort.end()) return nullptr;
    std::unique_ptr<Player> player = std::move(it->second);
    all.byPort.erase(it);
    return player;
}

void OnFixTimer(HWND, UINT, UINT_PTR id, DWORD);

// Writes every fix that is due; false when the play is over.
bool Advance(Player& p)
{
    std::uint64_t now = ClockNowMs();
    while (p.next < p.fixes.size() && p.startMs + p.next * kFixIntervalMs <= now) {
        if (!WriteFix(p.device, p.fixes[p.next])) {
            Note("gps: " + p.port + ": cannot write to " + p.device.HostPath() + ", stopped");
            return false;
        }
        ++p.next;
    }
    // The last fix stays a second on the line before the end, so the reader gets it.
    std::uint64_t due = p.startMs + p.next * kFixIntervalMs;
    if (p.next == p.fixes.size() && due <= now) {
        Note("end of log");
        return false;
    }
    p.timer = SetTimer(nullptr, p.timer, static_cast<UINT>(due - now), OnFixTimer);
    return p.timer != 0;
}

void OnFixTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    std::string port;
    {
        Players& all = ThePlayers();
        std::lock_guard lock(all.mutex);
        for (auto& [name, player] : all.byPort)
            if (player->timer == id) port = name;
    }
    std::unique_ptr<Player> player = TakePlayer(port);
    if (!player) {
        KillTimer(nullptr, id);
        return;
    }
    if (Advance(*player)) {
        Players& all = ThePlayers();
        std::lock_guard lock(all.mutex);
        all.byPort[port] = std::move(player);
    } else {
        Finish(*player, true);
    }
}

} // namespace

bool PlayNmeaLog(
    const std::string& hostPath, const std::string& portName, std::string& info, std::string& error)
{
    std::optional<std::string> port = NormalizeComPort(portName);
    if (!port) {
        error = "not a GPS port: " + portName + " (COM1 to COM9)";
        return false;
    }
    auto player = std::make_unique<Player>();
    NmeaLog log;
    if (!ReadNmeaLog(hostPath, log, error)) return false;
    StopNmeaLog(*port);
    player->port = *port;
    player->file = BaseName(hostPath);
    player->fixes = std::move(log.fixes);
    if (!player->device.Attach(*port, error)) return false;
    player->startMs = ClockNowMs();
    if (!Advance(*player)) {
        Finish(*player, true);
        error = "cannot start the play on " + *port;
        return false;
    }
    info = "playing " + player->file + " into " + *port + " (" + player->device.HostPath()
        + "): " + std::to_string(player->fixes.size()) + (player->fixes.size() == 1 ? " fix" : " fixes");
    if (log.skippedLines)
        info += ", " + std::to_string(log.skippedLines) + " line" + (log.skippedLines == 1 ? "" : "s")
            + " skipped (not NMEA, not text or too long)";
    Players& all = ThePlayers();
    std::lock_guard lock(all.mutex);
    all.byPort[*port] = std::move(player);
    return true;
}

std::vector<std::string> StopNmeaLog(const std::string& portName)
{
    std::vector<std::string> ports = portName.empty() ? PlayingNmeaPorts() : std::vector<std::string> {};
    if (!portName.empty())
        if (auto port = NormalizeComPort(portName)) ports.push_back(*port);
    std::vector<std::string> stopped;
    for (const std::string& port : ports) {
        if (std::unique_ptr<Player> player = TakePlayer(port)) {
            Finish(*player, true);
            stopped.push_back(port);
        }
    }
    return stopped;
}

std::vector<std::string> PlayingNmeaPorts()
{
    Players& all = ThePlayers();
    std::lock_guard lock(all.mutex);
    std::vector<std::string> ports;
    for (auto& [port, player] : all.byPort)
        ports.push_back(port);
    return ports;
}

} // namespace tiv
