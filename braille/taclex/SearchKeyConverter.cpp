/*
 * Builds the key under which a typed braille word is looked up, and turns index words back into
 * the braille a reader expects. MakeKey picks a rule from the dictionary number and then returns
 * the word unchanged, maps it sign by sign, translates it back from contracted English, or
 * rewrites it as a Japanese index form. DisplayForm goes the other way, and ConvertIndexSpans
 * applies it to marked words inside an entry. The Japanese conversions walk the text from left to
 * right, taking several characters at a step, and depend on the tables of IndexFormTables.h. The
 * only state kept between calls is the English translator.
 */
#include "SearchKeyConverter.h"

#include "EnglishBackTranslator.h"
#include "IndexFormTables.h"

#include <string>

namespace taclex {
namespace {

// The character's low byte, a small letter (above 95) made capital.
char16_t Upper(char16_t ch)
{
    // Signs are folded along with letters: "a" (97) becomes "A" (65), and "{" (123) becomes "["
    // (91). The rules that call this therefore need to list only the capital form of a sign.
    const char16_t b = ch & 0xFF;
    return b > 95 ? static_cast<char16_t>(b - 32) : b;
}

bool In(std::u16string_view set, char16_t ch)
{
    return set.find(ch) != std::u16string_view::npos;
}

// A null result tells JapaneseIndexForm that the sign is no prefix, so its later branches get a
// turn.
const PrefixTable* TableOf(char16_t prefix)
{
    for (const PrefixTable& table : kPrefixTables)
        if (table.prefix == prefix) return &table;
    return nullptr;
}

// Character rules of the European languages: each character maps to a replacement text.
using CharRule = std::u16string (*)(char16_t ch);

// Works on the bare low byte without Upper, which is why "[" and "{", or "\" and "|", are listed
// in pairs and letters keep the case they were typed in.
std::u16string German(char16_t ch)
{
    switch (ch & 0xFF) {
    case u'>':
        return u"A";
    case u'[':
    case u'{':
        return u"O";
    case u'\\':
    case u'|':
        return u"U";
    case u'!':
        return u"SS";
    default:
        return std::u16string(1, ch & 0xFF);
    }
}

// The accent is dropped and the base letter kept, so "<T<" gives "ETE"; "[" and ">" each grow into
// two letters.
std::u16string French(char16_t ch)
{
    const char16_t c = Upper(ch);
    if (In(u"(*", c)) return u"A";
    if (c == u'>') return u"AE";
    if (c == u'&') return u"C";
    if (In(u"=!<$", c)) return u"E";
    if (In(u"%]", c)) return u"I";
    if (c == u'?') return u"O";
    if (c == u'[') return u"OE";
    if (In(u"):\\", c)) return u"U";
    return std::u16string(1, c);
}

std::u16string Italian(char16_t ch)
{
    const char16_t c = Upper(ch);
    if (In(u"(*", c)) return u"A";
    if (In(u"<$", c)) return u"E";
    if (In(u"%/", c)) return u"I";
    if (In(u"+?", c)) return u"O";
    if (In(u"):", c)) return u"U";
    return std::u16string(1, c);
}

std::u16string Spanish(char16_t ch)
{
    const char16_t c = Upper(ch);
    if (c == u'(') return u"A";
    if (c == u'!') return u"E";
    if (c == u'/') return u"I";
    if (c == u'+') return u"O";
    if (In(u")\\", c)) return u"U";
    return std::u16string(1, c);
}

// "*" is turned into "E" before the filter, since the set is tested on the result. A sign outside
// the set gives an empty text and so vanishes from the key.
std::u16string Russian(char16_t ch)
{
    char16_t c = Upper(ch);
    if (c == u'*') c = u'E';
    return In(kRussianLetters, c) ? std::u16string(1, c) : std::u16string();
}

std::u16string Greek(char16_t ch)
{
    const char16_t c = Upper(ch);
    return In(kGreekLetters, c) ? std::u16string(1, c) : std::u16string();
}

std::u16string Esperanto(char16_t ch)
{
    const char16_t c = Upper(ch);
    return In(kEsperantoLetters, c) ? std::u16string(1, c) : std::u16string();
}

// A rule returns a text and not a character, so the key may be longer or shorter than the word:
// German "STRA!E" becomes "STRASSE".
CString MapChars(const CString& word, CharRule rule)
{
    std::u16string out;
    for (char16_t ch : word.str())
        out += rule(ch);
    return CString(std::move(out));
}

enum class KeyRule {
    AsTyped,
    English,
    Japanese,
    German,
    French,
    Italian,
    Spanish,
    Russian,
    Greek,
    Esperanto
};

KeyRule RuleOf(int dicNo)
{
    switch (dicNo) {
    case 1:
    case 2:
    case 4:
    case 30:
        return KeyRule::English;
    case 16:
        return KeyRule::German;
    case 18:
        return KeyRule::French;
    case 20:
        return KeyRule::Italian;
    case 21:
        return KeyRule::Spanish;
    case 23:
        return KeyRule::Russian;
    case 24:
        return KeyRule::Greek;
    case 26:
    case 27:
        return KeyRule::Esperanto;
    case 25:
        return KeyRule::AsTyped;
    default:
        // The numbers up to 34 that have no case above are Japanese, for example 3; a number
        // outside 1 to 34 leaves the word as typed.
        return dicNo >= 1 && dicNo <= 34 ? KeyRule::Japanese : KeyRule::AsTyped;
    }
}

// The place of a two-character pair in a pair table (pairs stand at even places); -1 if absent.
int FindPair(std::u16string_view pairs, char16_t a, char16_t b)
{
    // The step of two keeps a match from straddling the end of one pair and the start of the next.
    // An odd last character is never compared.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == a && pairs[i + 1] == b) return static_cast<int>(i);
    return -1;
}

// Japanese index form of one prefixed sign; false when the sign is not in the prefix's table.
bool AppendPrefixed(const PrefixTable& table, char16_t key, std::u16string& out)
{
    const std::size_t k = table.keys.find(Upper(key));
    if (k == std::u16string_view::npos) return false;
    // Key number k owns the characters 2k and 2k+1 of pairs: the fourth key (k = 3) gives
    // pairs[6], the middle, then pairs[7].
    out += table.pairs[2 * k];
    out += table.middle;
    out += table.pairs[2 * k + 1];
    return true;
}

// Step 7 of the index form: ";" and the capital letters and commas after it, copied.
std::size_t CopyLetterRun(const std::u16string& word, std::size_t i, std::u16string& out)
{
    out += u';';
    ++i;
    // A comma inside the run is copied as it is, whereas outside a run JapaneseIndexForm would
    // take it as a mark for the next sign. The index returned is that of the first sign not
    // copied.
    while (
        i < word.size() && ((Upper(word[i]) >= u'A' && Upper(word[i]) <= u'Z') || Upper(word[i]) == u',')) {
        out += Upper(word[i]);
        ++i;
    }
    return i;
}

} // namespace

// Both are defined here and not in the header because unique_ptr needs the complete
// EnglishBackTranslator to destroy it, and the header only declares that class.
SearchKeyConverter::SearchKeyConverter() = default;
SearchKeyConverter::~SearchKeyConverter() = default;

CString SearchKeyConverter::MakeKey(int dicNo, const CString& word)
{
    switch (RuleOf(dicNo)) {
    case KeyRule::English:
        return EnglishKey(word);
    case KeyRule::Japanese:
        return JapaneseIndexForm(word);
    case KeyRule::German:
        return MapChars(word, German);
    case KeyRule::French:
        return MapChars(word, French);
    case KeyRule::Italian:
        return MapChars(word, Italian);
    case KeyRule::Spanish:
        return MapChars(word, Spanish);
    case KeyRule::Russian:
        return MapChars(word, Russian);
    case KeyRule::Greek:
        return MapChars(word, Greek);
    case KeyRule::Esperanto:
        return MapChars(word, Esperanto);
    case KeyRule::AsTyped:
        break;
    }
    return word;
}

// A word that begins with "7" was typed in contracted braille: it is translated back into
// print letters. Any other word is spelled out already.
CString SearchKeyConverter::EnglishKey(const CString& word)
{
    // The test for an empty word must come first, as word[0] is read right after it.
    if (word.IsEmpty() || word[0] != u'7') return word;
    std::u16string rest;
    for (char16_t ch : word.str().substr(1))
        rest += Upper(ch);
    // Made at the first contracted word and kept for later ones, so a converter that never meets
    // one does not build it.
    if (!m_backTranslator) m_backTranslator = std::make_unique<EnglishBackTranslator>();
    return m_backTranslator->Translate(CString(std::move(rest)));
}

// Marks typed before a sign move behind it: '"K' becomes "K1" and ",K" becomes "K2". A mark with
// nothing after it is dropped, so an unfinished word still gives a key.
CString SearchKeyConverter::JapaneseIndexForm(const CString& word)
{
    const std::u16string& w = word.str();
    std::u16string out;
    std::size_t i = 0;
    while (i < w.size()) {
        const char16_t c = Upper(w[i]);
        const bool hasNext = i + 1 < w.size();
        const char16_t next = hasNext ? Upper(w[i + 1]) : u'\0';
        if (c == u'"' || c == u',') {
            if (hasNext) {
                out += w[i + 1];
                out += c == u'"' ? u'1' : u'2';
                i += 2;
            } else {
                ++i;
            }
        } else if (const PrefixTable* table = TableOf(c)) {
            // When the table lacks the next sign, only the prefix is dropped; i then stands on
            // that sign and the next round reads it by itself.
            if (hasNext && AppendPrefixed(*table, next, out)) ++i;
            ++i;
        } else if (c == u'_') {
            if (hasNext && next == u'N') {
                out += u"Q1^+";
                i += 2;
            } else if (hasNext && next == u'+') {
                out += u"C1^+";
                i += 2;
            } else {
                // Before any other sign "_" is kept and that sign is read in the next round; at
                // the end of the word it is dropped.
                if (hasNext) out += u'_';
                ++i;
            }
        } else if (c == u'1') {
            out += u"^N";
            ++i;
        } else if (c == u';') {
            i = CopyLetterRun(w, i, out);
        } else {
            if (c != u'-') out += c;
            ++i;
        }
    }
    CString result(std::move(out));
    result.TrimRight();
    // Done on the finished text, so a "3" that came from a table is changed as well as a typed
    // one.
    result.Replace(u'3', u'C');
    return result;
}

CString SearchKeyConverter::DisplayForm(const CString& indexForm)
{
    const std::u16string& t = indexForm.str();
    // Reading past the end gives a null character, so the look-ahead below needs no length tests.
    auto at = [&t](std::size_t i) { return i < t.size() ? t[i] : u'\0'; };
    std::u16string out;
    std::size_t i = 0;
    while (i < t.size()) {
        const char16_t c0 = t[i], c1 = at(i + 1), c2 = at(i + 2), c3 = at(i + 3);
        // "^N" stands for a typed "1" and must not be taken for the middle of a pair. "K1^N" is
        // therefore read as "K1" and then "^N", giving '"K1', while "K1^" before another character
        // is one unit of four.
        const bool prefixedPair = c2 == u'^' && c3 != u'N' && c3 != u'\0';
        if (c0 == u' ') {
            out += u' ';
            ++i;
        } else if (c0 == u'^' && c1 == u'N') {
            out += u'1';
            i += 2;
        } else if ((c1 == u'1' || c1 == u'2') && !prefixedPair) {
            out += c1 == u'1' ? u'"' : u',';
            out += c0;
            i += 2;
        } else if (c1 == u'^' && c2 != u'N' && c2 != u'\0') {
            // The place found in kIndexPairs is used unchanged in kDisplayPairs, so the two tables
            // must keep the same order. A pair that is not found shows nothing, but its three
            // characters are still passed over.
            if (const int place = FindPair(kIndexPairs, c0, c2); place >= 0)
                out += kDisplayPairs.substr(place, 2);
            i += 3;
        } else if ((c1 == u'1' || c1 == u'2') && prefixedPair) {
            // The digit between the two halves chooses the prefix shown, and only the second
            // character of the display pair follows it.
            if (const int place = FindPair(kIndexPairs, c0, c3); place >= 0) {
                // A "5" pair after "2" never comes from a typed key; it is shown as the "@" pairs are.
                const bool five = kDisplayPairs[place] == u'5';
                out += five && c1 == u'1' ? u'4' : (c1 == u'1' ? u'^' : u'.');
                out += kDisplayPairs[place + 1];
            }
            i += 4;
        } else {
            // A long vowel written "C" in the index is the sign "3" after the kana of the set.
            out += c0 == u'C' && i > 0 && In(kLongVowelSet, t[i - 1]) ? u'3' : c0;
            ++i;
        }
    }
    return CString(std::move(out));
}

// Only the word between the arrow "33O" and the closing "#/:" is rewritten; the markers and
// whatever precedes the arrow stay. A span without its arrow or closing marker ends the loop.
CString SearchKeyConverter::ConvertIndexSpans(const CString& text)
{
    CString out(text);
    int from = 0;
    for (;;) {
        const int open = out.Find(u"#:/", from);
        if (open < 0) break;
        const int arrow = out.Find(u"33O", open);
        if (arrow < 0) break;
        const int close = out.Find(u"#/:", arrow + 3);
        if (close < 0) break;
        const int start = arrow + 3;
        const CString shown = DisplayForm(out.Mid(start, close - start));
        out = out.Left(start) + shown + out.Mid(close);
        from = close;
    }
    return out;
}

CString SearchKeyConverter::RemoveChar(const CString& text, char16_t ch)
{
    std::u16string out;
    for (char16_t c : text.str())
        if ((c & 0xFF) != (ch & 0xFF)) out += c;
    return CString(std::move(out));
}

} // namespace taclex
