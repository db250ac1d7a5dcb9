// The device end of a serial port, for simulated devices (a GPS receiver playing a log,
// a braille display or embosser in a test or at the console).
//
// Attach makes a pseudo-terminal and points the port's line of "<device root>/ports.ini"
// at its slave side, so that a program that opens "COMn:" afterwards talks to this
// object; Detach (or the destructor) puts the line back as it was and closes the
// pseudo-terminal. The slave side stays open here, so that the program's closing and
// reopening the port never hangs it up. Bytes pass unchanged both ways.
//
// One thread at a time may use an object; its waits are in real time (the program on
// the other end may be waiting on the virtual clock).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tiv {

// "COM2", "com2" or "COM2:" as "COM2"; nothing for anything but COM1 to COM9.
std::optional<std::string> NormalizeComPort(std::string_view name);

// The ports file's text with the first line of the key replaced by line (removed when
// line is empty), or line appended when the key has none.
std::string ReplacePortLine(
    std::string_view contents, std::string_view key, const std::optional<std::string>& line);

// The line as the device end sees it.
struct SerialLine {
    // From the terminal.
    unsigned baud = 0; // 0 when termios gives a rate outside the COMM rates
    int stopBits = 1;
    bool rtsCtsFlow = false;
    bool xonXoffOut = false; // the port stops sending on XOFF
    bool xonXoffIn = false; // the port sends XOFF when its input fills
    bool parityCheck = false;
    bool errorsMarked = false; // bytes in error reach the port's owner as its error byte
    // From the port's owner while it holds the port open in this process (a
    // pseudo-terminal keeps neither data bits nor parity nor modem lines).
    bool open = false;
    int dataBits = 0;
    int parity = 0; // NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY
    bool dtr = false;
    bool rts = false;
};

class SerialDeviceSide {
public:
    SerialDeviceSide() = default;
    ~SerialDeviceSide();
    SerialDeviceSide(const SerialDeviceSide&) = delete;
    SerialDeviceSide& operator=(const SerialDeviceSide&) = delete;

    // port: COM1 to COM9 in any form NormalizeComPort takes. False with a message for
    // the user when it cannot; a device already attached is detached first.
    bool Attach(std::string_view port, std::string& error);
    void Detach();
    bool Attached() const { return m_master >= 0; }
    const std::string& Port() const { return m_port; }
    const std::string& HostPath() const { return m_slavePath; }

    // Sends bytes to the port's reader: the count that went in (less when the terminal
    // is full), or -1 when it failed.
    long Write(std::string_view bytes);
    // Writes and waits (up to ten seconds) until the port can read them all; for a test
    // whose program reads only when the test calls it.
    bool Deliver(std::string_view bytes);
    // Writes and waits (up to realMs) until the port's owner has read them all; for a
    // program whose own thread drains the port, so that the bytes never wait there all at
    // once. False when the port is not open in this process.
    bool Feed(std::string_view bytes, int realMs = 30000);
    // Bytes sent to the port that it has not read yet, and dropping them.
    std::size_t Unread() const;
    void DropUnread();

    // What the port wrote that is here now.
    std::string Read();
    // Waits up to realMs until count bytes came; returns what came.
    std::string Read(std::size_t count, int realMs);
    // Waits up to realMs until the port writes something; false when it did not.
    bool WaitOutput(int realMs);

    SerialLine Line() const;

private:
    bool PointPortHere(std::string& error);
    void RestorePortLine();

    std::string m_port;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_portsPath;
    std::optional<std::string> m_savedLine; // the port's line before the attach
    bool m_hadPortsFile = false;
};

} // namespace tiv
