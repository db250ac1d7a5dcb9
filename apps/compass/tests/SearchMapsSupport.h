// Address indexes and spot columns made in the navigator's search tests with the builders.
#pragma once

#include "GeodexBuilder.h"
#include "SpotBuilder.h"

#include "NavigatorSettings.h"
#include "afx.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace compass::test {

std::string Sjis(const char16_t* text);
// An address of up to six levels at a Tokyo-datum position in degrees.
geodexbuild::AddressRow Address(std::initializer_list<const char16_t*> names, double lat, double lon);
// A spot of a category code at a Tokyo-datum position in milliseconds of arc.
spotbuild::SpotRecord Spot(int code, int32_t lat, int32_t lon, const char16_t* name);
// A Tokyo-datum position in degrees as WGS 84.
GeoPosition Wgs(double tokyoLat, double tokyoLon);
// Builds the address index and the spot columns of a maps folder (a device path).
void BuildMaps(const CString& folder, const std::vector<geodexbuild::AddressRow>& addresses,
    const std::vector<spotbuild::SpotRecord>& spots);

} // namespace compass::test
