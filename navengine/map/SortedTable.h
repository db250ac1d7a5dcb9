// Sorted tables of the map readers: the galloping search, the sorted insert and its bulk
// form. Among entries with equal keys a new one goes before the last of them, so the entry
// read first stays last and a search for the last entry not greater than a key finds it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace navmap {

// Steps from entry 0 with strides 65536, 4096, 256, 16 and 1, for each stride as long as
// stepOver holds for the entry one stride on. Returns the entry reached (0 for an empty
// table).
template <class T, class StepOver> std::size_t GallopSearch(const std::vector<T>& table, StepOver stepOver)
{
    std::size_t pos = 0;
    for (std::size_t stride : { 65536u, 4096u, 256u, 16u, 1u })
        while (pos + stride < table.size() && stepOver(table[pos + stride]))
            pos += stride;
    return pos;
}

// Index of the entry whose key (keyOf(entry), compared with <) equals the key: the last
// such entry, which is the one read first; -1 when there is none.
template <class T, class Key, class KeyOf>
long FindEqual(const std::vector<T>& table, const Key& key, KeyOf keyOf)
{
    if (table.empty()) return -1;
    std::size_t pos = GallopSearch(table, [&](const T& e) { return !(key < keyOf(e)); });
    if (keyOf(table[pos]) < key) ++pos;
    if (pos < table.size() && !(keyOf(table[pos]) < key) && !(key < keyOf(table[pos])))
        return static_cast<long>(pos);
    return -1;
}

// Inserts one entry at its sorted place: after the entry found when that one is smaller,
// otherwise at its place.
template <class T, class Less> void SortedInsert(std::vector<T>& table, T entry, Less less)
{
    std::size_t pos = 0;
    if (!table.empty()) {
        pos = GallopSearch(table, [&](const T& e) { return !less(entry, e); });
        if (less(table[pos], entry)) ++pos;
    }
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
}

// Adds entries in read order with the same outcome as one SortedInsert each: into an empty
// table by one stable sort (then the first of each run of equal keys moves to its end),
// otherwise one by one.
template <class T, class Less>
void SortedInsertAll(std::vector<T>& table, std::vector<T>&& entries, Less less)
{
    if (!table.empty()) {
        for (T& entry : entries)
            SortedInsert(table, std::move(entry), less);
        return;
    }
    std::stable_sort(entries.begin(), entries.end(), less);
    for (auto run = entries.begin(); run != entries.end();) {
        auto next = std::next(run);
        while (next != entries.end() && !less(*run, *next))
            ++next;
        if (std::distance(run, next) > 1) std::rotate(run, std::next(run), next);
        run = next;
    }
    table = std::move(entries);
}

} // namespace navmap
