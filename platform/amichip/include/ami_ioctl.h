// DeviceIoControl codes of the "AMI1:" compass-chip driver.
#pragma once

#include "windows.h"

// These numbers are the contract with the driver, so a change needs both sides; 0x2004 has no name
// here.
constexpr DWORD kAmiPowerOn = 0x2001;
constexpr DWORD kAmiPowerOff = 0x2002;
constexpr DWORD kAmiReadDataBlock = 0x2003;
constexpr DWORD kAmiStartMeasuring = 0x2005;
constexpr DWORD kAmiStopMeasuring = 0x2006;
constexpr DWORD kAmiRereadDataBlock = 0x2007;
constexpr DWORD kAmiReadCalibrationBlock = 0x2008;
constexpr DWORD kAmiReadSample = 0x2009;
