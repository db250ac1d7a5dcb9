// The search of one slot with the current filter, and the results built from its hits.
#pragma once

#include "PoiCategorySlot.h"
#include "PoiFinder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace poifinder {

struct PoiFilter {
    bool circleSet = false;
    std::int32_t lat = 0; // milliseconds of arc
    std::int32_t lon = 0;
    std::int32_t radius = 0; // one unit: 30 ms of latitude, 45 ms of longitude
    std::string keyword; // CP932, at most 79 bytes
    std::int32_t limit = 0; // not negative
};

class CPoiSlotSearch {
public:
    CPoiSlotSearch(const PoiFilter& filter, const std::u16string& folder, std::uint32_t bufferLimit);

    // Fills the slot's hit list; the number of hits, or -1 (slot released) when a column
    // cannot be loaded.
    int Search(CPoiCategorySlot& slot, int number);
    // Appends a result per hit while the results hold fewer than the limit; false when a
    // column cannot be loaded.
    bool BuildResults(CPoiCategorySlot& slot, int number, std::vector<PoiResult>& results);

private:
    int SearchKeyword(CPoiCategorySlot& slot, int number);
    int SearchCircle(CPoiCategorySlot& slot, int number);
    bool Load(CPoiCategorySlot& slot, PoiColumnKind kind, int number);
    bool NameMatches(CPoiCategorySlot& slot, int number, std::int32_t row, bool& failed);

    const PoiFilter& m_filter;
    const std::u16string& m_folder;
    std::uint32_t m_bufferLimit;
    std::string m_encoded; // the keyword coded with the slot's dictionary
    bool m_encodedReady = false;
};

} // namespace poifinder
