// The builders A to S: each a first-line rule, an end value and a table of small rules that
// the common algorithm tries in order on every character.
#include "LineLayout.h"
#include "LineReader.h"

#include <array>
#include <span>

namespace taclex {
namespace {

using FirstLine = void (*)(LineReader&);

struct Builder {
    std::span<const Rule> rules;
    FirstLine firstLine;
    char16_t endValue;
    bool codeWrap; // a word wrap stops at a "#?/" code only, not at any "#"
};

// A code read as it stands: `skip` of its characters passed over, then `output` (unless 0)
// written in place of the next one.
struct CodeRule {
    std::u16string_view text;
    int skip;
    char16_t output;
};

template <const CodeRule& code> bool ApplyCode(LineReader& r)
{
    if (!r.Reads(code.text)) return false;
    r.Skip(code.skip);
    if (code.output != 0) r.Output(code.output);
    return true;
}

constexpr CodeRule kUnderStar { u"_*", 2, 0 };
constexpr CodeRule kUnderStarSeven { u"_*7", 2, 0 };
constexpr CodeRule kSlashCode { u"#/", 3, 0 };
constexpr CodeRule kSlashBlank { u"#/", 2, u' ' }; // the three characters of "#/x" one blank
constexpr CodeRule kNumberOneBlank { u"#1 ", 1, u' ' };
constexpr CodeRule kNumberOneShort { u"#1", 1, u' ' };
constexpr CodeRule kNumberOneSemicolon { u"#1 ", 1, u';' };
constexpr CodeRule kCommaNumberOne { u",#1", 2, u' ' };
constexpr CodeRule kHashBlank { u"# ", 0, u' ' };
constexpr CodeRule kDoubleHashBlank { u"##", 0, u' ' };
constexpr CodeRule kDoubleHashSkip { u"##", 1, 0 };
constexpr CodeRule kDoubleEquals { u"==", 2, 0 };
constexpr CodeRule kDoubleFive { u"55", 2, 0 };
constexpr CodeRule kThirtyBlank { u"30 ", 2, 0 };
constexpr CodeRule kCommaHash { u",#", 2, 0 };
constexpr CodeRule kHashEquals { u"#=", 2, 0 };
constexpr CodeRule kHashEight { u"#8", 1, 0 };
constexpr CodeRule kBlankFullStop { u" 4", 1, u' ' }; // the break point lies at the "4"
constexpr CodeRule kExample { u";2 8", 2, u' ' }; // the "8" is read next
constexpr CodeRule kSemicolonEight { u";8", 1, u'7' };
constexpr CodeRule kSemicolonZero { u";0", 1, u'7' };
constexpr CodeRule kUnderSevenShort { u"_7", 1, 0 };
constexpr CodeRule kUnderSevenLong { u"_7", 2, 0 };
constexpr CodeRule kUnderR { u"_R", 2, 0 };

// A code that ends the line after it, or only a line that holds a cell (afterCells).
template <const CodeRule& code, bool afterCells> bool LineEndCode(LineReader& r)
{
    if (!ApplyCode<code>(r)) return false;
    if (!afterCells || r.n > 0) r.EndLine();
    return true;
}

// Rules that several builders share.

// "#x/": a blank x leaves the "#" out, a code letter that is no digit the whole code.
bool SlashCodeUnlessDigit(LineReader& r)
{
    if (r.c != u'#' || r.C2() != u'/') return false;
    if (r.C1() == u' ') {
        r.Skip(1);
        return true;
    }
    if (IsDigitLetter(r.C1())) return false;
    r.Skip(3);
    return true;
}

// "#/" and "#x/" with x no digit letter.
bool SlashCodes(LineReader& r)
{
    if (r.c != u'#' || !(r.C1() == u'/' || (r.C2() == u'/' && !IsDigitLetter(r.C1())))) return false;
    r.Skip(3);
    return true;
}

// "_7": a blank, left out at line start.
bool UnderSevenAsBlank(LineReader& r)
{
    if (!r.Reads(u"_7")) return false;
    if (r.AtLineStart()) {
        r.Skip(2);
    } else {
        r.Skip(1);
        r.Output(u' ');
    }
    return true;
}

// Hidden blocks "#(/" .. "#/(" of builders D, E and G.

bool HiddenBlockEnd(LineReader& r)
{
    if (!r.Reads(u"#/")) return false;
    if (r.C2() == u'(') r.hidden = false;
    if (r.C3() == u';') r.Skip(1);
    r.Skip(3);
    return true;
}

bool SkipWhileHidden(LineReader& r)
{
    if (!r.hidden) return false;
    r.Skip(1);
    return true;
}

bool HiddenBlockStart(LineReader& r)
{
    const int k = r.Reads(u" #(/") ? 4 : r.Reads(u"#(/") ? 3 : 0;
    if (k == 0) return false;
    r.hidden = true;
    r.Skip(k);
    return true;
}

// First lines.

void NoIndent(LineReader&)
{
}

void IndentTwo(LineReader& r)
{
    r.Indent(2);
}

void IndentFour(LineReader& r)
{
    r.Indent(4);
}

// A headword marked with "_" is indented 2 and the "_" skipped; any other by 4.
void UnderscoreHeadword(LineReader& r)
{
    if (r.At(0) == u'_') {
        r.Indent(2);
        r.Skip(1);
    } else {
        r.Indent(4);
    }
}

// As above, but rule 1 of builder S skips the "_".
void UnderscoreHeadwordKept(LineReader& r)
{
    r.Indent(r.At(0) == u'_' ? 2 : 4);
}

void UnderscoreHeadwordFromTwo(LineReader& r)
{
    const bool underscore = r.At(0) == u'_';
    r.Indent(underscore ? 4 : 2);
    r.Skip(underscore ? 2 : 1);
}

// Builder A.

bool A_HashBeforeTwoBlanks(LineReader& r)
{
    if (r.c != u'#' || r.C1() != u' ' || r.C2() != u' ') return false;
    r.Skip(1);
    return true;
}

constexpr Rule kRulesA[] = { BlankAtLineStart, A_HashBeforeTwoBlanks, ApplyCode<kUnderStarSeven>,
    LineEndCode<kUnderR, false>, ApplyCode<kUnderSevenShort>, ApplyCode<kNumberOneBlank> };

// Builder B.

// "#2/", "#4/", "#6/": an indent, and a break point at the code so that a wrapped line starts
// again with it.
bool B_IndentCode(LineReader& r)
{
    if (r.c != u'#' || r.C2() != u'/' || (r.C1() != u'2' && r.C1() != u'4' && r.C1() != u'6')) return false;
    r.Indent(r.C1() - u'0');
    r.breakCells = r.n - 1;
    r.breakPos = r.pos;
    r.Skip(3);
    return true;
}

bool TextAt(const LineReader& r, std::u16string_view code)
{
    return r.text.substr(static_cast<std::size_t>(r.pos)).starts_with(code);
}

bool B_HiddenNote(LineReader& r)
{
    if (!r.Reads(u"#K/")) return false;
    r.Skip(3);
    while (r.pos < r.length - 2 && !TextAt(r, u"#/K"))
        r.Skip(1);
    r.Skip(3);
    return true;
}

constexpr Rule kRulesB[] = { BlankAtLineStart, ApplyCode<kUnderStar>, ApplyCode<kDoubleHashBlank>,
    LineEndCode<kSlashCode, true>, B_IndentCode, B_HiddenNote, ApplyCode<kDoubleEquals> };

// Builder C.

constexpr Rule kRulesC[] = { BlankAtLineStart, ApplyCode<kUnderStarSeven>, SlashCodeUnlessDigit,
    ApplyCode<kSlashCode>, ApplyCode<kNumberOneBlank>, ApplyCode<kHashBlank> };

// Builders D and E.

constexpr Rule kRulesD[] = { HiddenBlockEnd, SkipWhileHidden, HiddenBlockStart, BlankAtLineStart,
    ApplyCode<kUnderStarSeven>, LineEndCode<kUnderR, false>, ApplyCode<kUnderSevenLong>, SlashCodeUnlessDigit,
    ApplyCode<kDoubleHashSkip>, ApplyCode<kNumberOneBlank>, ApplyCode<kHashBlank> };

// A foreign word "8#" ends a hidden block; the rules go on with the same character.
bool E_ForeignWordShows(LineReader& r)
{
    if (r.Reads(u" 8#") || r.Reads(u"8#")) r.hidden = false;
    return false;
}

constexpr Rule kRulesE[] = { HiddenBlockEnd, E_ForeignWordShows, SkipWhileHidden, HiddenBlockStart,
    BlankAtLineStart, ApplyCode<kUnderStarSeven>, LineEndCode<kUnderR, false>, SlashCodeUnlessDigit,
    ApplyCode<kNumberOneBlank>, ApplyCode<kHashBlank> };

// Builder F.

bool F_SlashCode(LineReader& r)
{
    if (r.c != u'#' || r.C2() != u'/') return false;
    if (r.C1() == u' ') {
        r.Skip(1);
        return true;
    }
    if (IsDigitLetter(r.C1()) && r.C1() != u'D') return false;
    r.Skip(3);
    return true;
}

constexpr Rule kRulesF[] = { ApplyCode<kSlashCode>, BlankAtLineStart, ApplyCode<kUnderStarSeven>, F_SlashCode,
    ApplyCode<kNumberOneBlank>, ApplyCode<kHashBlank> };

// Builder G.

bool G_HiddenBlockEnd(LineReader& r)
{
    if (!r.Reads(u"#/")) return false;
    if (r.C2() == u'(') r.hidden = false;
    r.Skip(3);
    return true;
}

bool G_BlankBeforeHiddenBlock(LineReader& r)
{
    if (r.c != u' ' || r.C1() != u'#' || r.C2() != u'(') return false;
    r.Skip(1);
    return true;
}

bool G_Underscore(LineReader& r)
{
    if (r.c != u'_' || !(r.C1() == u'*' || r.C1() == u'7' || r.C2() == u'8')) return false;
    r.Skip(2);
    return true;
}

// Sense "#7/", "#4/" and "#-/" codes start a line of their own; "#(/" opens a hidden block.
bool G_SlashCode(LineReader& r)
{
    if (r.c != u'#' || r.C2() != u'/' || IsDigitLetter(r.C1())) return false;
    const char16_t x = r.C1();
    if (x == u' ') {
        r.Skip(1);
    } else if ((x == u'7' || x == u'4' || x == u'-') && r.MayEndAtCode()) {
        r.EndLine();
    } else {
        if (x == u'(') r.hidden = true;
        if (x == u'7' || x == u'4') r.Indent(2);
        r.Skip(3);
    }
    return true;
}

constexpr Rule kRulesG[]
    = { G_HiddenBlockEnd, SkipWhileHidden, G_BlankBeforeHiddenBlock, BlankAtLineStart, G_Underscore,
          G_SlashCode, ApplyCode<kDoubleFive>, ApplyCode<kCommaNumberOne>, ApplyCode<kNumberOneSemicolon>,
          ApplyCode<kSemicolonEight>, ApplyCode<kSemicolonZero>, ApplyCode<kHashBlank> };

// Builder H.

bool H_Hash(LineReader& r)
{
    if (r.c != u'#') return false;
    switch (r.C1()) {
    case u'-':
        r.Skip(1);
        return true;
    case u'7':
        r.Skip(2);
        return true;
    case u' ':
        r.Output(u' ');
        return true;
    default:
        return false;
    }
}

constexpr Rule kRulesH[] = { BlankAtLineStart, ApplyCode<kUnderStarSeven>, H_Hash };

// Builders I and K.

constexpr Rule kRulesI[] = { BlankAtLineStart, ApplyCode<kUnderStar>, SlashCodes, ApplyCode<kHashBlank> };

constexpr Rule kRulesK[] = { BlankAtLineStart, ApplyCode<kUnderStar>, SlashCodes, ApplyCode<kNumberOneBlank>,
    ApplyCode<kHashBlank> };

// Builder J.

bool J_SenseCode(LineReader& r)
{
    if (!r.Reads(u"#[/")) return false;
    if (r.MayEndAtCode()) {
        r.EndLine();
    } else {
        r.Indent(2);
        r.Skip(3);
    }
    return true;
}

bool J_Code(LineReader& r)
{
    if (r.c != u'#' || r.C2() != u'/') return false;
    r.Skip(3);
    return true;
}

bool J_HashBlankEndsLine(LineReader& r)
{
    if (!r.Reads(u"# ")) return false;
    r.Skip(1);
    r.EndLine();
    return true;
}

constexpr Rule kRulesJ[] = { BlankAtLineStart, J_SenseCode, ApplyCode<kUnderStar>, ApplyCode<kSlashBlank>,
    J_Code, ApplyCode<kNumberOneBlank>, J_HashBlankEndsLine };

// Builder L.

constexpr Rule kRulesL[]
    = { BlankAtLineStart, ApplyCode<kUnderStarSeven>, LineEndCode<kUnderR, false>, ApplyCode<kThirtyBlank> };

// Builder M.

constexpr Rule kRulesM[] = { BlankAtLineStart, ApplyCode<kUnderStar>, LineEndCode<kUnderR, true> };

// Builders N and O.

bool N_BlankOrHashBlank(LineReader& r)
{
    return BlankAtLineStart(r) || SkipCode(r, u"# ", 1);
}

// "#Q/".."#/Q" and "#*/".."#/*" are not shown: the reading goes to the closing code, which a
// later rule skips. A block that is not closed hides the rest.
bool N_HiddenBlocks(LineReader& r)
{
    static constexpr std::u16string_view kBlocks[][2] = { { u"#Q/", u"#/Q" }, { u"#*/", u"#/*" } };
    for (const auto& block : kBlocks) {
        if (!r.Reads(block[0])) continue;
        r.Skip(1);
        while (r.pos < r.length && !TextAt(r, block[1]))
            r.Skip(1);
        if (r.pos >= r.length) return true;
        r.c = r.At(r.pos);
    }
    return false;
}

bool N_NotHash(LineReader& r)
{
    if (r.c == u'#') return false;
    r.Output(r.c);
    return true;
}

bool N_Hash(LineReader& r)
{
    if (ApplyCode<kNumberOneBlank>(r) || SlashCodes(r)) return true;
    r.Output(u'#');
    return true;
}

constexpr Rule kRulesN[]
    = { N_BlankOrHashBlank, ApplyCode<kUnderStar>, N_HiddenBlocks, ApplyCode<kCommaHash>, N_NotHash, N_Hash };

bool O_Hash(LineReader& r)
{
    if (r.c != u'#') return false;
    if (r.C1() == u'1' && r.C2() == u' ') {
        r.Skip(1);
        r.Output(u' ');
        return true;
    }
    const char16_t x = r.C1();
    if ((r.C2() == u'/' && !IsDigitLetter(x) && x != u'_') || x == u'/') {
        r.Skip(3);
        return true;
    }
    return false;
}

constexpr Rule kRulesO[] = { N_BlankOrHashBlank, ApplyCode<kUnderStar>, O_Hash };

// Builder P.

bool P_HashBlankCountsAsBlank(LineReader& r)
{
    if (r.Reads(u"# ")) r.c = u' ';
    return false;
}

bool P_Hash(LineReader& r)
{
    if (r.c != u'#' || IsDigitLetter(r.C1())) return false;
    r.Skip(1);
    return true;
}

constexpr Rule kRulesP[] = { BlankAtLineStart, P_HashBlankCountsAsBlank, ApplyCode<kUnderStar>, P_Hash };

// Builder Q: mode 1 after "#O/" or "#</" hides an arrow and what follows, mode 2 hides
// everything, up to the next "#/".

bool Q_CodeEnd(LineReader& r)
{
    if (!r.Reads(u"#/")) return false;
    r.mode = 0;
    r.code = u' ';
    r.Skip(3);
    return true;
}

bool Q_Hidden(LineReader& r)
{
    if (r.mode != 2) return false;
    r.Skip(1);
    return true;
}

bool Q_ArrowHides(LineReader& r)
{
    if (r.mode != 1 || !r.Reads(u"33O")) return false;
    r.mode = 2;
    return true;
}

bool Q_Underscore(LineReader& r)
{
    if (r.c != u'_' || (r.C1() != u'*' && r.C1() != u'7')) return false;
    r.Skip(2);
    return true;
}

bool Q_SlashCode(LineReader& r)
{
    if (r.c != u'#' || r.C2() != u'/' || IsDigitLetter(r.C1())) return false;
    const char16_t x = r.C1();
    if (x == u'Q' || x == u'O' || x == u'<') {
        r.mode = x == u'Q' ? 2 : 1;
    } else if (x == u'7') {
        if (r.MayEndAtCode()) {
            r.EndLine();
            return true;
        }
        r.Indent(2);
        r.code = x;
    } else if ((x == u'5' || x == u'(') && r.MayEndAtCode()) {
        if (r.code == u' ') {
            r.EndLine();
            return true;
        }
        r.Indent(1);
        r.code = x;
    } else {
        r.code = x;
    }
    r.Skip(3);
    return true;
}

bool Q_Underscore8(LineReader& r)
{
    if (r.c != u'_') return false;
    if (r.C1() == u'8') {
        r.Skip(2);
        return true;
    }
    if ((r.C1() == u'"' && r.C2() == u'X') || (r.C1() == u'>' && r.C2() == u'3')) {
        r.Skip(1);
        return true;
    }
    if (r.C1() == u'P' && r.C2() == u'4') r.c = u';';
    return false;
}

bool Q_FirstHashBlank(LineReader& r)
{
    if (!r.Reads(u"# ") || !r.FirstHash()) return false;
    r.Skip(1);
    r.Output(u' ');
    return true;
}

constexpr Rule kRulesQ[] = { Q_CodeEnd, Q_Hidden, Q_ArrowHides, BlankAtLineStart, Q_Underscore, Q_SlashCode,
    ApplyCode<kCommaHash>, ApplyCode<kDoubleHashSkip>, Q_Underscore8, Q_FirstHashBlank,
    ApplyCode<kSemicolonEight>, ApplyCode<kSemicolonZero>, ApplyCode<kNumberOneShort> };

// Builder R.

bool R_SkipTwo(LineReader& r)
{
    const bool underscore = r.c == u'_' && ((r.C1() == u'*' && r.C2() == u'7') || r.C2() == u'8');
    if (!underscore && !r.Reads(u",#")) return false;
    r.Skip(2);
    return true;
}

bool R_Hash(LineReader& r)
{
    if (r.c != u'#') return false;
    switch (r.C1()) {
    case u' ':
        if (!r.FirstHash()) return false;
        r.Skip(1);
        return true;
    case u'#':
    case u'8':
        r.Skip(1);
        return true;
    case u'=':
        r.Skip(2);
        return true;
    case u';':
        r.c = u' ';
        return false;
    default:
        return false;
    }
}

constexpr Rule kRulesR[] = { BlankAtLineStart, R_SkipTwo, R_Hash, BlankAtLineStart, UnderSevenAsBlank };

// Builder S.

bool S_HeadwordMark(LineReader& r)
{
    if (r.c != u'_' || r.pos != 0) return false;
    r.Skip(1);
    return true;
}

bool S_LineStartCodes(LineReader& r)
{
    if (!r.AtLineStart()) return false;
    return SkipCode(r, u" 4", 2) || SkipCode(r, u";2 ", 3);
}

bool S_Underscore(LineReader& r)
{
    if (r.c != u'_' || (r.C1() != u'*' && r.C2() != u'8')) return false;
    r.Skip(2);
    return true;
}

bool S_Hash(LineReader& r)
{
    if (r.c != u'#' || !(r.C1() == u' ' || r.C1() == u'#' || r.Reads(u"#1 "))) return false;
    r.Skip(1);
    return true;
}

// A full stop "4" after a blank is dropped; the break point lies at it.

constexpr Rule kRulesS[]
    = { S_HeadwordMark, S_LineStartCodes, BlankAtLineStart, S_Underscore, S_Hash, ApplyCode<kBlankFullStop>,
          ApplyCode<kHashEquals>, ApplyCode<kHashEight>, UnderSevenAsBlank, ApplyCode<kExample> };

constexpr char16_t kNul = 0;

const Builder& BuilderFor(Layout layout)
{
    static const std::array<Builder, 19> builders = { {
        { kRulesA, IndentTwo, kNul, false },
        { kRulesB, NoIndent, kNul, false },
        { kRulesC, IndentTwo, kNul, false },
        { kRulesD, IndentFour, kNul, false },
        { kRulesE, IndentTwo, kNul, false },
        { kRulesF, IndentFour, kNul, false },
        { kRulesG, UnderscoreHeadword, kNul, false },
        { kRulesH, UnderscoreHeadword, kNul, false },
        { kRulesI, UnderscoreHeadword, u' ', false },
        { kRulesJ, IndentFour, u' ', false },
        { kRulesK, IndentTwo, u' ', false },
        { kRulesL, UnderscoreHeadwordFromTwo, kNul, false },
        { kRulesM, IndentTwo, kNul, false },
        { kRulesN, IndentTwo, kNul, true },
        { kRulesO, IndentTwo, kNul, true },
        { kRulesP, IndentTwo, kNul, false },
        { kRulesQ, UnderscoreHeadword, kNul, false },
        { kRulesR, IndentFour, u' ', false },
        { kRulesS, UnderscoreHeadwordKept, u' ', false },
    } };
    return builders[static_cast<std::size_t>(layout)];
}

BuiltLine BuildCommon(
    const Builder& builder, std::u16string_view text, int width, int lineStart, LineContext& context)
{
    LineReader r(text, width, lineStart, builder.endValue, context);
    if (lineStart == 0) builder.firstLine(r);
    ReadLine(r, builder.rules);
    // The next line may start at a blank or at a code ("#", or for N and O "#x/" only).
    return FinishLine(r, [&builder](const LineReader& reader) {
        const char16_t ch = reader.At(reader.pos);
        if (ch == u' ') return true;
        return ch == u'#' && (!builder.codeWrap || reader.At(reader.pos + 2) == u'/');
    });
}

BuiltLine BuildRaw(std::u16string_view text, int width, int lineStart)
{
    const int length = static_cast<int>(text.size());
    if (lineStart >= length) return { std::u16string(), lineStart };
    const int end = std::min(length, lineStart + std::max(width, kMinLayoutWidth));
    return { std::u16string(text.substr(lineStart, end - lineStart)), end };
}

} // namespace

Layout LayoutFor(int dicNo, int displayMode)
{
    using enum Layout;
    // By dictionary number 0 to 34; A for the numbers without a builder of their own.
    static constexpr Layout kByKind[] = { A, B, R, Q, O, G, Q, G, B, I, H, K, N, A, J, A, S, G, S, E, S, R, D,
        M, F, S, C, L, A, A, A, A, Kind32, P, P };
    if (displayMode == 1) return Raw;
    return dicNo >= 0 && dicNo < static_cast<int>(std::size(kByKind)) ? kByKind[dicNo] : A;
}

bool UsesFirstHash(Layout layout)
{
    return layout == Layout::Q || layout == Layout::R;
}

bool UsesSpan(Layout layout)
{
    return layout == Layout::Kind32;
}

BuiltLine BuildLine(Layout layout, std::u16string_view text, int width, int lineStart, LineContext& context)
{
    if (lineStart < 0) lineStart = 0;
    if (layout == Layout::Raw) return BuildRaw(text, width, lineStart);
    if (layout == Layout::Kind32) return LayoutLineKind32(text, width, lineStart, context);
    return BuildCommon(BuilderFor(layout), text, width, lineStart, context);
}

} // namespace taclex
