// The word records of one initial group in the order of their words, so that a search visits
// only the records that can change its outcome instead of the whole group.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taclex {

class DicGroupIndex {
public:
    // `words` are the group's record words by position (1-based: words[0] is position 1), the
    // flag digit left out; `skipped` marks the records no search finds (flag 9).
    DicGroupIndex(const std::vector<std::string_view>& words, const std::vector<bool>& skipped);

    // The positions, ascending, that a walk of the group for `key` must visit to end as the
    // walk of every record ends: every record that may match the key exactly, and for each
    // length the first other record that shares that many leading bytes with the key (the
    // records that become the nearest one in turn). A stored "3" is compared as "C", and in
    // a cross-reference file (`mode20`) a "-" ends a word. False, with nothing given, for a
    // key the index cannot answer for (one with a "3", or a "-" in a cross-reference file):
    // such a walk visits every record.
    bool Candidates(std::string_view key, bool mode20, std::vector<int>& positions) const;

private:
    struct Range {
        std::uint32_t begin, end; // entries of the order
    };
    std::string_view Word(std::uint32_t entry) const;
    Range Narrow(Range range, std::size_t level, unsigned char byte) const;
    Range Ending(Range range, std::size_t level) const;
    int FirstPosition(std::uint32_t begin, std::uint32_t end) const;

    std::string m_words; // the words with "3" read as "C", one after another
    std::vector<std::uint32_t> m_starts; // where each position's word starts in m_words
    std::vector<std::uint32_t> m_order; // positions (1-based) by word, then by position
    std::vector<int> m_tree; // least position over spans of m_order, a bottom-up segment tree
};

} // namespace taclex
