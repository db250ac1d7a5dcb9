/*
 * Keeps the folder, filter and category selection that the setters leave and runs searches with
 * them. Search flushes if the selection changed, then SearchSlots takes the slots in turn:
 * CPoiSlotSearch finds the hits, BuildResults is given m_results to fill, and the slot is
 * released. GetResult reads m_results alone, so it needs no loaded column.
 */
#include "PoiFinderApp.h"

#include "codepage.h"
#include "winmodule.h"

#include <algorithm>

namespace poifinder {
namespace {

bool IsFolder(const std::u16string& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so testing the directory bit alone would take a
    // missing path for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A category slot none of whose column files is in the folder: the database has no spots
// of that category. A file that is there but cannot be read is damage, as is a missing folder.
bool IsEmptyCategory(const std::u16string& folder, int number)
{
    if (number >= kAllSpotsSlot || folder.empty()) return false;
    // With the folder itself missing the error is ERROR_PATH_NOT_FOUND, which gives false here.
    for (PoiColumnKind kind : { PoiColumnKind::Lat, PoiColumnKind::Lon, PoiColumnKind::Name })
        if (GetFileAttributesW(ColumnPath(folder, kind, number).c_str()) != INVALID_FILE_ATTRIBUTES
            || GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
    return true;
}

// Cuts CP932 text to at most maxBytes without splitting a double-byte character.
std::string CutCp932(std::string text, std::size_t maxBytes)
{
    std::size_t end = 0;
    while (end < text.size()) {
        // With maxBytes 3 and two double-byte characters, end goes to 2, the next step would reach
        // 4, and 2 bytes stay. A lead byte at the end of the text without its second byte is
        // dropped too.
        std::size_t next = end + (IsCp932LeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1);
        if (next > maxBytes || next > text.size()) break;
        end = next;
    }
    text.resize(end);
    return text;
}

// Cuts UTF-16 text to at most maxUnits without splitting a surrogate pair.
std::u16string CutWide(std::u16string text, std::size_t maxUnits)
{
    if (text.size() <= maxUnits) return text;
    std::size_t end = maxUnits;
    // A high surrogate as the last unit kept would have lost its partner, so it goes as well.
    if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
    text.resize(end);
    return text;
}

} // namespace

CPoiFinder::CPoiFinder()
    : CPoiFinder(GetProgramFolder())
{
}

CPoiFinder::CPoiFinder(const std::u16string& libraryFolder)
{
    m_filter.limit = kDefaultLimit;
    m_selection.slots.fill(-1);
    for (const char16_t* tail : { u"\\spotdata", u"\\..\\..\\spotdata" }) {
        std::u16string folder = CutWide(libraryFolder + tail, kFolderUnits - 1);
        if (IsFolder(folder)) {
            m_folder = folder;
            break;
        }
    }
}

CPoiFinder::~CPoiFinder()
{
    Flush();
}

int CPoiFinder::SlotOfCode(int code)
{
    // Codes 1 to 22 move down by one, which frees slot 22 for code 99. Each of the slots 0 to 63
    // has one code; slot 64 has none.
    if (code >= 1 && code <= 22) return code - 1;
    if (code == 99) return 22;
    if (code >= 23 && code <= 63) return code;
    return -1;
}

void CPoiFinder::SetDatabaseFolder(const char16_t* base)
{
    m_folder = base ? CutWide(std::u16string(base) + u"spotdata", kFolderUnits - 1) : std::u16string();
}

int CPoiFinder::ClearFilter()
{
    m_filter.circleSet = false;
    m_filter.lat = m_filter.lon = m_filter.radius = 0;
    m_filter.keyword.clear();
    m_selection.allCategories = true;
    m_selection.slots[0] = kAllSpotsSlot;
    m_selection.count = 1;
    return 0;
}

void CPoiFinder::SetCircleArea(int latitude, int longitude, int radius)
{
    m_filter.lat = latitude;
    m_filter.lon = longitude;
    // 46,340 squared is 2,147,395,600, still below 2^31. A radius replaced by 0 leaves the circle
    // set.
    m_filter.radius = radius < kNoRadius ? radius : 0;
    m_filter.circleSet = true;
}

int CPoiFinder::SetCategoryCode(const int* codes, int count)
{
    if (count < 1 || count > kCategorySlots) {
        m_selection.allCategories = true;
        return 0;
    }
    if (!codes) return 0;
    // Only a list that differs in length or in a slot asks for a flush; the same list again leaves
    // reload as it is.
    if (count != m_selection.count) m_selection.reload = true;
    m_selection.count = count;
    for (int i = 0; i < count; ++i) {
        int slot = SlotOfCode(codes[i]);
        if (slot < 0) return 0;
        if (m_selection.slots[static_cast<std::size_t>(i)] != slot) {
            m_selection.slots[static_cast<std::size_t>(i)] = slot;
            m_selection.reload = true;
        }
    }
    m_selection.allCategories = false;
    return 1;
}

void CPoiFinder::SetKeyword(const char16_t* word)
{
    m_filter.keyword = word ? CutCp932(WideToMb(word, CP_ACP), kKeywordBytes - 1) : std::string();
}

void CPoiFinder::SetMaxBufferSize(unsigned long bytes)
{
    // Where unsigned long has 64 bits, a plain cast would turn 4,294,967,296 into 0 and have every
    // file mapped.
    m_bufferLimit = static_cast<std::uint32_t>(std::min<unsigned long>(bytes, UINT32_MAX));
}

int CPoiFinder::Search()
{
    if (!m_filter.circleSet && m_filter.keyword.empty()) return -1;
    std::vector<PoiResult>().swap(m_results);
    m_hitCount = 0;
    if (m_selection.reload) {
        Flush();
        m_selection.reload = false;
    }
    if (m_selection.allCategories) {
        m_selection.slots[0] = kAllSpotsSlot;
        m_selection.count = 1;
    }
    PoiFilter filter = m_filter;
    filter.limit = std::max(filter.limit, 0);
    CPoiSlotSearch search(filter, m_folder, m_bufferLimit);
    int total = SearchSlots(search);
    if (total < 0) return -1;
    m_hitCount = std::min(total, filter.limit);
    return m_hitCount;
}

// The selected slots in list order until the hits reach the limit; -1 when one fails.
int CPoiFinder::SearchSlots(CPoiSlotSearch& search)
{
    const int limit = std::max(m_filter.limit, 0);
    int total = 0;
    // With a limit of 0 the loop body never runs, so no slot is searched and the total is 0.
    for (int i = 0; i < m_selection.count && total < limit; ++i) {
        int number = m_selection.slots[static_cast<std::size_t>(i)];
        if (number < 0 || number > kAllSpotsSlot) continue; // left unset by a refused code list
        CPoiCategorySlot& slot = m_slots[static_cast<std::size_t>(number)];
        int hits = search.Search(slot, number);
        if (hits < 0 && IsEmptyCategory(m_folder, number)) continue;
        if (hits < 0) return -1;
        total += hits;
        // Must come before Release, which drops the columns and empties the hit list.
        bool built = search.BuildResults(slot, number, m_results);
        slot.Release();
        if (!built) return -1;
    }
    return total;
}

int CPoiFinder::GetResult(int index, int* latitude, int* longitude, char16_t* name) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_results.size() || !latitude || !longitude || !name)
        return 0;
    const PoiResult& result = m_results[static_cast<std::size_t>(index)];
    *latitude = result.latitude;
    *longitude = result.longitude;
    // Looks at units 0 to 78 only: with no NUL there, end is unit 79, so 79 units are copied and
    // the terminator falls on the last of the caller's 80.
    const char16_t* end = std::find(std::begin(result.name), std::end(result.name) - 1, u'\0');
    std::copy(std::begin(result.name), end, name);
    name[end - std::begin(result.name)] = 0;
    return 1;
}

void CPoiFinder::Flush()
{
    for (auto& slot : m_slots)
        slot.Release();
    std::vector<PoiResult>().swap(m_results);
    m_hitCount = 0;
}

} // namespace poifinder
