// The two pass chains and the search helpers the passes share.
#include "UebPasses.h"

namespace taclex::ueb {
namespace {

constexpr Pass kBasicChain[] = {
    ConvertNumericPunctuation,
    ConvertItalics,
    ConvertBracketsAndBraces,
    ConvertParentheses,
    ConvertEllipsis,
    ConvertClosingSingleQuote,
};

// The order matters. ExpandBle comes first because ConvertNumericPunctuation turns "#C3CJ" into
// "#C3#CJ", and the new "#" would be spelled "BLE". ConvertOrdinalEndings follows
// ContractSpelledGroupSigns, which would contract the "TH" of "#DTH" back to "?".
constexpr Pass kFullChain[] = {
    ExpandBle,
    ConvertNumericPunctuation,
    SeparateToIntoBy,
    ExpandCom,
    ExpandAllyAtion,
    SplitJoinedTriples,
    SplitJoinedPairs,
    ExpandDd,
    ConvertDollarSign,
    ConvertDegreeSign,
    ContractSpelledGroupSigns,
    ContractEdEa,
    ExpandOclock,
    ConvertOrdinalEndings,
    ConvertItalics,
    ConvertPercentSign,
    ConvertBracketsAndBraces,
    ConvertClosingSingleQuote,
    ConvertEllipsis,
    ConvertParenthesesAndLowerWordSigns,
    ContractFinalGroupSigns,
};

} // namespace

std::size_t FindSpan(const Run& text, std::u16string_view pattern, std::size_t start)
{
    const std::size_t n = text.size(), m = pattern.size();
    if (n < 2 || m < 2 || n < m || start >= n - 1) return kNone;
    const std::size_t p = text.find(pattern.front(), start);
    if (p == kNone || p == n - 1) return kNone;
    const std::size_t q = text.find(pattern.back(), p + 1);
    if (q == kNone) return kNone;
    if (pattern[1] == u'*') return p;
    // For "#../", the text "#BA/" gives q - p = 3 and matches, but so does "#XY/": callers must
    // check the cells between.
    return q - p == m - 1 ? p : kNone;
}

// The step counts from the start of the match in the rewritten text: "#A/" to "#AST" with step 2
// resumes at the "S". It must not be 0 when `to` begins with `from`, or the loop never ends.
void ReplaceEach(Run& run, std::u16string_view from, std::u16string_view to, std::size_t step)
{
    if (from.empty()) return;
    for (std::size_t s = 0, p; (p = run.find(from, s)) != kNone; s = p + step)
        run.replace(p, from.size(), to);
}

void ConvertRunBasic(Run& run)
{
    for (Pass pass : kBasicChain)
        pass(run);
}

void ConvertRunFull(Run& run)
{
    for (Pass pass : kFullChain)
        pass(run);
}

} // namespace taclex::ueb
