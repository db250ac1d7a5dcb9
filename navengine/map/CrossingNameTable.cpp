/*
 * Keeps crossing names in a vector sorted by key, so that Find can search by key alone.
 * CrossingKeyOf feeds both the insertion order and the lookup; if the two used different keys, the
 * search would miss entries. LoadText gathers the qualifying rows first and merges them in one
 * step.
 */
#include "CrossingNameTable.h"

#include "CsvLines.h"
#include "DecimalText.h"
#include "MapFileIo.h"
#include "SortedTable.h"

#include <cstring>
#include <utility>

namespace {

std::pair<int, int> CrossingKeyOf(const CrossingNameEntry& e)
{
    return { e.meshCode, e.node };
}

bool CrossingLess(const CrossingNameEntry& a, const CrossingNameEntry& b)
{
    return CrossingKeyOf(a) < CrossingKeyOf(b);
}

} // namespace

int CCrossingNameTable::Load(const char16_t* path)
{
    return navmap::LoadFile(path, [this](std::string_view bytes) { LoadText(bytes); });
}

void CCrossingNameTable::LoadText(std::string_view bytes)
{
    std::vector<CrossingNameEntry> rows;
    navmap::ForEachCsvLine(bytes, [&](char** fields, int count) {
        if (count < 5 || std::strlen(fields[4]) <= 20) return;
        rows.push_back({ ParseDecimal(fields[0]), ParseDecimal(fields[1]), navmap::AnsiToWide(fields[4]) });
    });
    navmap::SortedInsertAll(m_entries, std::move(rows), CrossingLess);
}

void CCrossingNameTable::Insert(CrossingNameEntry entry)
{
    navmap::SortedInsert(m_entries, std::move(entry), CrossingLess);
}

const std::u16string& CCrossingNameTable::Find(int meshCode, int node) const
{
    static const std::u16string kEmpty;
    const long at = navmap::FindEqual(m_entries, std::pair<int, int> { meshCode, node }, CrossingKeyOf);
    // A reference is returned: kEmpty is static for that reason, and a found name is valid only
    // until the table next changes.
    return at < 0 ? kEmpty : m_entries[static_cast<std::size_t>(at)].name;
}
