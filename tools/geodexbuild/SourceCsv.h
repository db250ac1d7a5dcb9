// The builder's sources: CSV files in UTF-8, one row a line, a first line of column
// names, "#" lines ignored, fields in double quotes where they hold a comma.
//   addresses:      level1,level2,level3,level4,level5,level6,latitude,longitude
//   establishments: name,latitude,longitude
// Positions are degrees; with wgs84 they are turned into the Tokyo datum first.
#pragma once

#include "GeodexBuilder.h"

#include <string>
#include <vector>

namespace geodexbuild {

bool ReadAddressCsv(const std::string& path, bool wgs84, std::vector<AddressRow>* rows, std::string* error);
bool ReadEstabCsv(const std::string& path, bool wgs84, std::vector<EstabRow>* rows, std::string* error);

// Degrees to micro-degrees, truncated toward zero; false when out of range.
bool ToMicroDegrees(double degrees, std::int32_t* micro);

} // namespace geodexbuild
