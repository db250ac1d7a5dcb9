// Following what the routing keys point at: an arrow to another entry, a marked stretch of
// the line, or a note mark.
#include "DicIndex.h"
#include "MarkSearch.h"

#include <algorithm>

namespace taclex {
namespace {

// Kinds with arrows: where the word after an arrow ends, and how far after the arrow it starts.
struct ArrowKind {
    int dicNo;
    std::u16string_view endText;
    int skip;
};

constexpr ArrowKind kArrowKinds[] = {
    { 2, u"0", 5 },
    { 5, u" #(/", 4 },
    { 22, u" #(/", 4 },
    { 6, u",#", 4 },
    { 8, u"##/", 4 },
    { 11, u" #/:", 4 },
    { 31, u"4 ", 4 },
    { 33, u"#", 4 },
    { 34, u"#", 4 },
};

constexpr std::u16string_view kArrow = u"33O";

} // namespace

const DicIndex::RequestEntry DicIndex::kRequests[] = {
    { 34, &DicIndex::FollowArrow },
    { 35, &DicIndex::MarkedText },
    { 38, &DicIndex::CrossReferenceLine },
};

CString DicIndex::SearchOnArrow(int request, int from, int to)
{
    const auto found = std::find_if(std::begin(kRequests), std::end(kRequests),
        [request](const RequestEntry& e) { return e.request == request; });
    return found == std::end(kRequests) ? CString() : (this->*found->run)(from, to);
}

CString DicIndex::FollowArrow(int from, int to)
{
    const std::u16string& shown = line.str();
    const std::size_t arrow = shown.find(kArrow);
    if (arrow == std::u16string::npos) return CString();
    const int last = static_cast<int>(arrow) + 2;
    const int first
        = arrow > 0 && shown[arrow - 1] == u'3' ? static_cast<int>(arrow) - 1 : static_cast<int>(arrow);
    auto onArrow = [&](int cell) { return cell >= first && cell <= last; };
    if (!onArrow(from) && !onArrow(to)) return CString();
    const auto kind = std::find_if(std::begin(kArrowKinds), std::end(kArrowKinds),
        [this](const ArrowKind& k) { return k.dicNo == dicNo; });
    if (kind == std::end(kArrowKinds)) return CString();
    const std::u16string_view entry = Text();
    const int p = FindMark(entry, kArrow, lineStart);
    const int q = FindMark(entry, kind->endText, p);
    const int start = p + kind->skip;
    if (q <= start) return CString();
    return CString(entry.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(q - start)));
}

// From `from` through `to`, `to` held to the line; a position outside the line gives nothing.
CString DicIndex::MarkedText(int from, int to)
{
    const int length = line.GetLength();
    if (from < 0 || to < 0 || from >= length) return CString();
    to = std::min(to, length - 1);
    if (to < from) return CString();
    return KeyConverter().RemoveChar(CString(line.str().substr(from, to - from + 1)), u' ');
}

CString DicIndex::CrossReferenceLine(int a, int b)
{
    const std::u16string& shown = line.str();
    const int length = static_cast<int>(shown.size());
    auto markAt = [&](int cell) { return cell >= 0 && cell < length && shown[cell] == u'#'; };
    if (!markAt(a) || !markAt(b)) return CString();
    const std::u16string_view entry = Text();
    if (entry.find(u"#/L") == std::u16string_view::npos) return CString();
    const std::u16string reference = a + 3 <= length ? shown.substr(a, 3) : shown.substr(a) + u" ";
    // A mark in the "#L/" list leads to its note below the list, a note back to the list.
    const bool inList
        = entry.find(u"#/L", static_cast<std::size_t>(lineStart) + 1) != std::u16string_view::npos;
    const std::u16string target = (inList ? u"#-/" : u"#=/") + reference;
    const std::size_t at = entry.find(target);
    if (at == std::u16string_view::npos) return CString();
    lineStart = linePos = static_cast<int>(at);
    return CString(u"#");
}

} // namespace taclex
