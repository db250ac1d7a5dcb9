// The regions and prefectures of the first radio service's areas: the service names its areas
// JP1 to JP47 after the prefectures; the user chooses one in two steps, a region and then a
// prefecture of it. Each prefecture has a reference position, where the location sources start.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "afxstr.h"

namespace airtuner {

inline constexpr int kRegionCount = 12; // region 0 means "no region chosen": every prefecture
inline constexpr int kPrefectureCount = 47;
inline constexpr int kNoRegion = 0;
// Preselected when no area is known: 東京都 of 関東.
inline constexpr int kFirstChoiceRegion = 3;
inline constexpr const char16_t* kFirstChoicePrefecture = u"東京都";

struct PrefectureRow {
    std::int16_t region; // 1 to 11
    std::int16_t indexInRegion; // position among the rows of its region
    std::int16_t nameIndex; // into PrefectureName; equal to the row number
    std::int16_t areaNumber; // 1 to 47, the number in the area id "JP%d"
    double latitude; // reference position in degrees
    double longitude;
};

std::span<const PrefectureRow> PrefectureTable();
// The region's name; empty outside 0 to 11.
CString RegionName(int region);
// The prefecture name of a row; empty outside 0 to 46.
CString PrefectureName(int row);

// The rows listed for a region, in row order: all 47 for region 0, so that a list position is
// the row number; else the region's rows, so that a position is the row's indexInRegion.
std::vector<int> PrefectureRows(int region);
// The first row of that name, or -1.
int FindPrefectureRow(const CString& name);
// The first row of that area number, or -1.
int FindAreaRow(int areaNumber);
// The prefecture position to keep when the region choice changes from oldRegion to newRegion:
// a prefecture of the new region keeps its row, any other choice falls back to the first row.
int KeepPrefecturePosition(int oldRegion, int newRegion, int position);
// The area id of an area number, "JP%d".
CString AreaIdOf(int areaNumber);

} // namespace airtuner
