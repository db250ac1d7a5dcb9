// "PWR1:", the stand-in for the driver of the device's network adapter: DeviceIoControl with
// kIoctlGetMacAddress and an output of at least 6 bytes answers the adapter's MAC address, first
// byte first. The address is the line "MAC=xx-xx-xx-xx-xx-xx" (":" also separates) of
// "<device root>/network.ini"; while the file holds no whole address the driver does not open
// (ERROR_FILE_NOT_FOUND), as on a device without the adapter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "windows.h"

inline constexpr DWORD kIoctlGetMacAddress = 561;

// Plugs the driver into CreateFileW; once is enough, later calls do nothing.
void RegisterNetworkAdapterDevice();

std::string GetNetworkSettingsPath();

// Six hexadecimal pairs separated by "-" or ":"; nothing for any other text.
std::optional<std::array<std::uint8_t, 6>> ParseMacAddress(std::string_view text);
