/*
 * Turns a typed word into a search key, keeps the number of hits the index file reports, and steps
 * a 1-based current hit among them. Searching loads no entry text: the display commands read the
 * body later, using the hit and width set here.
 */
#include "DicIndex.h"

namespace taclex {

DicIndex::DicIndex(const CString& dicPath, int dicNumber, int displayWidth, SharedDisplayState* shared)
    : keyConverter(std::make_unique<SearchKeyConverter>())
    , width(displayWidth)
    , dicNo(dicNumber)
    , path(dicPath)
    , m_shared(shared ? *shared : m_ownShared)
{
    file = std::make_unique<DicIndexFile>(path, kMaxHits);
}

DicIndex::~DicIndex() = default;

// Looks at the low byte of each character only: "a" (97) becomes 65, a blank (32) is dropped, and
// 200 becomes 168, still above 95, so it goes too.
std::string DicIndex::ReduceKey(const CString& key)
{
    std::string bytes;
    bytes.reserve(key.GetLength());
    for (char16_t ch : key.str()) {
        int b = ch & 0xFF;
        if (b > 95) b -= 32;
        if (b >= 33 && b <= 95) bytes += static_cast<char>(b);
    }
    return bytes;
}

SearchKeyConverter& DicIndex::KeyConverter()
{
    if (!keyConverter) keyConverter = std::make_unique<SearchKeyConverter>();
    return *keyConverter;
}

int DicIndex::DisplayWord(const CString& word)
{
    searchKey = KeyConverter().MakeKey(dicNo, word);
    const std::string key = ReduceKey(searchKey);
    if (key.empty()) return 0;
    hitCount = file->Search(key);
    current = 1;
    return hitCount;
}

void DicIndex::ContentIn(int code)
{
    if (code == 20 && ++current > hitCount) current = 1;
    if (code == 21 && --current < 1) current = hitCount;
}

int DicIndex::DisplaySize(int newWidth)
{
    if (newWidth >= 10) width = newWidth;
    return width;
}

} // namespace taclex
