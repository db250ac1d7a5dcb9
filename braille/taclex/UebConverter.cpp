/*
 * Finds the marked English runs in a dictionary entry and rewrites them in place through a chain
 * of passes. One walker, ConvertRuns, serves the three dictionary kinds; a RunRule tells it which
 * marks open and close a run and which chain to apply. The entry conversions pad the text before
 * the walk and trim it afterwards, while the run finders walk it as given. The remaining members
 * copy their input, hand it to the function of the same name in ueb and return the result, so no
 * state is kept between calls.
 */
#include "UebConverter.h"

#include "UebPasses.h"

namespace taclex {
namespace {

using ueb::At;
using ueb::IsIn;
using ueb::kNone;
using ueb::Run;

// How a dictionary kind marks its English runs, and the chain that rewrites them.
struct RunRule {
    std::u16string_view before; // cells that may stand before the opening "8"
    bool blankAfterOpensNothing; // "8 " opens no run
    bool numberCodeOpensNothing; // "8#" with a "0" two or three cells later opens no run
    std::u16string_view closesBefore; // a "0" before one of these closes the run
    bool blankClosesUnlessAfterBlankOrComma; // else a "0" before any blank closes it
    bool unclosedEndsWalk; // an unclosed run ends the conversion of the entry
    ueb::Pass chain;
};

constexpr RunRule kKind1 = { u" /7", false, false, u" #7", false, false, ueb::ConvertRunBasic };
// "closesBefore" has no blank here, since a listed blank would close the run at once and bypass
// the check on the cell before the "0".
constexpr RunRule kKind2 = { u" 7-#8", true, false, u"-74", true, true, ueb::ConvertRunFull };
constexpr RunRule kKind3 = { u" 7-", false, true, u";7-4", true, false, ueb::ConvertRunFull };

bool Closes(const Run& text, std::size_t q, const RunRule& rule)
{
    const char16_t next = At(text, q + 1);
    if (IsIn(rule.closesBefore, next)) return true;
    // In " 8A 0 B0 " under kind 2 the first "0" follows a blank and stays in the run; the second
    // follows "B" and closes it. Since q is past the opening "8", text[q - 1] exists.
    return rule.blankClosesUnlessAfterBlankOrComma && next == u' ' && !IsIn(u" ,", text[q - 1]);
}

std::size_t FindClosing(const Run& text, std::size_t p, const RunRule& rule)
{
    for (std::size_t q = p + 1; (q = text.find(u'0', q)) != kNone; ++q)
        if (Closes(text, q, rule)) return q;
    return kNone;
}

// Needs p > 0, because the cell before the mark is read; ConvertRuns sees to that.
bool OpensRun(const Run& text, std::size_t p, const RunRule& rule)
{
    if (!IsIn(rule.before, text[p - 1])) return false;
    return !rule.blankAfterOpensNothing || At(text, p + 1) != u' ';
}

// "8#" and a "0" two or three cells later: a code, not a run.
bool IsNumberCode(const Run& text, std::size_t p)
{
    // The length test covers both reads, so a code needs a cell at p + 4 even when its "0" stands
    // at p + 3.
    return p + 4 < text.size() && text[p + 1] == u'#' && (text[p + 3] == u'0' || text[p + 4] == u'0');
}

void ConvertRuns(Run& text, const RunRule& rule)
{
    Run run;
    // An "8" in the first cell ends the walk with the text unchanged. Later searches start at 1 or
    // beyond, so p is 0 only there.
    for (std::size_t s = 0, p; (p = text.find(u'8', s)) != kNone && p != 0;) {
        s = p + 1;
        if (!OpensRun(text, p, rule)) continue;
        if (rule.numberCodeOpensNothing && IsNumberCode(text, p)) {
            s = p + 2;
            continue;
        }
        const std::size_t q = FindClosing(text, p, rule);
        if (q == kNone) {
            // For kind 2 the rest of the entry stays as stored, though runs already rewritten keep
            // their changes. Kinds 1 and 3 go on from the cell after this "8".
            if (rule.unclosedEndsWalk) return;
            continue;
        }
        // The chain sees only the cells between the marks, so its passes treat the run's edges as
        // the edges of the text. The run is empty when the "0" directly follows the "8".
        run.assign(text, p + 1, q - p - 1);
        rule.chain(run);
        text.replace(p + 1, q - p - 1, run);
        // Resumes on the closing "0", wherever the new length has moved it: with p = 1 and a run
        // grown from 2 to 3 cells, that is 5. The rewritten cells are skipped because passes can
        // write an "8" after a blank, which could be taken for an opening mark.
        s = p + 1 + run.size();
    }
}

CString ConvertEntry(const CString& entry, const RunRule& rule)
{
    // The blanks give a "0" in the last cell a blank to close before, and give IsNumberCode its
    // cell at p + 4 when a code such as " 8#A0" ends the entry.
    Run text = entry.str() + u"  ";
    ConvertRuns(text, rule);
    // This also drops blanks the entry itself ended with. If nothing but blanks is left, npos + 1
    // wraps to 0 and the whole text is erased.
    text.erase(text.find_last_not_of(u' ') + 1);
    return CString(std::move(text));
}

// Treats the whole text as one run: the marks "8" and "0" are not looked for.
CString Apply(const CString& text, ueb::Pass pass)
{
    Run out = text.str();
    pass(out);
    return CString(std::move(out));
}

CString Apply(const CString& text, const RunRule& rule)
{
    Run out = text.str();
    ConvertRuns(out, rule);
    return CString(std::move(out));
}

} // namespace

CString UebConverter::ConvertEntryKind1(const CString& entry) const
{
    return ConvertEntry(entry, kKind1);
}

CString UebConverter::ConvertEntryKind2(const CString& entry) const
{
    return ConvertEntry(entry, kKind2);
}

CString UebConverter::ConvertEntryKind3(const CString& entry) const
{
    return ConvertEntry(entry, kKind3);
}

CString UebConverter::ConvertRunsKind1(const CString& text) const
{
    return Apply(text, kKind1);
}

CString UebConverter::ConvertRunsKind2(const CString& text) const
{
    return Apply(text, kKind2);
}

CString UebConverter::ConvertRunsKind3(const CString& text) const
{
    return Apply(text, kKind3);
}

CString UebConverter::ConvertRunBasic(const CString& run) const
{
    return Apply(run, ueb::ConvertRunBasic);
}

CString UebConverter::ConvertRunFull(const CString& run) const
{
    return Apply(run, ueb::ConvertRunFull);
}

bool UebConverter::IsCharIn(const CString& set, char16_t ch)
{
    return set.str().find(ch) != std::u16string::npos;
}

int UebConverter::FindSpan(const CString& text, const CString& pattern, int start)
{
    // A negative start searches from the beginning; converted to an unsigned position it would lie
    // past the end and find nothing.
    const std::size_t p = ueb::FindSpan(text.str(), pattern.str(), start < 0 ? 0 : start);
    return p == kNone ? -1 : static_cast<int>(p);
}

CString UebConverter::SplitJoinedPair(const CString& run, const CString& pair) const
{
    Run out = run.str();
    ueb::SplitJoinedPair(out, pair.str());
    return CString(std::move(out));
}

CString UebConverter::SplitJoinedTriple(const CString& run, const CString& triple) const
{
    Run out = run.str();
    ueb::SplitJoinedTriple(out, triple.str());
    return CString(std::move(out));
}

// The passes, each over a copy of the run.
#define TACLEX_UEB_PASS(name)                                                                                \
    CString UebConverter::name(const CString& run) const                                                     \
    {                                                                                                        \
        return Apply(run, ueb::name);                                                                        \
    }

// Each name must be both a member declared in the header and a pass in ueb, as the macro uses it
// for the two.
TACLEX_UEB_PASS(ConvertEllipsis)
TACLEX_UEB_PASS(ConvertClosingSingleQuote)
TACLEX_UEB_PASS(ConvertBracketsAndBraces)
TACLEX_UEB_PASS(ConvertParentheses)
TACLEX_UEB_PASS(ExpandBle)
TACLEX_UEB_PASS(ExpandCom)
TACLEX_UEB_PASS(ExpandAllyAtion)
TACLEX_UEB_PASS(ContractSpelledGroupSigns)
TACLEX_UEB_PASS(ContractEdEa)
TACLEX_UEB_PASS(ExpandOclock)
TACLEX_UEB_PASS(ContractFinalGroupSigns)
TACLEX_UEB_PASS(ConvertNumericPunctuation)
TACLEX_UEB_PASS(ConvertDollarSign)
TACLEX_UEB_PASS(ConvertDegreeSign)
TACLEX_UEB_PASS(ConvertPercentSign)
TACLEX_UEB_PASS(ConvertOrdinalEndings)
TACLEX_UEB_PASS(SeparateToIntoBy)
TACLEX_UEB_PASS(ExpandDd)
TACLEX_UEB_PASS(ConvertItalics)
TACLEX_UEB_PASS(ConvertParenthesesAndLowerWordSigns)

#undef TACLEX_UEB_PASS

} // namespace taclex
