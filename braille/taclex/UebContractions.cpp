// Contractions: EBAE signs that UEB no longer has are spelled out (ble, com, ally, ation,
// o'clock), and letter groups the stored text spells take the signs UEB gives them.
#include "UebPasses.h"

namespace taclex::ueb {
namespace {

// A letter after the ble sign that joins it: "D" ed, "R" er, "N" en.
struct BleEnding {
    char16_t letter;
    std::u16string_view withB; // replaces "B#" and the letter
    std::u16string_view alone; // replaces "#" and the letter
};

constexpr BleEnding kBleEndings[] = {
    { u'D', u"2L$", u"BL$" },
    { u'R', u"2L]", u"BL]" },
    { u'N', u"2L5", u"BL5" },
};

// The two ble loops: "B#" (b then ble), then the ble sign alone.
struct BleLoop {
    std::u16string_view sign;
    std::u16string_view blockers; // cells before the sign that leave it
    std::u16string_view plain;
    std::u16string_view BleEnding::*joined;
};

constexpr BleLoop kBleLoops[] = {
    { u"B#", u" .,-/", u"2LE", &BleEnding::withB },
    { u"#", u" .-/PG78046", u"BLE", &BleEnding::alone },
};

const BleEnding* BleEndingOf(char16_t letter)
{
    for (const BleEnding& ending : kBleEndings)
        if (ending.letter == letter) return &ending;
    return nullptr;
}

struct FinalSign {
    std::u16string_view sign;
    std::u16string_view plain; // replaces the sign
    std::u16string_view afterE; // replaces "E" and the sign
};

constexpr FinalSign kFinalSigns[] = {
    { u",Y", u"ALLY", u"1LLY" },
    { u",N", u"A;N", u"1;N" },
};

struct Replacement {
    std::u16string_view from, to;
};

constexpr char16_t kPart[] = { kDot5, u'P', 0 };
constexpr char16_t kEver[] = { kDot5, u'E', 0 };
constexpr char16_t kHere[] = { kDot5, u'H', 0 };

// In this order: later rows see what earlier rows wrote ("TH]" becomes "?]" and then "!R").
constexpr Replacement kSpelledGroups[] = {
    { u"ST", u"/" },
    { u"ER", u"]" },
    { u"OF", u"(" },
    { u"EN", u"5" },
    { u"AND", u"&" },
    { u"TH", u"?" },
    { u"WORD", u"^W" },
    { u"P>T", kPart },
    { u"?]", u"!R" },
    { u"?E", u"!" },
    { u"EV]", kEver },
    { u"H]E", kHere },
    { u"CAN'T", u"C'T" },
};

constexpr Replacement kFinalGroups[] = {
    { u"M5T", u";T" },
    { u"FUL", u";L" },
    { u"ONG", u";G" },
    { u"LESS", u".S" },
    { u"9G", u"+" },
};

constexpr char16_t kFinalGroupBlockers[]
    = { u' ', u'@', kDot5, u'^', u',', u'.', u';', u'_', u'\'', u'-', u'<', 0 };
constexpr char16_t kEaBlockers[] = { u'@', kDot5, u'^', u',', u'.', u';', u'_', u'1', u'\'', u'2', u'-', 0 };

// A letter after a final-letter sign inside a word belongs to that sign ("C.ER" cancer is
// c, ance, r; "F;ED" fenced is f, ence, d): no letter group may take it, or the sign would be
// left standing alone and read as another (an italic sign).
bool EndsFinalSign(const Run& run, std::size_t p)
{
    // The sign follows a letter or a group sign of the word, not a blank or another
    // indicator ("..THREE" opens an italic passage).
    constexpr char16_t kNotInWord[] = { u' ', u'.', u';', u',', kDot5, u'_', u'^', u'@', u'#', 0 };
    if (p < 2 || IsIn(kNotInWord, run[p - 2])) return false;
    const char16_t sign = run[p - 1], letter = run[p];
    return (sign == u'.' && IsIn(u"DENST", letter)) || (sign == u';' && IsIn(u"EGLNSTY", letter));
}

void ExpandBleLoop(Run& run, const BleLoop& loop)
{
    const std::size_t m = loop.sign.size();
    for (std::size_t s = 0, p; (p = run.find(loop.sign, s)) != kNone; s = p + 1) {
        if (p == 0 || IsIn(loop.blockers, run[p - 1])) continue;
        if (const BleEnding* ending = BleEndingOf(At(run, p + m)))
            run.replace(p, m + 1, ending->*loop.joined);
        else
            run.replace(p, m, loop.plain);
    }
}

void ExpandFinalSign(Run& run, const FinalSign& final)
{
    for (std::size_t s = 0, p; (p = run.find(final.sign, s)) != kNone; s = p + 1) {
        if (p == 0 || IsIn(u" .,-7", run[p - 1])) continue;
        if (run[p - 1] == u'E')
            run.replace(p - 1, 3, final.afterE);
        else
            run.replace(p, 2, final.plain);
    }
}

// Part of a number: the run's first "#" with an "E" after it stands before p and only digit
// letters lie between.
bool InNumber(const Run& run, std::size_t p)
{
    const std::size_t sign = FindSpan(run, u"#*E", 0);
    if (sign == kNone || sign >= p) return false;
    for (std::size_t i = sign + 1; i < p; ++i)
        if (!IsDigitLetter(run[i])) return false;
    return true;
}

void ContractEd(Run& run)
{
    for (std::size_t s = 0, p; (p = run.find(u"ED", s)) != kNone; s = p + 1)
        if ((p == 0 || !InNumber(run, p)) && !EndsFinalSign(run, p)) run.replace(p, 2, u"$");
}

void ContractEa(Run& run)
{
    for (std::size_t s = 0, p; (p = run.find(u"EA", s)) != kNone; s = p + 1) {
        if (p == 0) continue;
        if (p + 2 >= run.size()) return;
        const char16_t next = run[p + 2];
        if (next == u' ' || (next >= u'0' && next <= u'9')) continue;
        if (IsIn(kEaBlockers, run[p - 1]) || InNumber(run, p) || EndsFinalSign(run, p)) continue;
        run.replace(p, 2, u"1");
    }
}

void ContractFinalGroup(Run& run, const Replacement& group)
{
    for (std::size_t s = 0, p; (p = run.find(group.from, s)) != kNone; s = p + 1)
        if (p != 0 && !IsIn(kFinalGroupBlockers, run[p - 1])) run.replace(p, group.from.size(), group.to);
}

} // namespace

void ExpandBle(Run& run)
{
    for (const BleLoop& loop : kBleLoops)
        ExpandBleLoop(run, loop);
}

// The com sign stands at the start of a word; "--" is a dash.
void ExpandCom(Run& run)
{
    for (std::size_t s = 0, p; (p = run.find(u'-', s)) != kNone; s = p + 1) {
        if (p + 1 == run.size()) return;
        const bool wordStart = p == 0 || IsIn(u" ,.7", run[p - 1]);
        if (wordStart && run[p + 1] != u'-') run.replace(p, 1, u"COM");
    }
}

void ExpandAllyAtion(Run& run)
{
    for (const FinalSign& final : kFinalSigns)
        ExpandFinalSign(run, final);
}

void ContractSpelledGroupSigns(Run& run)
{
    for (const Replacement& group : kSpelledGroups)
        for (std::size_t s = 0, p; (p = run.find(group.from, s)) != kNone; s = p + 1)
            if (!EndsFinalSign(run, p)) run.replace(p, group.from.size(), group.to);
}

void ContractEdEa(Run& run)
{
    ContractEd(run);
    ContractEa(run);
}

// "O'CLOCK" as it stands is left: expanding it again would write "O'CLOCKLOCK".
void ExpandOclock(Run& run)
{
    for (std::size_t s = 0, p; (p = run.find(u"O'C", s)) != kNone;) {
        if (HasAt(run, p + 3, u"LOCK")) {
            s = p + 1;
            continue;
        }
        run.replace(p, 3, u"O'CLOCK");
        s = p + 2;
    }
}

void ContractFinalGroupSigns(Run& run)
{
    for (const Replacement& group : kFinalGroups)
        ContractFinalGroup(run, group);
}

} // namespace taclex::ueb
