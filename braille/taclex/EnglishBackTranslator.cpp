#include "EnglishBackTranslator.h"

#include "BackTranslationTables.h"

#include <string>

namespace taclex {
namespace {

// Signs read with the sign after them through a table of second cells, and whether they may
// stand first in the word.
struct TwoCellRule {
    char16_t sign;
    std::u16string_view table;
    bool mayBeFirst;
};

constexpr TwoCellRule kTwoCellRules[] = {
    { u'"', kBackDot5Words, true },
    { u'^', kBackDots45Words, true },
    { u'_', kBackDots456Words, true },
    { u';', kBackDots56Endings, false },
    { u',', kBackDot6Endings, false },
    { u'.', kBackDots46Endings, false },
};

// Signs that stand for the same letters at any place.
struct AnywhereRule {
    char16_t sign;
    std::u16string_view letters;
};

constexpr AnywhereRule kAnywhereRules[] = {
    { u'!', u"THE" },
    { u'&', u"AND" },
    { u')', u"WITH" },
    { u'+', u"ING" },
    { u'=', u"FOR" },
};

// Signs whose reading depends on the place: first, inside, last ("" keeps the sign).
struct PlaceRule {
    char16_t sign;
    std::u16string_view first, inside, last;
};

constexpr PlaceRule kPlaceRules[] = {
    { u'#', u"", u"BLE", u"BLE" },
    { u'-', u"COM", u"", u"" },
    { u'2', u"BE", u"BB", u"" },
    { u'3', u"CON", u"CC", u"" },
    { u'4', u"DIS", u"DD", u"" },
    { u'6', u"", u"FF", u"" },
    { u'7', u"", u"GG", u"" },
};

CString UpperAscii(const CString& text)
{
    std::u16string out(text.str());
    for (char16_t& ch : out)
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
    return CString(std::move(out));
}

// The letters after " <next>" in a table of two-cell entries; empty when absent.
std::u16string_view TwoCellLetters(std::u16string_view table, char16_t next)
{
    const char16_t key[2] = { u' ', next };
    const std::size_t p = table.find(std::u16string_view(key, 2));
    if (p == std::u16string_view::npos) return {};
    const std::size_t end = table.find(u' ', p + 2);
    return table.substr(p + 2, end == std::u16string_view::npos ? std::u16string_view::npos : end - p - 2);
}

// A short form of the prefix list that a vowel follows is the start of another word spelled
// out ("ALMOND", "2FALL" befall, "BOYFRI5D"), unless the vowel begins one of these endings.
constexpr std::u16string_view kVowelSigns = uR"(AEIOU\)";
constexpr std::u16string_view kVowelEndings[] = { u"E/", u"IE", u"IES" };

bool StandsForItsWord(std::u16string_view rest)
{
    if (rest.empty() || kVowelSigns.find(rest.front()) == std::u16string_view::npos) return true;
    for (std::u16string_view ending : kVowelEndings)
        if (rest == ending) return true;
    return false;
}

// The letter sign before a word of plain letters (";B", ";PD"): the letters stand for
// themselves, no contraction.
bool IsLetterSignWord(std::u16string_view word)
{
    return word.size() >= 2 && word[0] == u';'
        && word.find_first_not_of(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1) == std::u16string_view::npos;
}

// "4#" with a digit letter after it is a number, not "dis".
bool IsNumberAfterFour(const std::u16string& word, std::size_t i)
{
    return i + 2 < word.size() && word[i + 1] == u'#' && word[i + 2] >= u'A' && word[i + 2] <= u'J';
}

} // namespace

BackWordPair::BackWordPair(const CString& print, const CString& braille)
    : m_print(UpperAscii(print))
    , m_braille(braille)
{
}

// The list is unlinked one pair at a time, so a long list never recurses deeply.
BackWordPair::~BackWordPair()
{
    std::unique_ptr<BackWordPair> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

CString BackWordPair::MatchWhole(const CString& word) const
{
    if (m_braille.IsEmpty() || m_print.IsEmpty()) return CString();
    return word == m_braille ? m_print : CString();
}

CString BackWordPair::MatchPrefix(const CString& word) const
{
    if (m_braille.IsEmpty() || m_print.IsEmpty()) return CString();
    return word.str().starts_with(m_braille.str()) ? m_print : CString();
}

EnglishBackTranslator::EnglishBackTranslator()
{
    for (int list = 0; list < 6; ++list)
        AddWordPairs(m_wholeWords, CString(kBackWholeBraille[list]), CString(kBackWholePrint[list]));
    AddWordPairs(m_prefixes, CString(kBackPrefixBraille), CString(kBackPrefixPrint));
}

EnglishBackTranslator::~EnglishBackTranslator()
{
    m_wholeWords.reset();
    m_prefixes.reset();
}

void EnglishBackTranslator::AddWordPairs(
    std::unique_ptr<BackWordPair>& head, const CString& braille, const CString& print)
{
    std::unique_ptr<BackWordPair>* tail = &head;
    while (*tail)
        tail = &(*tail)->next;
    // A word counts only when a blank follows it; the first character is the leading blank.
    auto nextWord = [](const std::u16string& text, std::size_t& at, std::u16string& word) {
        const std::size_t blank = text.find(u' ', at);
        if (blank == std::u16string::npos) return false;
        word = text.substr(at, blank - at);
        at = blank + 1;
        return true;
    };
    std::size_t b = 1, p = 1;
    std::u16string brailleWord, printWord;
    while (nextWord(braille.str(), b, brailleWord) && nextWord(print.str(), p, printWord)) {
        *tail = std::make_unique<BackWordPair>(CString(printWord), CString(brailleWord));
        tail = &(*tail)->next;
    }
}

CString EnglishBackTranslator::LookupWholeWord(const CString& brailleWord) const
{
    if (brailleWord.IsEmpty()) return CString();
    for (const BackWordPair* pair = m_wholeWords.get(); pair; pair = pair->next.get())
        if (CString print = pair->MatchWhole(brailleWord); !print.IsEmpty()) return print;
    return CString();
}

CString EnglishBackTranslator::Translate(const CString& brailleWord) const
{
    const std::u16string& word = brailleWord.str();
    const std::size_t n = word.size();
    if (n == 0) return CString();
    if (CString whole = LookupWholeWord(brailleWord); !whole.IsEmpty()) return whole;
    if (IsLetterSignWord(word)) return CString(word.substr(1));
    // Lower wordsigns joined to the next word: the rest is a word of its own.
    if (n >= 3 && word[0] == u'9' && word[1] == u'6') return u"INTO " + Translate(CString(word.substr(2)));
    if (n >= 2 && word[0] == u'6') return u"TO " + Translate(CString(word.substr(1)));
    if (n >= 2 && word[0] == u'0') return u"BY " + Translate(CString(word.substr(1)));
    std::u16string out;
    std::size_t start = 0;
    for (const BackWordPair* pair = m_prefixes.get(); pair; pair = pair->next.get()) {
        if (CString print = pair->MatchPrefix(brailleWord); !print.IsEmpty()) {
            if (!StandsForItsWord(std::u16string_view(word).substr(pair->BrailleLength()))) break;
            out = print.str();
            start = pair->BrailleLength();
            break;
        }
    }
    AppendSigns(word, start, out);
    return CString(std::move(out));
}

void EnglishBackTranslator::AppendSigns(
    const std::u16string& word, std::size_t start, std::u16string& out) const
{
    const std::size_t n = word.size();
    for (std::size_t i = start; i < n; ++i) {
        const char16_t sign = word[i];
        const bool first = i == 0, last = i + 1 == n, hasNext = !last;
        if (const std::size_t g = kBackGroupSigns.find(sign); g != std::u16string_view::npos) {
            if (sign == u'1' && (first || last))
                out += u'1';
            else
                out += kBackGroupLetters.substr(2 * g, 2);
            continue;
        }
        std::u16string_view letters;
        bool consumesNext = false;
        for (const AnywhereRule& rule : kAnywhereRules)
            if (rule.sign == sign) letters = rule.letters;
        for (const PlaceRule& rule : kPlaceRules)
            if (rule.sign == sign) letters = first ? rule.first : (last ? rule.last : rule.inside);
        if (sign == u'4' && first && IsNumberAfterFour(word, i)) {
            out.append(word, i, 3);
            i += 2;
            continue;
        }
        for (const TwoCellRule& rule : kTwoCellRules) {
            if (rule.sign != sign || !hasNext || (first && !rule.mayBeFirst)) continue;
            letters = TwoCellLetters(rule.table, word[i + 1]);
            consumesNext = !letters.empty();
        }
        if (letters.empty())
            out += sign;
        else
            out += letters;
        if (consumesNext) ++i;
    }
}

} // namespace taclex
