// Playing a recorded NMEA log into a GPS port, one fix a second, so that a program
// that reads "COMn:" sees a receiver walking the recorded way.
//
// The player makes a pseudo-terminal, points the port's line in "<device root>/ports.ini"
// at its slave side while it plays (the line as it was comes back when it stops) and
// writes one fix into its master side per second of the platform clock (the virtual one
// in tests). A program must open the port after the play started.
//
// Playing, stopping and the timer all run on the thread that started the play, from its
// message loop.
#pragma once

#include "serialdevice.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiv {

// Longest sentence taken from a log, without its line end (receivers send at most 82
// bytes; proprietary sentences run longer).
constexpr std::size_t kNmeaMaxSentence = 254;
// Largest log file read.
constexpr std::size_t kNmeaMaxLogBytes = 256u << 20;

struct NmeaLog {
    // Each fix: its sentences in order, each ending in CR LF.
    std::vector<std::string> fixes;
    // Lines left out: no sentence in them, bytes that are not printable ASCII, or too long.
    std::size_t skippedLines = 0;
};

// Splits log text into fixes. A fix is the sentences with one UTC time: a new one begins
// at a GGA or RMC whose time differs from the current fix's; sentences without a time
// stay with the current fix. Text before the "$" of a line (a logger's time stamp) is
// dropped; lines may end in LF, CR LF or CR.
NmeaLog SplitNmeaLog(std::string_view text);

// Reads and splits a log file; false with a message for the user when it cannot.
bool ReadNmeaLog(const std::string& hostPath, NmeaLog& log, std::string& error);

// Starts playing a log file into a port (COM1 to COM9; a play already on it stops first).
// The first fix goes out at once, one more each second after; after the last fix the
// play ends with an "end of log" note in the transcript. Returns false with a message in
// error; on success, info tells what plays where.
bool PlayNmeaLog(const std::string& hostPath, const std::string& port, std::string& info, std::string& error);

// Stops the play on a port, or every play for an empty name; the ports file gets its
// lines back. Returns the ports stopped.
std::vector<std::string> StopNmeaLog(const std::string& port = {});

// Ports being played into.
std::vector<std::string> PlayingNmeaPorts();

} // namespace tiv
