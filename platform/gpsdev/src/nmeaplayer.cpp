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

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tiv {

namespace {

constexpr std::uint64_t kFixIntervalMs = 1000;
// Input left unread on the slave beyond this means no one reads the port: it is dropped
// so that a reader that opens later gets fresh fixes, as from a live receiver.
constexpr int kStaleInputBytes = 4000;

using tiv::gpsdev::Trim;
using tiv::gpsdev::Upper;

void Note(const std::string& text)
{
    RecordDeviceEvent({ DeviceEvent::Note, MbToWide(text, CP_UTF8), u"", 0 });
}

std::string BaseName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A pseudo-terminal whose slave stays open here, so the reader's closing and reopening
// never hangs it up; raw, so the bytes pass unchanged and nothing is echoed back.
struct Pty {
    int master = -1;
    int slave = -1;
    std::string slavePath;

    bool Open(std::string& error)
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0
            || ::ptsname_r(master, name, sizeof name) != 0) {
            error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
            return false;
        }
        slavePath = name;
        slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios tio {};
        if (slave < 0 || ::tcgetattr(slave, &tio) != 0) {
            error = "cannot open " + slavePath + ": " + std::strerror(errno);
            return false;
        }
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        return true;
    }

    void Close()
    {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
        master = slave = -1;
    }

    // False when the pseudo-terminal failed. When the queue is full the old input goes
    // and the fix is written again from its start, so the reader gets it whole.
    bool Write(std::string_view fix)
    {
        int queued = 0;
        if (::ioctl(slave, FIONREAD, &queued) == 0 && queued > kStaleInputBytes) ::tcflush(slave, TCIFLUSH);
        std::string_view rest = fix;
        bool flushed = false;
        while (!rest.empty()) {
            ssize_t n = ::write(master, rest.data(), rest.size());
            if (n > 0) {
                rest.remove_prefix(static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN && !flushed) {
                ::tcflush(slave, TCIFLUSH);
                flushed = true;
                rest = fix;
            } else {
                // Still full after a flush: this fix is lost, as from a receiver no one reads.
                return n < 0 && errno == EAGAIN;
            }
        }
        return true;
    }
};

struct Player {
    std::string port;
    std::string file;
    std::vector<std::string> fixes;
    std::size_t next = 0;
    std::uint64_t startMs = 0;
    UINT_PTR timer = 0;
    Pty pty;
    std::string portsPath;
    std::optional<std::string> savedLine; // the port's line before the play
    bool hadPortsFile = false;
};

// Points the port's line in the ports file at the pseudo-terminal, keeping the line as
// it was in the player.
bool SavePortLine(Player& p)
{
    std::string contents;
    p.hadPortsFile = ReadHostFile(p.portsPath, contents);
    p.savedLine.reset();
    std::string_view rest(contents);
    while (!rest.empty() && !p.savedLine) {
        std::string_view text = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), text.size() + 1));
        std::size_t eq = text.find('=');
        if (eq != std::string_view::npos && Upper(Trim(text.substr(0, eq))) == p.port)
            p.savedLine = std::string(text);
    }
    return WriteHostFileAtomically(
        p.portsPath, ReplacePortLine(contents, p.port, p.port + "=" + p.pty.slavePath), false);
}

// Puts the port's line back; a ports file made only for the play goes again.
void RestorePortLine(const Player& p)
{
    std::string contents;
    ReadHostFile(p.portsPath, contents);
    std::string restored = ReplacePortLine(contents, p.port, p.savedLine);
    if (!p.hadPortsFile && Trim(restored).empty())
        std::remove(p.portsPath.c_str());
    else
        WriteHostFileAtomically(p.portsPath, restored, false);
}

void Finish(Player& p, bool killTimer)
{
    if (killTimer && p.timer) KillTimer(nullptr, p.timer);
    p.timer = 0;
    RestorePortLine(p);
    p.pty.Close();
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
        if (!p.pty.Write(p.fixes[p.next])) {
            Note("gps: " + p.port + ": cannot write to " + p.pty.slavePath + ", stopped");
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

std::optional<std::string> NormalizeGpsPort(std::string_view name)
{
    std::string port = Upper(Trim(name));
    if (!port.empty() && port.back() == ':') port.pop_back();
    if (port.size() != 4 || port.compare(0, 3, "COM") != 0 || port[3] < '1' || port[3] > '9')
        return std::nullopt;
    return port;
}

std::string ReplacePortLine(
    std::string_view contents, std::string_view key, const std::optional<std::string>& line)
{
    std::string out;
    bool done = false;
    std::string wanted = Upper(key);
    while (!contents.empty()) {
        std::size_t end = contents.find('\n');
        std::string_view text = contents.substr(0, end);
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        std::size_t eq = text.find('=');
        if (!done && eq != std::string_view::npos && Upper(Trim(text.substr(0, eq))) == wanted) {
            done = true;
            if (line) out += *line + "\n";
            continue;
        }
        out.append(text);
        out += '\n';
    }
    if (!done && line) out += *line + "\n";
    return out;
}

bool PlayNmeaLog(
    const std::string& hostPath, const std::string& portName, std::string& info, std::string& error)
{
    std::optional<std::string> port = NormalizeGpsPort(portName);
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
    player->portsPath = GetPortsFilePath();
    if (!player->pty.Open(error)) {
        player->pty.Close();
        return false;
    }
    if (!SavePortLine(*player)) {
        error = "cannot write " + player->portsPath;
        player->pty.Close();
        return false;
    }
    player->startMs = ClockNowMs();
    if (!Advance(*player)) {
        Finish(*player, true);
        error = "cannot start the play on " + *port;
        return false;
    }
    info = "playing " + player->file + " into " + *port + " (" + player->pty.slavePath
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
        if (auto port = NormalizeGpsPort(portName)) ports.push_back(*port);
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
