/*
 * Keeps names from a CSV master in a vector sorted by mesh code and two keys, and finds them by
 * that triple. Load passes the file's bytes to LoadText, which filters the rows and merges them
 * in; LoadText, Insert and Find must share the order of KeyOf.
 */
#include "AttrNameTable.h"

#include "CsvLines.h"
#include "DecimalText.h"
#include "MapFileIo.h"
#include "SortedTable.h"

#include <cstring>
#include <tuple>

namespace {

// Readings of footbridges and overpasses: their names are not announced from this master.
constexpr std::u16string_view kSkippedReadings[] = { u"ﾎﾄﾞｳｷｮｳ", u"ﾘｯｷｮｳ" };

std::tuple<int, int, int> KeyOf(const AttrNameEntry& e)
{
    return { e.meshCode, e.key1, e.key2 };
}

bool Less(const AttrNameEntry& a, const AttrNameEntry& b)
{
    return KeyOf(a) < KeyOf(b);
}

bool TakeRow(char** fields, int count)
{
    // The count is tested first, as fields 9 and 10 are read next. The length is in bytes of the
    // ANSI text: 20 bytes are refused, 21 pass.
    if (count < 11 || std::strlen(fields[9]) <= 20) return false;
    const std::u16string reading = navmap::AnsiToWide(fields[10]);
    for (std::u16string_view skipped : kSkippedReadings)
        if (std::u16string_view(reading).substr(0, skipped.size()) == skipped) return false;
    return true;
}

} // namespace

int CAttrNameTable::Load(const char16_t* path)
{
    return navmap::LoadFile(path, [this](std::string_view bytes) { LoadText(bytes); });
}

void CAttrNameTable::LoadText(std::string_view bytes)
{
    std::vector<AttrNameEntry> rows;
    navmap::ForEachCsvLine(bytes, [&](char** fields, int count) {
        if (!TakeRow(fields, count)) return;
        rows.push_back({ ParseDecimal(fields[0]), ParseDecimal(fields[1]), ParseDecimal(fields[3]),
            navmap::AnsiToWide(fields[9]) });
    });
    navmap::SortedInsertAll(m_entries, std::move(rows), Less);
}

void CAttrNameTable::Insert(AttrNameEntry entry)
{
    navmap::SortedInsert(m_entries, std::move(entry), Less);
}

// A missing key gives a static empty string. A found name is a reference into the table, so it
// must not be kept across a later Insert or load.
const std::u16string& CAttrNameTable::Find(int meshCode, int key1, int key2) const
{
    static const std::u16string kEmpty;
    const long at = navmap::FindEqual(m_entries, std::tuple<int, int, int> { meshCode, key1, key2 }, KeyOf);
    return at < 0 ? kEmpty : m_entries[static_cast<std::size_t>(at)].name;
}
