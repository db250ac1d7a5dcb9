// The Japanese line: a table of rules tried in order at each position (the first that applies
// wins), then the kana table.
#include "BackTranslation.h"
#include "BrailleCells.h"
#include "EnglishPassages.h"
#include "FirstCellIndex.h"
#include "KanaLookup.h"

#include <algorithm>
#include <array>
#include <limits>

namespace daisy {
namespace {

// Full-width brackets in Shift-JIS, and the half-width corner brackets and comma.
constexpr std::string_view kTortoiseOpen = "\x81\x6B"; // 〔
constexpr std::string_view kTortoiseClose = "\x81\x6C"; // 〕
constexpr std::string_view kAngleOpen = "\x81\x71"; // 〈
constexpr std::string_view kAngleClose = "\x81\x72"; // 〉
constexpr std::string_view kDoubleAngleOpen = "\x81\x73"; // 《
constexpr std::string_view kDoubleAngleClose = "\x81\x74"; // 》
constexpr std::string_view kWhiteCornerOpen = "\x81\x77"; // 『
constexpr std::string_view kWhiteCornerClose = "\x81\x78"; // 』
constexpr std::string_view kLenticularOpen = "\x81\x79"; // 【
constexpr std::string_view kLenticularClose = "\x81\x7A"; // 】
constexpr std::string_view kCornerOpen = "\xA2"; // ｢
constexpr std::string_view kCornerClose = "\xA3"; // ｣
constexpr std::string_view kIdeographicComma = "\xA4"; // ､

struct KanaCursor {
    std::string_view line; // upper-cased
    TextSink& out;
    TranslationState& state;
    bool inCode; // a kana run of a code passage
    std::size_t n = 0;

