/*
 * Cleans up lines and cuts them into pieces, in separate passes that share no state.
 * RemoveBoxLines blanks box rules by byte patterns and keeps the line's length. The later passes
 * decode Shift-JIS characters, because the second byte of a wide character can equal a half-width
 * kana. On contents lines TidyLine has to run before SplitPageNumber, which trims blanks alone and
 * would leave a leader in the heading.
 */
#include "LinePipeline.h"

#include "ShiftJis.h"

#include <array>
#include <vector>

namespace daisy {
namespace {

// Each pattern is three opening and three closing characters. The third and the fourth are fill
// that may repeat, so "[3333O" also covers longer rules. RemoveBoxLines applies them in this
// order, each to what the earlier ones left.
constexpr std::array<std::string_view, 15> kBoxPatterns = {
    "[O[O[O",
    "[O  [O",
    "[3333O",
    "O3333[",
    "L    _",
    "633334",
    "H3333J",
    "R----W",
    "V----#",
    "=GGGG=",
    "=7777=",
    "[====O",
    "[=  =O",
    "PCCCC?",
    "=    =",
};

constexpr char kStopByte = '\xA1'; // ｡
constexpr char kCornerCloseByte = '\xA3'; // ｣
constexpr char kMiddleDotByte = '\xA5'; // ･
constexpr char kSmallTsuByte = '\xAF'; // ｯ
constexpr char kWaByte = '\xDC'; // ﾜ
constexpr char kKuByte = '\xB8'; // ｸ
constexpr char kMoByte = '\xD3'; // ﾓ

void Blank(std::string& line, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < line.size(); ++i)
        line[i] = ' ';
}

void RemoveBoxPattern(std::string& line, std::string_view pattern)
{
    const std::string_view open = pattern.substr(0, 3);
    const std::string_view close = pattern.substr(3, 3);
    const char openFill = open[2];
    const char closeFill = close[0];
    std::size_t at = 0;
    while ((at = std::string_view(line).find(open, at)) != std::string_view::npos) {
        std::size_t runEnd = at + 3;
        while (runEnd < line.size() && line[runEnd] == openFill)
            ++runEnd;
        bool blanked = false;
        // The closing part may begin inside the opening fill. In "[33333O" the fill ends at 6,
        // "33O" matches two back at 4, and bytes 0 to 6 are blanked.
        for (std::size_t back = 1; back <= 3 && !blanked; ++back) {
            const std::size_t start = runEnd - back;
            if (line.compare(start, 3, close) == 0) {
                Blank(line, at, start + 3);
                blanked = true;
            }
        }
        if (!blanked) {
            // Text stands inside the rule, so just its two ends are blanked: "[333 AB 333O" loses
            // bytes 0 to 3 and 8 to 11 and keeps AB in place.
            const std::size_t found = std::string_view(line).find(close, runEnd);
            if (found != std::string_view::npos) {
                std::size_t fillStart = found;
                while (fillStart > 0 && line[fillStart - 1] == closeFill)
                    --fillStart;
                Blank(line, at, runEnd);
                Blank(line, fillStart, found + 3);
            }
        }
        // Moves on even when nothing was blanked; otherwise an opening without a close would be
        // found again forever.
        ++at;
    }
}

struct Char {
    std::size_t pos;
    std::size_t length;
};

// Character bounds are certain only when read from the front, so the callers that scan backwards
// walk this list. SjisCharLength has to return at least 1 or the loop would not end.
std::vector<Char> Chars(std::string_view text)
{
    std::vector<Char> chars;
    chars.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SjisCharLength(text, i);
        chars.push_back({ i, n });
        i += n;
    }
    return chars;
}

