// The spot database library's one state object: the database folder, the filter, the 65
// category slots and the results of the last search. No locks: one caller at a time.
#pragma once

#include "PoiCategorySlot.h"
#include "PoiFinder.h"
#include "PoiSlotSearch.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace poifinder {

constexpr std::size_t kFolderUnits = 260; // with the terminator
constexpr std::size_t kKeywordBytes = 80; // with the terminator
constexpr std::int32_t kDefaultLimit = 1000;
constexpr std::uint32_t kDefaultBufferLimit = 32768;
constexpr std::int32_t kNoRadius = 46341; // radius * radius would pass 2^31

// The filter and selection as the setters left them (for the tests).
struct PoiSelection {
    std::array<std::int32_t, kCategorySlots> slots; // -1 where none was set
    std::int32_t count = 0;
    bool allCategories = true;
    bool reload = true; // flush every slot before the next search
};

class CPoiFinder {
public:
    // Default folder: the library's folder followed by "spotdata" when that exists, else by
    // "..\..\spotdata" when that exists, else none. The library's folder is the program's.
    CPoiFinder();
    explicit CPoiFinder(const std::u16string& libraryFolder);
    ~CPoiFinder();
    CPoiFinder(const CPoiFinder&) = delete;
    CPoiFinder& operator=(const CPoiFinder&) = delete;

    void SetDatabaseFolder(const char16_t* base);
    int ClearFilter();
    void SetCircleArea(int latitude, int longitude, int radius);
    int SetCategoryCode(const int* codes, int count);
    void SetKeyword(const char16_t* word);
    void SetLimitCount(int count) { m_filter.limit = count; }
    void SetMaxBufferSize(unsigned long bytes);
    int Search();
    int GetResult(int index, int* latitude, int* longitude, char16_t* name) const;
    void Flush();

    const std::u16string& Folder() const { return m_folder; }
    const PoiFilter& Filter() const { return m_filter; }
    const PoiSelection& Selection() const { return m_selection; }
    std::uint32_t BufferLimit() const { return m_bufferLimit; }
    const CPoiCategorySlot& Slot(int number) const { return m_slots[static_cast<std::size_t>(number)]; }

    // The slot of a category code: 1 to 22 -> 0 to 21, 99 -> 22, 23 to 63 -> itself; else -1.
    static int SlotOfCode(int code);

private:
    int SearchSlots(CPoiSlotSearch& search);

    std::u16string m_folder;
    PoiFilter m_filter;
    PoiSelection m_selection;
    std::uint32_t m_bufferLimit = kDefaultBufferLimit;
    std::array<CPoiCategorySlot, kCategorySlots + 1> m_slots;
    std::vector<PoiResult> m_results;
    int m_hitCount = 0;
};

} // namespace poifinder
