// NavHost's Bluetooth commands: "bt" pairs simulated GPS receivers (the console library the
// navigator registers too), and "btgps" chooses one for the engine's serial GPS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// btgps NAME: the engine's NVE_SetBlueToothGPS.
std::vector<std::string> RunBtGpsCommand(std::string_view args);

// Registers "bt" and "btgps" with the console.
void RegisterBluetoothCommands();