bool IsSingle(std::string_view text, const Char& c, char byte)
{
    return c.length == 1 && text[c.pos] == byte;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsPageChar(std::string_view text, const Char& c)
{
    if (c.length != 1) return false;
    const char b = text[c.pos];
    return IsDigit(b) || b == '#' || b == kKuByte || b == kMoByte;
}

// Contents lines: the leader between the heading and the page number becomes blanks.
void BlankLeader(std::string& text)
{
    const std::vector<Char> chars = Chars(text);
    std::size_t i = chars.size();
    while (i > 0 && IsSingle(text, chars[i - 1], ' '))
        --i;
    if (i == 0 || chars[i - 1].length != 1 || !IsDigit(text[chars[i - 1].pos])) return;
    while (i > 0 && IsPageChar(text, chars[i - 1]))
        --i;
    while (i > 0 && IsSingle(text, chars[i - 1], ' '))
        --i;
    if (i == 0 || chars[i - 1].length != 1) return;
    const char leader = text[chars[i - 1].pos];
    std::size_t runStart = i - 1;
    while (runStart > 0 && IsSingle(text, chars[runStart - 1], leader))
        --runStart;
    // A single mark is punctuation, not a leader: "A.5" stays, while "ABC....12" has bytes 3 to 6
    // blanked.
    if (i - runStart < 2) return;
    const bool dots = leader == '\'' || leader == ',' || leader == '.' || leader == kMiddleDotByte;
    // These two kana can also belong to a word, so a run of them counts only after a blank.
    const bool kana
        = (leader == kSmallTsuByte || leader == kWaByte) && runStart > 0 && IsSingle(text, chars[runStart - 1], ' ');
    if (dots || kana) Blank(text, chars[runStart].pos, chars[i - 1].pos + 1);
}

bool EndsInDigit(std::string_view text)
{
    // A byte search is enough here, since Shift-JIS second bytes start at 40, above the blank and
    // the digits.
    const std::size_t last = text.find_last_not_of(' ');
    return last != std::string_view::npos && IsDigit(text[last]);
}

void ShortenRuns(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Points into text, which therefore must not change until the swap at the end.
    std::string_view previous;
    int run = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SjisCharLength(text, i);
        const std::string_view c = std::string_view(text).substr(i, n);
        run = c == previous ? run + 1 : 1;
        previous = c;
        i += n;
        // Keeps three of a longer run, so "-----" becomes "---"; half-width blanks and digits keep
        // their full number.
        if (run > 3 && !(n == 1 && (c[0] == ' ' || IsDigit(c[0])))) continue;
        out.append(c);
    }
    text.swap(out);
}

// A full-width closing bracket: 〕 〉 》 』 】.
bool IsWideCloser(std::string_view text, std::size_t pos)
{
    if (pos + 1 >= text.size() || text[pos] != '\x81') return false;
    const char trail = text[pos + 1];
    return trail == '\x6C' || trail == '\x72' || trail == '\x74' || trail == '\x78' || trail == '\x7A';
}

// The end of the sentence whose full stop ends at pos.
std::size_t SentenceEnd(std::string_view text, std::size_t pos)
{
    for (;;) {
        if (pos < text.size() && (text[pos] == kCornerCloseByte || text[pos] == ')'))
            ++pos;
        else if (IsWideCloser(text, pos))
            pos += 2;
        else
            break;
    }
    // Up to two blanks stay with the sentence they follow; a third begins the next one.
    for (int blanks = 0; blanks < 2 && pos < text.size() && text[pos] == ' '; ++blanks)
        ++pos;
    return pos;
}

} // namespace

void RemoveBoxLines(std::string& line)
{
    for (std::string_view pattern : kBoxPatterns)
        RemoveBoxPattern(line, pattern);
}

void TidyLine(std::string& text, bool insideContents)
{
    if (insideContents && EndsInDigit(text))
        BlankLeader(text);
    else
        ShortenRuns(text);
}

// Passes on each sentence with its closing brackets, and a last piece without a full stop. A
// nonzero result from the callback ends the loop and is returned; empty text gives 0 without a
// call.
int SplitSentences(std::string_view text, const std::function<int(std::string_view)>& sentence)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != kStopByte) {
            i += SjisCharLength(text, i);
            continue;
        }
        const std::size_t end = SentenceEnd(text, i + 1);
        if (int result = sentence(text.substr(start, end - start))) return result;
        start = i = end;
    }
    return start < text.size() ? sentence(text.substr(start)) : 0;
}

// Returns 0 without a page number, 1 for a page number alone and 2 with a heading: " ｱｲ 12 " gives
// "ｱｲ" and "12". The line must not be a view of either output string, as both are cleared first.
int SplitPageNumber(std::string_view line, std::string& heading, std::string& page)
{
    heading.clear();
    page.clear();
    const std::vector<Char> chars = Chars(line);
    std::size_t end = chars.size();
    while (end > 0 && IsSingle(line, chars[end - 1], ' '))
        --end;
    std::size_t pageStart = end;
    while (pageStart > 0 && IsPageChar(line, chars[pageStart - 1]))
        --pageStart;
    if (pageStart == end) return 0;
    page = line.substr(chars[pageStart].pos, chars[end - 1].pos + 1 - chars[pageStart].pos);
    std::size_t first = 0;
    while (first < pageStart && IsSingle(line, chars[first], ' '))
        ++first;
    std::size_t last = pageStart;
    while (last > first && IsSingle(line, chars[last - 1], ' '))
        --last;
    if (first == last) return 1;
    // The last heading character may be two bytes wide, so its own length is added, where the page
    // number could use 1.
    heading = line.substr(chars[first].pos, chars[last - 1].pos + chars[last - 1].length - chars[first].pos);
    return 2;
}

} // namespace daisy
