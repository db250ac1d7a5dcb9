#include "DicGroupIndex.h"

#include <algorithm>
#include <climits>

namespace taclex {
namespace {

// The byte of a word at a level, or -1 past its end, so that a shorter word sorts first.
int ByteAt(std::string_view word, std::size_t level)
{
    return level < word.size() ? static_cast<unsigned char>(word[level]) : -1;
}

} // namespace

DicGroupIndex::DicGroupIndex(const std::vector<std::string_view>& words, const std::vector<bool>& skipped)
{
    m_starts.reserve(words.size() + 1);
    for (std::string_view word : words) {
        m_starts.push_back(static_cast<std::uint32_t>(m_words.size()));
        m_words.append(word);
    }
    m_starts.push_back(static_cast<std::uint32_t>(m_words.size()));
    std::replace(m_words.begin(), m_words.end(), '3', 'C');
    // Sorted on the words' first eight bytes as one number (no word holds a zero byte, so a
    // shorter word comes first), the rest of the word and the position deciding ties.
    struct Entry {
        std::uint64_t head;
        std::uint32_t position;
    };
    std::vector<Entry> entries;
    entries.reserve(words.size());
    for (std::uint32_t p = 1; p <= words.size(); ++p) {
        if (skipped[p - 1]) continue;
        const std::string_view word = Word(p - 1);
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < 8; ++i)
            head = head << 8 | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0u);
        entries.push_back({ head, p });
    }
    std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        if (a.head != b.head) return a.head < b.head;
        const std::string_view x = Word(a.position - 1), y = Word(b.position - 1);
        return x != y ? x < y : a.position < b.position;
    });
    m_order.reserve(entries.size());
    for (const Entry& entry : entries)
        m_order.push_back(entry.position);
    const std::size_t n = m_order.size();
    m_tree.assign(2 * n, INT_MAX);
    for (std::size_t i = 0; i < n; ++i)
        m_tree[n + i] = static_cast<int>(m_order[i]);
    for (std::size_t i = n; i-- > 1;)
        m_tree[i] = std::min(m_tree[2 * i], m_tree[2 * i + 1]);
}

std::string_view DicGroupIndex::Word(std::uint32_t index) const
{
    return std::string_view(m_words).substr(m_starts[index], m_starts[index + 1] - m_starts[index]);
}

// The entries of a range (whose words share `level` leading bytes) with `byte` next.
DicGroupIndex::Range DicGroupIndex::Narrow(Range range, std::size_t level, unsigned char byte) const
{
    const auto first = m_order.begin() + range.begin, last = m_order.begin() + range.end;
    const auto low = std::partition_point(
        first, last, [&](std::uint32_t p) { return ByteAt(Word(p - 1), level) < byte; });
    const auto high = std::partition_point(
        low, last, [&](std::uint32_t p) { return ByteAt(Word(p - 1), level) == byte; });
    return { static_cast<std::uint32_t>(low - m_order.begin()),
        static_cast<std::uint32_t>(high - m_order.begin()) };
}

// The entries of a range whose words end at `level`: its first ones.
DicGroupIndex::Range DicGroupIndex::Ending(Range range, std::size_t level) const
{
    const auto first = m_order.begin() + range.begin, last = m_order.begin() + range.end;
    const auto end
        = std::partition_point(first, last, [&](std::uint32_t p) { return Word(p - 1).size() == level; });
    return { range.begin, static_cast<std::uint32_t>(end - m_order.begin()) };
}

// The least position among the entries [begin, end); INT_MAX when there are none.
int DicGroupIndex::FirstPosition(std::uint32_t begin, std::uint32_t end) const
{
    const std::size_t n = m_order.size();
    int least = INT_MAX;
    for (std::size_t l = begin + n, r = end + n; l < r; l /= 2, r /= 2) {
        if (l & 1) least = std::min(least, m_tree[l++]);
        if (r & 1) least = std::min(least, m_tree[--r]);
    }
    return least;
}

bool DicGroupIndex::Candidates(std::string_view key, bool mode20, std::vector<int>& positions) const
{
    positions.clear();
    if (key.find('3') != std::string_view::npos || (mode20 && key.find('-') != std::string_view::npos))
        return false;
    // The entries sharing 0, 1, ... leading bytes with the key, each range inside the last.
    std::vector<Range> shared { Range { 0, static_cast<std::uint32_t>(m_order.size()) } };
    while (shared.size() <= key.size() && shared.back().begin < shared.back().end)
        shared.push_back(
            Narrow(shared.back(), shared.size() - 1, static_cast<unsigned char>(key[shared.size() - 1])));
    // Every record that may match exactly: the key's whole bytes, then the word's end, or a
    // tail that ends the word ("8#"; in a cross-reference file also "-" and "#" and a digit).
    std::vector<Range> exact;
    if (shared.size() == key.size() + 1) {
        const Range whole = shared.back();
        const std::size_t n = key.size();
        exact.push_back(Ending(whole, n));
        exact.push_back(Narrow(Narrow(whole, n, '8'), n + 1, '#'));
        if (mode20) {
            exact.push_back(Narrow(whole, n, '-'));
            // "#" and a digit; a stored "3" reads as "C" here, so up to "C" (more records than
            // match is no harm: the walk tests each one it visits).
            const Range number = Narrow(whole, n, '#');
            const auto first = m_order.begin() + number.begin, last = m_order.begin() + number.end;
            const auto low = std::partition_point(
                first, last, [&](std::uint32_t p) { return ByteAt(Word(p - 1), n + 1) < '0'; });
            const auto high = std::partition_point(
                low, last, [&](std::uint32_t p) { return ByteAt(Word(p - 1), n + 1) <= 'C'; });
            exact.push_back({ static_cast<std::uint32_t>(low - m_order.begin()),
                static_cast<std::uint32_t>(high - m_order.begin()) });
        }
        std::sort(exact.begin(), exact.end(), [](Range a, Range b) { return a.begin < b.begin; });
        for (const Range& range : exact)
            for (std::uint32_t i = range.begin; i < range.end; ++i)
                positions.push_back(static_cast<int>(m_order[i]));
    }
    // For each length, the first record sharing it that is no exact candidate: the exact
    // candidates lie inside every range, so the rest of a range is the gaps around them.
    for (std::size_t level = 1; level < shared.size(); ++level) {
        const Range range = shared[level];
        if (range.begin == range.end) break;
        int first = INT_MAX;
        std::uint32_t from = range.begin;
        for (const Range& candidates : exact) {
            if (candidates.begin == candidates.end) continue;
            first = std::min(first, FirstPosition(from, candidates.begin));
            from = candidates.end;
        }
        first = std::min(first, FirstPosition(from, range.end));
        if (first != INT_MAX) positions.push_back(first);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return true;
}

} // namespace taclex
