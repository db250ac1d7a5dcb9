// The "AMI1:" driver stand-in: the device's 6-axis compass chip, simulated by the chip
// model (ami_chip_model.h) from a device attitude, an earth field, a hard-iron offset and
// a motion acceleration.
//
// RegisterAmiDevice plugs the "AMI" stream driver into CreateFileW (once per module).
// DeviceIoControl on its handle answers:
//   0x2001 power on, 0x2002 power off, 0x2005 start measuring (56-byte start block in),
//   0x2006 stop measuring, 0x2003 and 0x2007 the chip's 48-byte data block out,
//   0x2008 the 44-byte calibration block out, 0x2009 one 14-byte raw sample out.
// Blocks and samples need a powered chip and an output buffer of at least their size
// (else ERROR_NOT_READY or ERROR_INSUFFICIENT_BUFFER).
//
// The simulation lives in "<device root>/amichip.ini" so that every module of a process
// (the program, the console, a library with its own copy of the platform) and every
// process sees the same chip. Each change is one locked read-modify-write.
#pragma once

#include "ami_chip_model.h"

#include <functional>
#include <string>

namespace tiv {

struct AmiSimState {
    // Attitude, degrees: heading clockwise from north, pitch nose up, roll right side down.
    double heading = 0;
    double pitch = 0;
    double roll = 0;
    amichip::Vec3 field { 300, 0, 350 }; // earth field, world north/east/down, 0.1 uT
    amichip::Vec3 offset; // the chip's hard-iron offset, chip axes, 0.1 uT
    amichip::Vec3 motion; // motion acceleration, world frame, 1/1000 g
    // Faults: 0x2005 calls still to refuse, 0x2009 and 0x2007 failing, 0x2003 and 0x2008 failing.
    int refuseStarts = 0;
    bool failSampleReads = false;
    bool failDataReads = false;
    bool failBlockReads = false;
    // The chip as the driver left it.
    bool powered = false;
    bool measuring = false;
    int powerOnCount = 0; // 0x2001 calls so far
    int powerOffCount = 0; // 0x2002 calls so far
};

void RegisterAmiDevice();

std::string GetAmiStateFilePath();
AmiSimState GetAmiState();
// Applies a change to the stored state in one locked step; false when it cannot be written.
bool UpdateAmiState(const std::function<void(AmiSimState&)>& change);
bool SetAmiAttitude(double heading, double pitch, double roll);
bool SetAmiMotion(const amichip::Vec3& worldAcceleration);

} // namespace tiv
