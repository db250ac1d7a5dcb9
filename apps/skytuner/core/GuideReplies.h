// The programme guide's JSON replies as Skytuner reads them: the programme now on air of the
// area's three stations, and the programme lists of one day. Members that are missing or of
// another type than expected are passed over; nothing here fails on a reply's shape.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "RadioRecords.h"
#include "afx.h"

namespace skytuner {

// The stations of an area, in the guide's order: the first, the second and the FM station.
inline constexpr int kStationCount = 3;

// "nowonair_list" . "n1" / "n2" / "n3" . "present" . "title" of the UTF-8 reply; a title that
// cannot be read is empty.
std::array<CString, kStationCount> ReadProgramTitles(std::string_view utf8);

// One station's programmes of the day, in the reply's order.
struct StationPrograms {
    int station = 0; // 0 first, 1 second, 2 FM
    std::vector<ProgramInfo> programs;
};

// "list" . "n1" / "n2" / "n3" of the UTF-8 reply, each an array of programme objects, in the
// stations' order; a station whose list is not an array is left out.
std::vector<StationPrograms> ReadProgramLists(std::string_view utf8);

// A programme time "YYYY-MM-DDTHH:MM..." as local standard time, second 0; the fields that do
// not read are 0.
RadioTime ReadProgramTime(const std::string& text);

} // namespace skytuner
