// Words of a console command line and the numbers and positions typed in them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace navhost {

// Words separated by blanks.
std::vector<std::string> SplitWords(std::string_view text);
// Pieces separated by commas (an empty text gives none).
std::vector<std::string> SplitCommas(std::string_view text);
// The text after the first word, without the blanks around it.
std::string_view RestAfterWord(std::string_view text);

// A whole word as a finite number or a whole number; nothing for anything else.
std::optional<double> ParseNumber(const std::string& word);
std::optional<int> ParseInteger(const std::string& word);

// A latitude and longitude typed in WGS 84 degrees, converted to the map datum (Tokyo);
// nothing when they are not numbers or out of range.
struct TokyoPoint {
    double lat;
    double lon;
};
std::optional<TokyoPoint> ParseWgsPoint(const std::string& lat, const std::string& lon);

// A point of the map datum as WGS 84 text "lat,lon" with six decimals.
std::string WgsText(double tokyoLat, double tokyoLon);

} // namespace navhost
