// Serial ports and device I/O control: the stand-ins for the GPS receiver's drivers.
//
// RegisterGpsDevices plugs two stream drivers into CreateFileW:
// - "HKP1:", the receiver's power switch. DeviceIoControl 0x4E4C with the 32-bit input
//   0x1000 | state (1 on, 0 off) sets the state; 0x4E54 (input 16) is accepted. The state
//   is kept in "<device root>/gps_power" ("0" or "1") so that every module sees it.
// - "COMn:", serial ports on host terminals (termios). Each port's host path comes from
//   "<device root>/ports.ini", one "COMn=/dev/..." line per port. A port without a line
//   gives ERROR_FILE_NOT_FOUND; a port is opened by one handle at a time.
// The same file may hold "HKP1=absent": the power switch then cannot be opened.
// "COM6:" and "COM7:" are the Bluetooth serial ports of "btd.dll": they open only while
// RegisterDevice has them registered (and their line in the ports file says where).
// Reads follow COMMTIMEOUTS: interval MAXDWORD with zero multiplier and constant returns
// at once with what is queued; otherwise the total time-out bounds the wait (0: none) and
// a read returns as soon as some bytes came. Writes wait at most the total write time-out
// (0: none) and then succeed with what went out. Time-outs run on the platform clock: on
// the virtual clock the thread that drives it moves it on while it waits.
#pragma once

#include "windows.h"
#include "winfile.h"

#include <cstdint>
#include <string>

#ifndef MAXDWORD
#define MAXDWORD 0xFFFFFFFFu
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif
#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31L
#endif

#define FILE_FLAG_OVERLAPPED 0x40000000u

struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};

// Event mask bits.
#define EV_RXCHAR 0x0001u
#define EV_BREAK 0x0040u
#define EV_ERR 0x0080u

// Purge actions.
#define PURGE_TXABORT 0x0001u
#define PURGE_RXABORT 0x0002u
#define PURGE_TXCLEAR 0x0004u
#define PURGE_RXCLEAR 0x0008u

#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4
#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2

#define DTR_CONTROL_DISABLE 0
#define DTR_CONTROL_ENABLE 1
#define DTR_CONTROL_HANDSHAKE 2
#define RTS_CONTROL_DISABLE 0
#define RTS_CONTROL_ENABLE 1
#define RTS_CONTROL_HANDSHAKE 2
#define RTS_CONTROL_TOGGLE 3

#define CBR_110 110u
#define CBR_300 300u
#define CBR_600 600u
#define CBR_1200 1200u
#define CBR_2400 2400u
#define CBR_4800 4800u
#define CBR_9600 9600u
#define CBR_19200 19200u
#define CBR_38400 38400u
#define CBR_57600 57600u
#define CBR_115200 115200u
#define CBR_14400 14400u
#define CBR_56000 56000u
#define CBR_128000 128000u
#define CBR_256000 256000u

struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
};
using LPDCB = DCB*;

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

struct COMSTAT {
    DWORD fFlags; // hold and end-of-file flags; always 0 here
    DWORD cbInQue;
    DWORD cbOutQue;
};
using LPCOMSTAT = COMSTAT*;

// Every call fails with ERROR_INVALID_HANDLE for a handle that is not such a device.
BOOL SetCommMask(HANDLE port, DWORD mask);
BOOL GetCommMask(HANDLE port, LPDWORD mask);
BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue);
BOOL PurgeComm(HANDLE port, DWORD flags);
BOOL SetCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts);
BOOL GetCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts);
// What the terminal can give: the CBR_ rates 110 to 115200 (not 14400, 56000, 128000,
// 256000), 5 to 8 data bits, any parity (mark and space too), 1 or 2 stop bits, DTR and
// RTS on or off, RTS handshake or CTS output flow (both the terminal's RTS/CTS flow
// control), XON/XOFF (fOutX, fInX), parity checking (fParity) with bytes in error read as
// ErrorChar (with fErrorChar) or as 0. Anything else (1.5 stop bits, DTR handshake, RTS
// toggle, DSR flow control) fails with ERROR_INVALID_PARAMETER and changes nothing.
// GetCommState answers the state last set (at open: 9600 8N1, DTR and RTS on, no flow
// control), as a driver does: a pseudo-terminal keeps no parity and no modem lines.
BOOL GetCommState(HANDLE port, LPDCB dcb);
BOOL SetCommState(HANDLE port, LPDCB dcb);
// *errors = 0; status->cbInQue receives the bytes waiting to be read.
BOOL ClearCommError(HANDLE port, LPDWORD errors, LPCOMSTAT status);

// The device manager, for the Bluetooth serial ports: registers the port prefix "COM"
// with an index of 6 or 7 and the driver "btd.dll" (info: the driver's port parameter
// block, not null). Returns the registration's handle, or null with ERROR_FILE_NOT_FOUND
// (another prefix, index or driver), ERROR_INVALID_PARAMETER (no info) or
// ERROR_ALREADY_EXISTS (that port is registered). Ports already open stay open when
// their registration goes.
HANDLE RegisterDevice(LPCWSTR prefix, DWORD index, LPCWSTR library, DWORD_PTR info);
BOOL DeregisterDevice(HANDLE device);

// ---- C++ helpers ----

namespace tiv {
// Opens a GPS receiver's port as its readers want it: reading and writing, not shared,
// overlapped; received characters watched, both queues of queueBytes, both directions
// purged, reads returning at once with what has arrived; the baud rate given, 8N1 without
// parity checking or null stripping, the rest as it was. INVALID_HANDLE_VALUE when it
// cannot be opened or takes no such settings (it is closed again).
HANDLE OpenNmeaPort(LPCWSTR name, DWORD baud, DWORD queueBytes);
} // namespace tiv

// Registers the "HKP" and "COM" drivers (once per module; later calls do nothing).
void RegisterGpsDevices();
// The host path of the port settings file.
std::string GetPortsFilePath();
// The power switch's last state: 1 on, 0 off, -1 never switched.
int GetGpsPowerState();
// The state of the port "COMn" as its owner last set it, while a handle of this process
// holds it open (for simulated devices and tests); false when it is not open.
bool GetOpenPortState(const std::string& port, DCB& dcb);
// The bytes its owner has read from the port "COMn" since opening it, while a handle of this
// process holds it open; false when it is not open.
bool GetOpenPortBytesRead(const std::string& port, std::uint64_t& bytes);
