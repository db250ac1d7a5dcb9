// Numbers: the colon and decimal point inside numbers, the dollar, degree and percent signs,
// and the ordinal endings "st" and "th" after one- and two-digit numbers.
#include "UebPasses.h"

namespace taclex::ueb {
namespace {

// A sign written before a number in EBAE and after it in UEB.
struct SignAfterNumber {
    std::u16string_view key; // the two cells before the number and its number sign
    std::u16string_view sign;
    bool capitalJoins; // a blank between the sign and a capital sign after it goes
};

constexpr SignAfterNumber kDegree = { u"DG#", u"^J", true };
constexpr SignAfterNumber kPercent = { u"3P#", u".0", false };

// After each number sign that has the sign somewhere after it, a sign directly after the
// number's digit letters and followed by another digit letter is handed to `change`.
template <typename Change> void ConvertSignInNumber(Run& run, std::u16string_view pattern, Change change)
{
    const char16_t sign = pattern.back();
    for (std::size_t s = 0, p; (p = FindSpan(run, pattern, s)) != kNone; s = p + 1) {
        std::size_t i = p + 1;
        while (IsDigitLetter(At(run, i)))
            ++i;
        if (At(run, i) == sign && IsDigitLetter(At(run, i + 1))) change(i);
    }
}

void ConvertSignAfterNumber(Run& run, const SignAfterNumber& what)
{
    for (std::size_t s = 0, p; (p = run.find(what.key, s)) != kNone; s = p + 2) {
        const std::size_t n = run.size();
        if (!IsDigitLetter(At(run, p + 3))) continue;
        std::size_t k = 0;
        while (p + 4 + k < n && (IsDigitLetter(run[p + 4 + k]) || run[p + 4 + k] == u'4'))
            ++k;
        run.erase(p, 2);
        const std::size_t r = p + 2 + k;
        run.insert(r, what.sign);
        if (what.capitalJoins && r + 3 < n && run[r + 2] == u' ' && run[r + 3] == u',') run.erase(r + 2, 1);
    }
}

// The sign at `at` after a number of `digits` digit letters, which the span search found.
void SpellOrdinal(Run& run, std::u16string_view pattern, std::size_t digits, std::u16string_view letters)
{
    for (std::size_t s = 0, p; (p = FindSpan(run, pattern, s)) != kNone; s = p + 1) {
        bool number = true;
        for (std::size_t i = 1; i <= digits; ++i)
            number = number && IsDigitLetter(run[p + i]);
        if (number) run.replace(p + 1 + digits, 1, letters);
    }
}

// "#../" with a last digit 1: 21st, 31st and the like.
void SpellTwoDigitSt(Run& run)
{
    for (std::size_t s = 0, p; (p = FindSpan(run, u"#../", s)) != kNone; s = p + 1)
        if (IsDigitLetter(run[p + 1]) && run[p + 2] == u'A') run.replace(p + 3, 1, u"ST");
}

} // namespace

void ConvertNumericPunctuation(Run& run)
{
    ConvertSignInNumber(run, u"#*3", [&run](std::size_t colon) { run.insert(colon + 1, 1, u'#'); });
    ConvertSignInNumber(run, u"#*.", [&run](std::size_t point) { run[point] = u'4'; });
}

void ConvertDollarSign(Run& run)
{
    for (std::size_t s = 0, p; (p = run.find(u"4#", s)) != kNone; s = p + 2)
        if (IsDigitLetter(At(run, p + 2))) run.replace(p, 1, u"@S");
}

void ConvertDegreeSign(Run& run)
{
    ConvertSignAfterNumber(run, kDegree);
}

void ConvertPercentSign(Run& run)
{
    ConvertSignAfterNumber(run, kPercent);
}

void ConvertOrdinalEndings(Run& run)
{
    SpellOrdinal(run, u"#.?", 1, u"TH");
    SpellOrdinal(run, u"#..?", 2, u"TH");
    ReplaceEach(run, u"#A/", u"#AST", 2);
    SpellTwoDigitSt(run);
    ReplaceEach(run, u";/H", u";STH", 2);
}

} // namespace taclex::ueb