    char Next(std::size_t ahead = 1) const { return CellAt(line, n + ahead); }
    bool Follows(std::string_view cells) const { return CellsAt(line, n, cells); }
};

struct KanaRule;
// Applies the rule where its cells stand and moves the cursor on; false when a further
// condition of the rule does not hold.
using KanaHandler = bool (*)(KanaCursor&, const KanaRule&);

struct KanaRule {
    std::string_view cells; // at the position; its first cell indexes the rule
    std::string_view written; // for the fixed rules
    std::size_t consumed; // for the fixed rules
    KanaHandler handler;
};

bool Fixed(KanaCursor& c, const KanaRule& rule)
{
    c.out.PutUnit(rule.written);
    c.n += rule.consumed;
    return true;
}

bool ToggleParenthesis(KanaCursor& c, const KanaRule&)
{
    c.out.Put(c.state.parenOpen ? ')' : '(');
    c.state.parenOpen = !c.state.parenOpen;
    ++c.n;
    return true;
}

bool QuestionMark(KanaCursor& c, const KanaRule&)
{
    const char next = c.Next();
    if (!IsBlankOrControl(next) && next != '-' && next != '7') return false;
    c.out.Put('?');
    ++c.n;
    return true;
}

bool CloseCorner(KanaCursor& c, const KanaRule&)
{
    if (!c.state.bracketOpen) return false;
    c.out.PutUnit(kCornerClose);
    c.state.bracketOpen = 0;
    ++c.n;
    return true;
}

// Inside a word, or a line that starts with a lone cell 36.
bool Hyphen(KanaCursor& c, const KanaRule&)
{
    const bool inside = c.n > 0 ? c.line[c.n - 1] != ' ' : IsBlankOrControl(c.Next());
    if (!inside) return false;
    c.out.Put('-');
    ++c.n;
    return true;
}

bool OpenCorner(KanaCursor& c, const KanaRule&)
{
    c.out.PutUnit(kCornerOpen);
    c.state.bracketOpen = 1;
    ++c.n;
    return true;
}

bool IdeographicComma(KanaCursor& c, const KanaRule&)
{
    const char next = c.Next();
    if (next != '\0' && next != '\n' && next != ' ') return false;
    c.out.PutUnit(kIdeographicComma);
    ++c.n;
    return true;
}

bool IsForeignLetter(char c)
{
    return IsUpperLetter(c) || c == '#' || c == ',' || c == '-' || c == '/';
}

// Cell 56 before letters: the run is read letter by letter.
bool ForeignLetters(KanaCursor& c, const KanaRule&)
{
    std::size_t end = c.n + 1;
    while (IsForeignLetter(CellAt(c.line, end)))
        ++end;
    if (end == c.n + 1) return false;
    TranslateEnglishGrade1(c.line.substr(c.n + 1, end - c.n - 1), c.out);
    c.n = end;
    return true;
}

struct PassageEnd {
    std::size_t stop; // the closing cell, or the line feed or line end that ended the scan
    bool closed;
};

// Cell 236 opens a quote inside the passage unless the signs pass reads it as a question mark.
bool OpensQuote(char next)
{
    return next != ' ' && next != '\n' && next != '0' && next != '\0';
}

// The closing cell 356 of a foreign passage: one after a cell other than a blank or the capital
// sign, with no quote open.
PassageEnd ScanPassage(std::string_view line, std::size_t start, std::int16_t& depth)
{
    std::size_t i = start;
    for (; i < line.size() && line[i] != '\n'; ++i) {
        if (line[i] == '8' && OpensQuote(CellAt(line, i + 1))) {
            if (depth < std::numeric_limits<std::int16_t>::max()) ++depth;
        } else if (line[i] == '0' && i > 0 && line[i - 1] != ' ' && line[i - 1] != ',') {
            if (depth <= 0) {
                depth = 0;
                return { i, true };
            }
            --depth;
        }
    }
    return { i, false };
}

// The foreign passage from start to its closing cell, or to the end of the line, where it
// stays open for the next line.
void ForeignText(KanaCursor& c, std::size_t start)
{
    const PassageEnd end = ScanPassage(c.line, start, c.state.quoteDepth);
    const std::string_view text = c.line.substr(start, end.stop - start);
    if (c.inCode)
        TranslateEnglishGrade1(text, c.out);
    else
        TranslateEnglishGrade2(text, c.out);
    c.n = end.stop;
    if (end.closed) {
        c.state.foreignOpen = 0;
        ++c.n;
    }
}

bool ForeignPassage(KanaCursor& c, const KanaRule&)
{
    c.state.foreignOpen = 1;
    ForeignText(c, c.n + 1);
    return true;
}

// Cells 6, 236 up to and including the next cells 6, 356, or to the line end.
bool OpenCodePassage(KanaCursor& c, const KanaRule&)
{
    const std::size_t close = c.line.find(",0", c.n + 2);
    const std::size_t end = close == std::string_view::npos ? c.line.size() : close + 2;
    if (c.inCode) {
        const std::size_t inner = std::min(close, c.line.size());
        TranslateEnglishGrade1(c.line.substr(c.n + 2, inner - (c.n + 2)), c.out);
    } else {
        int open = c.state.foreignOpen;
        TranslateCodePassage(c.line.substr(c.n, end - c.n), c.out, open);
        c.state.foreignOpen = open;
    }
    c.n = end;
    return true;
}

// One cell of a number run: the character it gives and the cells it takes (0: the run ends).
std::size_t KanaNumberCell(std::string_view line, std::size_t at, char& written)
{
    const char cell = CellAt(line, at);
    auto digitAt = [&line](std::size_t pos) { return IsDigitLetter(CellAt(line, pos)); };
    if (digitAt(at)) {
        written = DigitOfLetter(cell);
        return 1;
    }
    if (cell == '1' && digitAt(at + 1)) {
        written = '.';
        return 1;
    }
    if (cell == '\'' && digitAt(at + 1) && digitAt(at + 2) && digitAt(at + 3)) {
        written = ',';
        return 1;
    }
    if ((cell == '-' || cell == '/') && CellAt(line, at + 1) == '#') {
        written = cell;
        return 2;
    }
    return 0;
}

// The number sign: an apostrophe first when one follows, then the run without the sign. A
// sign without a run stays, with the decimal digits after it.
bool KanaNumber(KanaCursor& c, const KanaRule&)
{
    const bool apostrophe = c.Next() == '\'';
    std::size_t at = c.n + (apostrophe ? 2 : 1);
    char written = 0;
    if (KanaNumberCell(c.line, at, written) == 0) {
        c.out.Put('#');
        c.n += 1 + CopyCells(c.line, c.n + 1, IsDecimalDigit, c.out);
        return true;
    }
    if (apostrophe) c.out.Put('\'');
    for (std::size_t cells; (cells = KanaNumberCell(c.line, at, written)) > 0; at += cells)
        c.out.Put(written);
    c.n = at;
    return true;
}

bool Dots(KanaCursor& c, const KanaRule&)
{
    for (; CellAt(c.line, c.n) == '1'; ++c.n)
        c.out.Put('.');
    return true;
}

constexpr KanaRule kKanaRules[] = {
    { "\n", "\n", 1, Fixed },
    { "72", ")", 1, Fixed },
    { "7", "", 0, ToggleParenthesis },
    { "5", "", 0, QuestionMark },
    { "6", "!", 1, Fixed },
    { ",2", kAngleClose, 2, Fixed },
    { "-1", kLenticularClose, 2, Fixed },
    { "-2", kWhiteCornerClose, 2, Fixed },
    { "--1", kTortoiseClose, 3, Fixed },
    { "--2", kDoubleAngleClose, 3, Fixed },
    { "--", "--", 2, Fixed },
    { "-", "", 0, CloseCorner },
    { "-", "", 0, Hyphen },
    { "-", "", 0, OpenCorner },
    { "\"--", kTortoiseOpen, 3, Fixed },
    { "\"-", kLenticularOpen, 2, Fixed },
    { ";--", kDoubleAngleOpen, 3, Fixed },
    { ";-", kWhiteCornerOpen, 2, Fixed },
    { ";'", kAngleOpen, 2, Fixed },
    { ";7", "(", 2, Fixed },
    { ";* ", "*", 2, Fixed },
    { ";", "", 0, IdeographicComma },
    { ";", "", 0, ForeignLetters },
    { ";", ";", 1, Fixed },
    { "8", "", 0, ForeignPassage },
    { ",8", "", 0, OpenCodePassage },
    { "#", "", 0, KanaNumber },
    { "99 ", "*", 3, Fixed },
    { "33", "--", 2, Fixed },
    { "@3P", "%", 3, Fixed },
    { "1 ", ",", 1, Fixed },
    { "11", "", 0, Dots },
};

constexpr FirstCellIndex<std::size(kKanaRules)> kKanaRuleIndex(
    kKanaRules, [](const KanaRule& rule) { return rule.cells[0]; });

bool ApplyRule(KanaCursor& c)
{
    for (std::uint16_t entry : kKanaRuleIndex.EntriesFor(c.line[c.n])) {
        const KanaRule& rule = kKanaRules[entry];
        if (c.Follows(rule.cells) && rule.handler(c, rule)) return true;
    }
    return false;
}

// A blank, a control or a byte outside braille ASCII is a blank; any other cell is looked up
// in the kana table and gives nothing when no row matches.
void OtherCell(KanaCursor& c)
{
    const auto cell = static_cast<unsigned char>(c.line[c.n]);
    if (cell < '!' || cell > '~') {
        c.out.Put(' ');
        ++c.n;
        return;
    }
    const KanaMatch match = FindKana(c.line, c.n);
    c.out.PutUnit(match.kana);
    c.n += match.cells > 0 ? match.cells : 1;
}

void TranslateKana(std::string_view line, TextSink& out, TranslationState& state, bool inCode)
{
    line = line.substr(0, line.find('\0'));
    if (line.size() > kMaxKanaLine) {
        out.PutText(line);
        return;
    }
    const UpperCopy upper(line);
    KanaCursor c { upper.View(), out, state, inCode };
    if (!c.line.empty() && c.line[0] != '\n' && state.foreignOpen) ForeignText(c, 0);
    while (c.n < c.line.size()) {
        if (!ApplyRule(c)) OtherCell(c);
    }
}

} // namespace

void TranslateKanaLine(std::string_view line, TextSink& out, TranslationState& state)
{
    TranslateKana(line, out, state, false);
}

void TranslateKanaInCode(std::string_view run, TextSink& out, TranslationState& state)
{
    TranslateKana(run, out, state, true);
}

} // namespace daisy
