// Checked access to the tables of the map data: callers pass indexes they got earlier, and
// one out of range reads nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace navmap {

// The item at the index, or null when the index is out of range.
template <class T> const T* ItemAt(const std::vector<T>& table, long long index)
{
    if (index < 0 || static_cast<unsigned long long>(index) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

} // namespace navmap
