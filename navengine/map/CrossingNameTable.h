// Names of crossings from the base map's master Kousaten.csv, sorted by (mesh code, node).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CrossingNameEntry {
    int meshCode;
    int node;
    std::u16string name;
};

class CCrossingNameTable {
public:
    // Adds the rows of the master (device path, CP932): rows of at least 5 fields whose
    // name (field 4) is longer than 20 bytes. 1 when the file was read, else 0.
    int Load(const char16_t* path);
    void LoadText(std::string_view bytes);
    void Insert(CrossingNameEntry entry);

    // The name of the entry read first for this node, or the empty string.
    const std::u16string& Find(int meshCode, int node) const;

    const std::vector<CrossingNameEntry>& Entries() const { return m_entries; }
    void RemoveAll() { m_entries.clear(); }

private:
    std::vector<CrossingNameEntry> m_entries;
};
