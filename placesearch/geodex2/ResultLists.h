// The two result lists behind GeodexResult2 (names of one address level) and
// GeodexResult3 (establishments): an array of item pointers that starts with 4 slots and
// doubles when an item is appended to a full array. Items are never reordered or removed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace geodex {

template <class Item> class PointerList {
public:
    PointerList() { m_items.reserve(m_capacity); }

    void Append(Item item)
    {
        if (m_items.size() == m_capacity) {
            m_capacity *= 2;
            m_items.reserve(m_capacity);
        }
        m_items.push_back(std::make_unique<Item>(std::move(item)));
    }

    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_items.size()); }
    std::uint32_t Capacity() const { return m_capacity; }
    // Null when index >= Count().
    const Item* At(std::uint32_t index) const
    {
        return index < m_items.size() ? m_items[index].get() : nullptr;
    }

private:
    std::uint32_t m_capacity = 4;
    std::vector<std::unique_ptr<Item>> m_items;
};

struct LevelNameItem {
    std::int32_t id; // byte offset of the name in its level's name file
    std::string text;
};

struct EstabItem {
    std::string address; // always empty
    std::string name;
    double latitude;
    double longitude;
};

} // namespace geodex

struct GeodexResult2 : geodex::PointerList<geodex::LevelNameItem> { };
struct GeodexResult3 : geodex::PointerList<geodex::EstabItem> { };
