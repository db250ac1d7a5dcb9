// Tables of small handlers chosen by an integer code.
#pragma once

#include <algorithm>
#include <span>

namespace pgmt {

// The row whose 'code' is the code, or null.
template <class Row> const Row* FindCode(std::span<const Row> rows, int code)
{
    auto it = std::find_if(rows.begin(), rows.end(), [code](const Row& r) { return r.code == code; });
    return it == rows.end() ? nullptr : &*it;
}

} // namespace pgmt
