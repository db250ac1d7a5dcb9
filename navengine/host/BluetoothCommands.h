// NavHost's Bluetooth commands: pairing a simulated GPS receiver as the device's pairing
// leaves it in the registry, and choosing it for the engine's serial GPS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// bt pair NAME ADDRESS | bt list | bt unpair ADDRESS (ADDRESS: 12 hexadecimal digits).
std::vector<std::string> RunBtCommand(std::string_view args);
// btgps NAME: the engine's NVE_SetBlueToothGPS.
std::vector<std::string> RunBtGpsCommand(std::string_view args);

// Registers "bt" and "btgps" with the console.
void RegisterBluetoothCommands();
