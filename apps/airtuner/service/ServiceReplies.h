// The first radio service's replies that decide the area and the station lists: the second
// authentication's area lines, the stations kept out of area-free listening, the member
// session replies, an area's station list, and the list shown for the listening area.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "AirtunerRecords.h"
#include "RadioRecords.h"

namespace airtuner {

inline constexpr int kAreaSlots = 48; // station lists by area number; 0 stays empty

// The second authentication step's body: one area a line ("id,name,...", CR LF ended; the
// text after a line's last comma is no field), or a line beginning "OUT" (any case) when the
// place lies outside every area. Text after the last CR LF is not read.
struct AreaReply {
    std::vector<AreaInfo> areas;
    bool outOfArea = false;
};
AreaReply ParseAreaReply(const CString& body);

// The exclusion list (JSON, UTF-8): for JP1 to JP47 the members of each area object whose
// value is a number that truncates to 1, by name. False when no area member is an object.
bool ParseExclusions(std::string_view json, std::vector<AreaExclusion>& exclusions);

// A login or session-refresh reply (JSON, UTF-8): "airtuner_session" (a string) and
// "areafree" (a number, or a decimal string). Anything else reads as logged out.
MemberInfo ParseMember(std::string_view json);
// The reply's "error_message" when it is a string, else empty.
CString ErrorMessage(std::string_view json);

// The stations of a station list (XML): id, name and ascii_name of each station of the
// "stations" element, entities decoded; a station without id or name is left out.
std::vector<StationInfo> ParseStationList(const CString& body);

// The list shown for the listening area: the home area's stations when the two areas are one;
// else the listening area's, those also heard at home marked 0, the others 1 unless the
// listening area's exclusion names them (they are left out).
std::vector<StationInfo> BuildStationList(const AreaInfo& home, const AreaInfo& listen,
    const std::array<std::vector<StationInfo>, kAreaSlots>& stationsByArea,
    const std::vector<AreaExclusion>& exclusions);

} // namespace airtuner
