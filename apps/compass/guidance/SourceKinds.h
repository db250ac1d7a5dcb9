// Heading sources (CompassSource) and GPS types (GpsSource) as the settings store them.
#pragma once

namespace compass_sources {

constexpr int kExternalCompass = 0;
constexpr int kPhoneCompass = 1;
constexpr int kInternalCompass = 2;
constexpr int kGpsCourse = 99;
constexpr int kBluetoothGps = 0;
constexpr int kPhoneGps = 1;
constexpr int kInternalGps = 2;

} // namespace compass_sources
