// The ComPortSettings word: serial settings as field codes, where a code of 0 (or one
// that is not used) leaves the setting as the port has it.
//
//   bits 0-3   baud rate: 1 110, 2 300, 3 600, 4 1200, 5 2400, 6 4800, 7 9600, 8 14400,
//              9 19200, 10 38400, 11 56000, 12 57600, 13 115200, 14 128000, 15 256000
//   bits 4-5   stop bits: 1 one, 2 one and a half, 3 two
//   bits 8-10  parity: 1 none, 2 odd, 3 even, 4 mark, 5 space; 2-5 also check parity and
//              read a byte received in error as a space
//   bits 12-14 data bits: 1 four, 2 five, 3 six, 4 seven, 5 eight
//   bits 16-17 DTR: 1 off, 2 on, 3 handshake
//   bits 20-22 RTS: 1 off, 2 on, 3 handshake, 4 toggle
//   bit 24/25  CTS output flow control on/off (off wins)
//   bit 26/27  DSR output flow control on/off (off wins)
//   bits 28-29 XON/XOFF both ways: 1 on, 2 off (sending never goes on after an XOFF)
#pragma once

#include "wincomm.h"

#include <cstdint>

namespace pgmtlink {

// Changes the fields of dcb that the word sets.
void ApplyComPortSettings(std::uint32_t settings, DCB& dcb);

} // namespace pgmtlink
