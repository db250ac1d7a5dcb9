// English grade 2: the contraction pass (the first row of the contraction table whose braille
// stands at the position and whose rule type holds there), then the signs pass.
#include "BrailleCells.h"
#include "ContractionTable.h"
#include "EnglishPassages.h"
#include "FirstCellIndex.h"

#include <array>

namespace daisy {
namespace {

constexpr std::size_t kContractionRows = [] {
    std::size_t rows = 0;
    while (kContractionTable[rows].braille[0] != kContractionTableEnd)
        ++rows;
    return rows;
}();

struct Contraction {
    std::string_view braille;
    std::string_view print;
    int rule = 0;
    char second = '\0'; // the second cell, tested before the whole braille
};

constexpr std::array<Contraction, kContractionRows> kContractions = [] {
    std::array<Contraction, kContractionRows> rows {};
    for (std::size_t i = 0; i < kContractionRows; ++i)
        rows[i] = { kContractionTable[i].braille, kContractionTable[i].print, kContractionTable[i].rule,
            kContractionTable[i].braille[1] };
    return rows;
}();

constexpr FirstCellIndex<kContractionRows> kContractionIndex(
    kContractions, [](const Contraction& row) { return row.braille[0]; });

constexpr CellSet kBoundaries(" ,.-6780");
constexpr CellSet kBoundariesAtSecondCell(" ,.680");
constexpr CellSet kWordEnds("'-08");
constexpr CellSet kWordEndsBeforeAnEnd("123467");
constexpr CellSet kEndsAfterASign("'\"-");
constexpr CellSet kBlankAndComma(" ,");
constexpr CellSet kWordStarts(" ,78");
constexpr CellSet kJoinedWords("&A!=()");
constexpr CellSet kBeforeBle("\\ABEIMNORTUW>");
constexpr CellSet kVowels("AIOU");
constexpr CellSet kNumberRun("ABCDEFGHIJ/-.14");

bool IsBoundaryCell(char c)
{
    return kBoundaries.Has(c);
}

// Where a braille form stands in the text, as the rule types see it.
struct MatchPlace {
    std::string_view text;
    std::size_t pos;
    std::size_t length;

