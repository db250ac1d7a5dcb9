// Names of link attributes (bridges, tunnels and the like) from the base map's masters
// Link_Attr.csv and Link_Attr_All.csv, sorted by (mesh code, key 1, key 2).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct AttrNameEntry {
    int meshCode;
    int key1;
    int key2;
    std::u16string name;
};

class CAttrNameTable {
public:
    // Adds the rows of a master file (device path, CP932): rows of at least 11 fields whose
    // name (field 9) is longer than 20 bytes and whose reading (field 10) does not begin
    // with "ﾎﾄﾞｳｷｮｳ" or "ﾘｯｷｮｳ". 1 when the file was read, else 0.
    int Load(const char16_t* path);
    void LoadText(std::string_view bytes);
    void Insert(AttrNameEntry entry);

    // The name of the entry read first with these keys, or the empty string.
    const std::u16string& Find(int meshCode, int key1, int key2) const;

    const std::vector<AttrNameEntry>& Entries() const { return m_entries; }
    void RemoveAll() { m_entries.clear(); }

private:
    std::vector<AttrNameEntry> m_entries;
};
