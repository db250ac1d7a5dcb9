// The device end of a serial port on a pseudo-terminal.
#include "serialdevice.h"

#include "serialport.h"
#include "text_util.h"
#include "wincomm.h"

#include "winfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace tiv {

namespace {

using gpsdev::Trim;
using gpsdev::Upper;

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end.
int MsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The first line of the key in the ports file, if any.
std::optional<std::string> FindPortLine(std::string_view contents, std::string_view key)
{
    // The key must already be in upper case, as NormalizeComPort returns it; only the file's side
    // is converted here.
    while (!contents.empty()) {
        std::string_view text = contents.substr(0, contents.find('\n'));
        // The extra 1 skips the newline; min covers a last line without one, where 6 characters
        // would otherwise ask to remove 7.
        contents.remove_prefix(std::min(contents.size(), text.size() + 1));
        std::size_t eq = text.find('=');
        if (eq != std::string_view::npos && Upper(Trim(text.substr(0, eq))) == key) return std::string(text);
    }
    return std::nullopt;
}

} // namespace

// "com2:" gives "COM2"; "COM0" and "COM10" give nothing.
std::optional<std::string> NormalizeComPort(std::string_view name)
{
    std::string port = Upper(Trim(name));
    if (!port.empty() && port.back() == ':') port.pop_back();
    if (port.size() != 4 || port.compare(0, 3, "COM") != 0 || port[3] < '1' || port[3] > '9')
        return std::nullopt;
    return port;
}

// Replaces the first line of the key, or removes it when line is empty; later duplicates stay. A
// key not found is appended. "COM1=a\nCOM2=b" with COM2 and "COM2=c" gives "COM1=a\nCOM2=c\n".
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

SerialDeviceSide::~SerialDeviceSide()
{
    Detach();
}

// The terminal is made, opened and set raw before the ports file names it, so a program opening
// the port finds it ready. Failures after the name check go through Detach, which undoes what was
// done so far.
bool SerialDeviceSide::Attach(std::string_view portName, std::string& error)
{
    std::optional<std::string> port = NormalizeComPort(portName);
    if (!port) {
        error = "not a serial port: " + std::string(portName) + " (COM1 to COM9)";
        return false;
    }
    // Must come before m_port changes: Detach puts back the line of the port named there.
    Detach();
    m_port = *port;
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0
        || ::ptsname_r(m_master, name, sizeof name) != 0) {
        // Built before Detach, whose own calls may change errno.
        error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
        Detach();
        return false;
    }
    m_slavePath = name;
    // Kept open until Detach, so the terminal does not hang up when the program closes the port.
    // Unread, DropUnread and Line also work through it.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio {};
    if (m_slave < 0 || ::tcgetattr(m_slave, &tio) != 0) {
        error = "cannot open " + m_slavePath + ": " + std::strerror(errno);
        Detach();
        return false;
    }
    // Raw, so that the bytes pass unchanged and nothing is echoed back.
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (!PointPortHere(error)) {
        Detach();
        return false;
    }
    return true;
}

bool SerialDeviceSide::PointPortHere(std::string& error)
{
    m_portsPath = GetPortsFilePath();
    std::string contents;
    // This flag and the saved line are what RestorePortLine needs to undo the change.
    m_hadPortsFile = ReadHostFile(m_portsPath, contents);
    m_savedLine = FindPortLine(contents, m_port);
    if (WriteHostFileAtomically(
            m_portsPath, ReplacePortLine(contents, m_port, m_port + "=" + m_slavePath), false))
        return true;
    error = "cannot write " + m_portsPath;
    // An empty path means there is nothing to restore, so the Detach that follows leaves the ports
    // file alone.
    m_portsPath.clear();
    return false;
}

// Puts the port's line back; a ports file made only for the attach goes again.
void SerialDeviceSide::RestorePortLine()
{
    if (m_portsPath.empty()) return;
    std::string contents;
    // Read again and not kept from the attach, so changes made to other ports' lines in the
    // meantime survive.
    ReadHostFile(m_portsPath, contents);
    std::string restored = ReplacePortLine(contents, m_port, m_savedLine);
    if (!m_hadPortsFile && Trim(restored).empty())
        std::remove(m_portsPath.c_str());
    else
        WriteHostFileAtomically(m_portsPath, restored, false);
    m_portsPath.clear();
}

