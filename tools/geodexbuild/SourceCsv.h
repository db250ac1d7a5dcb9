// The builder's sources: CSV files in UTF-8, one row a line, a first line of column
// names, "#" lines ignored, fields in double quotes where they hold a comma.
//   addresses:      level1,level2,level3,level4,level5,level6,latitude,longitude[,entry]
//   establishments: name,latitude,longitude
// An address's entry is 1 (the default) or 0 for a row found by its names only, that no
// position answers: the point of a whole 丁目, written with "＊" as its block and no sub-block.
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