    char Before(std::size_t back = 1) const { return text[pos - back]; }
    bool StartOrBoundary() const { return pos == 0 || IsBoundaryCell(Before()); }
    bool StartOrAfter(const CellSet& cells) const { return pos == 0 || cells.Has(Before()); }
    char After() const { return CellAt(text, pos + length); }
    bool EndsWord() const { return IsWordEnd(text, pos + length); }
};

// Rules 1 and 8: a whole word at the line start or after a boundary, with the exceptions that
// keep a preceding 7, 6, "," or "-" from passing for the end of a word or a capital sign.
bool StandsAlone(const MatchPlace& m)
{
    if (m.pos == 0) return true;
    const char before = m.Before();
    if (m.pos == 1) return kBoundariesAtSecondCell.Has(before);
    if (!IsBoundaryCell(before)) return false;
    const char earlier = m.Before(2);
    if (before == '7') return IsBoundaryCell(earlier);
    if (before == '6') return IsBoundaryCell(earlier) || earlier == '9';
    if (before == ',') return !(m.length == 1 && (earlier == ';' || earlier == '4'));
    if (before == '-') return !(IsBoundaryCell(earlier) && earlier != '-');
    return true;
}

using RuleTest = bool (*)(const MatchPlace&);

// By rule type: where a row may match.
constexpr RuleTest kRuleTests[] = {
    // 0: anywhere
    [](const MatchPlace&) { return true; },
    // 1: a whole word
    [](const MatchPlace& m) { return m.EndsWord() && StandsAlone(m); },
    // 2: inside a word; at its start only when the word goes on
    [](const MatchPlace& m) { return !m.StartOrBoundary() || !m.EndsWord(); },
    // 3: a word standing alone
    [](const MatchPlace& m) { return m.StartOrAfter(kBlankAndComma) && IsBlankOrControl(m.After()); },
    // 4: inside a word
    [](const MatchPlace& m) { return !m.StartOrBoundary() && !m.EndsWord(); },
    // 5: after the start of a word
    [](const MatchPlace& m) { return !m.StartOrBoundary(); },
    // 6: a word joined to the next one
    [](const MatchPlace& m) { return m.StartOrBoundary() && kJoinedWords.Has(m.After()); },
    // 7: the end of a word
    [](const MatchPlace& m) { return !m.StartOrBoundary() && m.EndsWord(); },
    // 8: a whole word, as 1
    [](const MatchPlace& m) { return m.EndsWord() && StandsAlone(m); },
    // 9: a word standing alone, as 3
    [](const MatchPlace& m) { return m.StartOrAfter(kBlankAndComma) && IsBlankOrControl(m.After()); },
    // 10: the start of a longer word
    [](const MatchPlace& m) { return m.StartOrAfter(kWordStarts) && !m.EndsWord(); },
    // 11: before a number
    [](const MatchPlace& m) { return m.StartOrBoundary() && m.After() == '#'; },
    // 12: the start of a word; a whole word only before a hyphen
    [](const MatchPlace& m) { return m.StartOrBoundary() && (!m.EndsWord() || m.After() == '-'); },
    // 13: after some letters
    [](const MatchPlace& m) { return m.pos > 0 && kBeforeBle.Has(m.Before()); },
    // 14: after a vowel, inside a word
    [](const MatchPlace& m) { return m.pos > 0 && kVowels.Has(m.Before()) && !m.EndsWord(); },
};

bool IsNumberRunCell(char c)
{
    return kNumberRun.Has(c);
}

void ContractPassage(std::string_view text, TextSink& out)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const Contraction* found = nullptr;
        for (std::uint16_t entry : kContractionIndex.EntriesFor(text[pos])) {
            const Contraction& row = kContractions[entry];
            if (row.second != '\0' && row.second != CellAt(text, pos + 1)) continue;
            if (MatchContraction(text, pos, row.braille, row.rule) == 0) {
                found = &row;
                break;
            }
        }
        if (found) {
            out.PutText(found->print);
            pos += found->braille.size();
        } else {
            out.Put(text[pos]);
            const bool number = text[pos++] == '#';
            if (number) pos += CopyCells(text, pos, IsNumberRunCell, out);
        }
    }
}

} // namespace

bool IsWordEnd(std::string_view text, std::size_t pos)
{
    const char next = CellAt(text, pos);
    if (IsBlankOrControl(next) || kWordEnds.Has(next)) return true;
    if (!kWordEndsBeforeAnEnd.Has(next)) return false;
    const char after = CellAt(text, pos + 1);
    return IsBlankOrControl(after) || IsDecimalDigit(after) || kEndsAfterASign.Has(after);
}

int MatchContraction(std::string_view text, std::size_t pos, std::string_view braille, int rule)
{
    if (braille.empty() || !CellsAt(text, pos, braille)) return -1;
    if (rule < 0 || rule >= static_cast<int>(std::size(kRuleTests))) return -1;
    return kRuleTests[rule]({ text, pos, braille.size() }) ? 0 : -1;
}

std::size_t CopyCells(std::string_view text, std::size_t pos, bool (*take)(char), TextSink& out)
{
    std::size_t count = 0;
    for (; pos + count < text.size() && take(text[pos + count]); ++count)
        out.Put(text[pos + count]);
    return count;
}

void TranslateEnglishGrade2(std::string_view passage, TextSink& out)
{
    char contracted[kContractionBufferSize];
    TextSink contractions(contracted, sizeof contracted - 1);
    ContractPassage(passage, contractions);
    TranslateEnglishGrade1(contractions.View(), out);
}

} // namespace daisy
