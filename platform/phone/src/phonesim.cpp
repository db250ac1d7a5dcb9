/*
 * Keeps the simulated phone's state in a text file of KEY=value lines under the device root, so it
 * outlives the process. One table ties each key to a member and drives both reading and writing. A
 * change reads the file, alters the state and writes it back under one hold of a lock file, so
 * changes made at the same time do not undo each other. Plain reads take the same lock.
 */
#include "phonesim.h"

#include "winfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tiv {

namespace {

using Values = std::map<std::string, std::string>;

// One key of the state file and the member it holds.
struct Entry {
    // In each row exactly one of the four member pointers is set, and that one decides how the
    // value is converted.
    const char* key;
    double PhoneSimState::*number;
    bool PhoneSimState::*flag;
    int PhoneSimState::*count;
    std::string PhoneSimState::*text;
};

const Entry kEntries[] = {
    { "CONNECTED", nullptr, &PhoneSimState::connected, nullptr, nullptr },
    { "LATITUDE", &PhoneSimState::latitude, nullptr, nullptr, nullptr },
    { "LONGITUDE", &PhoneSimState::longitude, nullptr, nullptr, nullptr },
    { "ACCURACY", &PhoneSimState::accuracy, nullptr, nullptr, nullptr },
    { "ALTITUDE", &PhoneSimState::altitude, nullptr, nullptr, nullptr },
    { "ALTITUDE_ACCURACY", &PhoneSimState::altitudeAccuracy, nullptr, nullptr, nullptr },
    { "HEADING", &PhoneSimState::heading, nullptr, nullptr, nullptr },
    { "TRUE_COURSE", &PhoneSimState::trueCourse, nullptr, nullptr, nullptr },
    { "WALKING", nullptr, &PhoneSimState::walking, nullptr, nullptr },
    { "STEPS", nullptr, nullptr, &PhoneSimState::steps, nullptr },
    { "ADDRESS", nullptr, nullptr, nullptr, &PhoneSimState::address },
    { "SAMPLE_TIME", nullptr, nullptr, &PhoneSimState::sampleTimeMs, nullptr },
};

// A finite number of the text, else nothing changes (the file may be edited by hand).
void TakeNumber(const std::string& text, double& into)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Only the start has to be a number: "12abc" gives 12, while "abc" and "inf" leave the target
    // alone.
    if (end != text.c_str() && std::isfinite(value)) into = value;
}

PhoneSimState FromValues(const Values& values)
{
    PhoneSimState state;
    for (const Entry& e : kEntries) {
        auto it = values.find(e.key);
        // A key the file lacks keeps the default of PhoneSimState.
        if (it == values.end()) continue;
        if (e.text) {
            state.*e.text = it->second;
            continue;
        }
        // A double starts from its default and keeps it when the text is unreadable; flags and
        // counts start from 0, so there such text gives false or 0.
        double number = e.number ? state.*e.number : 0;
        TakeNumber(it->second, number);
        if (e.number) state.*e.number = number;
        if (e.flag) state.*e.flag = number != 0;
        // Converting a double outside the range of int is undefined, so it is clamped first: 5e9
        // becomes 1000000000.
        if (e.count) state.*e.count = static_cast<int>(std::fmax(-1e9, std::fmin(1e9, number)));
    }
    return state;
}

std::string ToText(const PhoneSimState& state)
{
    std::ostringstream out;
    // This line has no "=", so ReadUnlocked skips it.
    out << "[PHONE]\n";
    for (const Entry& e : kEntries) {
        out << e.key << '=';
        if (e.text) {
            out << state.*e.text;
        } else if (e.number) {
            char number[32];
            // 17 significant digits bring a double back exactly, and the longest result, 24
            // characters, fits the buffer.
            std::snprintf(number, sizeof number, "%.17g", state.*e.number);
            out << number;
        } else {
            out << (e.flag ? (state.*e.flag ? 1 : 0) : state.*e.count);
        }
        out << '\n';
    }
    return out.str();
}

// The caller must hold the lock. UpdatePhoneState needs this form because it holds the lock across
// its read and its write. An unreadable file gives the default state.
PhoneSimState ReadUnlocked()
{
    std::string contents;
    if (!ReadHostFile(GetPhoneStateFilePath(), contents)) return PhoneSimState {};
    Values values;
    std::istringstream lines(contents);
    for (std::string line; std::getline(lines, line);) {
        std::size_t eq = line.find('=');
        // The split is at the first "=", so a value may contain more of them; of repeated keys the
        // last one counts.
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return FromValues(values);
}

} // namespace

std::string GetPhoneStateFilePath()
{
    return GetDeviceRoot() + "/phone.ini";
}

PhoneSimState GetPhoneState()
{
    HostFileLock lock(GetPhoneStateFilePath() + ".lock");
    return ReadUnlocked();
}

// The change runs while the lock is held, so it must not call the functions here that take the
// lock again. The result tells whether the file was written.
bool UpdatePhoneState(const std::function<void(PhoneSimState&)>& change)
{
    HostFileLock lock(GetPhoneStateFilePath() + ".lock");
    PhoneSimState state = ReadUnlocked();
    change(state);
    // An address with a line break would add lines of its own.
    for (char& c : state.address)
        if (c == '\n' || c == '\r') c = ' ';
    return WriteHostFileAtomically(GetPhoneStateFilePath(), ToText(state), false);
}

bool SetPhonePosition(double latitude, double longitude, double accuracy)
{
    // One update for all four members, so no reader sees the new position with the old accuracy.
    return UpdatePhoneState([&](PhoneSimState& s) {
        s.connected = true;
        s.latitude = latitude;
        s.longitude = longitude;
        s.accuracy = accuracy;
    });
}

bool SetPhoneHeading(double degrees)
{
    return UpdatePhoneState([&](PhoneSimState& s) { s.heading = s.trueCourse = degrees; });
}

bool LosePhone()
{
    // The last position stays in the file; SetPhonePosition connects the phone again.
    return UpdatePhoneState([](PhoneSimState& s) { s.connected = false; });
}

} // namespace tiv
