// The simulated phone behind the phone library's calls.
//
// It lives in "<device root>/phone.ini" so that every module of a process (the program, the
// console, a library with its own copy of the platform) and every process sees the same
// phone. Each change is one locked read-modify-write.
#pragma once

#include <functional>
#include <string>

namespace tiv {

struct PhoneSimState {
    bool connected = false; // on the network and answering; false: lost
    double latitude = 0; // degrees, WGS 84
    double longitude = 0;
    double accuracy = 10; // horizontal, metres
    double altitude = 0; // metres
    double altitudeAccuracy = 10; // metres
    double heading = 0; // degrees clockwise from magnetic north
    double trueCourse = 0; // degrees clockwise from true north
    bool walking = false;
    int steps = 0;
    // What the phone library was last given, for tests and the console.
    std::string address;
    int sampleTimeMs = 0;
};

std::string GetPhoneStateFilePath();
PhoneSimState GetPhoneState();
// Applies a change to the stored state in one locked step; false when it cannot be written.
bool UpdatePhoneState(const std::function<void(PhoneSimState&)>& change);
// Connects the phone at a position with a horizontal accuracy.
bool SetPhonePosition(double latitude, double longitude, double accuracy);
// Sets the heading and the true course.
bool SetPhoneHeading(double degrees);
bool LosePhone();

} // namespace tiv