// The ports file is restored first, so it stops naming the terminal before that closes. A second
// call does nothing, as the path is empty and both descriptors are -1.
void SerialDeviceSide::Detach()
{
    RestorePortLine();
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
    m_master = m_slave = -1;
    m_slavePath.clear();
}

// Returns fewer bytes than given when the terminal's queue is full, since the master does not
// block, and -1 on other errors even if part was written.
long SerialDeviceSide::Write(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN)
            break;
        else
            return -1;
    }
    return static_cast<long>(done);
}

// Waits until the bytes can be read on the slave: with 10 unread and 5 written it waits for 15.
// Nothing may read the port meanwhile, or the count falls short and the wait runs out.
bool SerialDeviceSide::Deliver(std::string_view bytes)
{
    std::size_t before = Unread();
    if (Write(bytes) != static_cast<long>(bytes.size())) return false;
    // The terminal hands written bytes on a moment later, later still on a busy machine.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Unread() < before + bytes.size()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Unlike Deliver, needs the program to have the port open and waits until it has read the bytes,
// measured by the port's running total.
bool SerialDeviceSide::Feed(std::string_view bytes, int realMs)
{
    std::uint64_t before = 0;
    if (!GetOpenPortBytesRead(m_port, before)) return false;
    if (Write(bytes) != static_cast<long>(bytes.size())) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    std::uint64_t read = before;
    while (GetOpenPortBytesRead(m_port, read) && read < before + bytes.size()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends when the port is closed; read then keeps its last count, which decides
    // the result.
    return read >= before + bytes.size();
}

// Also 0 when detached or when the query fails.
std::size_t SerialDeviceSide::Unread() const
{
    int n = 0;
    return m_slave >= 0 && ::ioctl(m_slave, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

void SerialDeviceSide::DropUnread()
{
    if (m_slave >= 0) ::tcflush(m_slave, TCIFLUSH);
}

// Takes all the program has written so far without waiting. An error or a closed terminal ends it
// like an empty queue, with what was gathered.
std::string SerialDeviceSide::Read()
{
    std::string out;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            return out;
    }
}

// May return fewer than count bytes when time runs out, or more, since each Read takes everything
// there is.
std::string SerialDeviceSide::Read(std::size_t count, int realMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    std::string out = Read();
    while (out.size() < count && WaitOutput(MsLeft(deadline)))
        out += Read();
    return out;
}

bool SerialDeviceSide::WaitOutput(int realMs)
{
    if (m_master < 0) return false;
    // A fixed deadline, so that polls restarted after a signal do not lengthen the wait.
    auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        pollfd p { m_master, POLLIN, 0 };
        int ready = ::poll(&p, 1, MsLeft(deadline));
        // A hangup or error without data counts as no output.
        if (ready > 0) return (p.revents & POLLIN) != 0;
        if (ready == 0 || errno != EINTR) return false;
    }
}

// Joins two sources: speed, stop bits, flow control and error marking come from the terminal,
// while data bits, parity, DTR and RTS come from the open port's DCB and keep their defaults while
// no program has it open.
SerialLine SerialDeviceSide::Line() const
{
    SerialLine line;
    termios tio {};
    if (m_slave >= 0 && ::tcgetattr(m_slave, &tio) == 0) {
        line.baud = gpsdev::BaudOfSpeed(::cfgetospeed(&tio));
        line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
        line.rtsCtsFlow = (tio.c_cflag & CRTSCTS) != 0;
        line.xonXoffOut = (tio.c_iflag & IXON) != 0;
        line.xonXoffIn = (tio.c_iflag & IXOFF) != 0;
        line.parityCheck = (tio.c_iflag & INPCK) != 0;
        line.errorsMarked = (tio.c_iflag & PARMRK) != 0;
    }
    DCB dcb {};
    if (!m_port.empty() && GetOpenPortState(m_port, dcb)) {
        line.open = true;
        line.dataBits = dcb.ByteSize;
        line.parity = dcb.Parity;
        line.dtr = dcb.fDtrControl == DTR_CONTROL_ENABLE;
        line.rts = dcb.fRtsControl == RTS_CONTROL_ENABLE;
    }
    return line;
}

} // namespace tiv
