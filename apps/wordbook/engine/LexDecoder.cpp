// The text decoder: book text (JIS X 0208 words with 0x1Fxx control codes, or single bytes in
// English books) to Shift-JIS text with line breaks, indentation, link and figure markers and
// the end-of-item line; markup mode, colours, the hexadecimal dump and the raw copy.
#include "LexEngineState.h"
#include "LexTables.h"
#include "LexTexts.h"

#include <algorithm>
#include <array>
#include <cstdarg>

namespace lex {

namespace {

constexpr std::size_t kMaxToken = 511;
constexpr int kMaxVisited = 512;

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Appends whole characters of piece while the token stays within 511 bytes.
void AppendCut(std::string& token, std::string_view piece)
{
    if (token.size() + piece.size() <= kMaxToken) {
        token += piece;
        return;
    }
    for (std::size_t i = 0; i < piece.size();) {
        const std::size_t n
            = IsLeadByte(static_cast<unsigned char>(piece[i])) && i + 1 < piece.size() ? 2 : 1;
        if (token.size() + n > kMaxToken) return;
        token.append(piece.substr(i, n));
        i += n;
    }
}

void AppendF(std::string& token, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& token, const char* format, ...)
{
    char piece[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (n > 0) AppendCut(token, std::string_view(piece, std::min<std::size_t>(n, sizeof piece - 1)));
}

long Bcd(int word)
{
    long value = 0;
    for (int shift = 12; shift >= 0; shift -= 4)
        value = value * 10 + ((word >> shift) & 0xF);
    return value;
}

// D(a, b): the 8-digit BCD number of two words.
long Bcd8(int high, int low)
{
    return Bcd(high) * 10000 + Bcd(low);
}

bool IsLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

// One call of cddecode: its line budget, column and indentation, and the token being built.
class TextDecoder {
public:
    TextDecoder(Engine& engine, int n)
        : e_(engine)
        , n_(n)
    {
        token_.reserve(kMaxToken + 1);
    }
    void Run();

private:
    enum class Step { Continue, Output, End };
    using Handler = Step (TextDecoder::*)(int code);

    bool Markup() const { return e_.flags & kMarkup; }
    bool Hidden() const { return e_.flags & kHideLinks; }
    bool English() const { return e_.flags & kEnglish; }
    bool Encyclopedia() const { return e_.flags & kEncyclopedia; }
    void StepBack(int bytes) { e_.Skip(-bytes); }
    // Markup sets the token; plain leaves it: the step is an output only in markup mode.
    Step MarkupOnly(const char* text)
    {
        if (!Markup()) return Step::Continue;
        token_ = text;
        return Step::Output;
    }

    Step ReadEnglish(int& code);
    Step Handle(int code);
    void OutputStep();
    Step EndItem(Position position);

    Step EndOfData(int code);
    Step BeginText(int code);
    Step EndText(int code);
    Step Attribute(int code);
    Step Indent(int code);
    Step LineFeed(int code);
    Step KeywordStart(int code);
    Step KeywordEnd(int code);
    Step FigureData(int code);
    Step NextFigure(int code);
    Step Reference(int code);
    Step OpenMarker(int code);
    Step Figure44(int code);
    Step Figure45(int code);
    Step Sound(int code);
    Step Picture49(int code);
    Step Figure4B(int code);
    Step Marker4D(int code);
    Step Address(int code);
    Step EmptyMarker(int code);
    Step CloseBrace(int code);
    Step CloseAngle(int code);
    Step Attr(int code);
    Step MarkupClose(int code);
    Step Font(int code);
    Step FontIndex(int code);

    static const std::array<Handler, 256>& Handlers();

    Engine& e_;
    int n_;
    int column_ = 0;
    int indent_ = 0;
    int firstIndent_ = -1;
    unsigned codeFailures_ = 0;
    std::string token_;
};

const std::array<TextDecoder::Handler, 256>& TextDecoder::Handlers()
{
    static const std::array<Handler, 256> table = [] {
        std::array<Handler, 256> t {};
        t[0x02] = &TextDecoder::BeginText;
        t[0x03] = &TextDecoder::EndText;
        for (int c : { 0x04, 0x05, 0x06, 0x07, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13 })
            t[c] = &TextDecoder::Attribute;
        t[0x09] = &TextDecoder::Indent;
        t[0x0A] = &TextDecoder::LineFeed;
        t[0x41] = &TextDecoder::KeywordStart;
        t[0x61] = &TextDecoder::KeywordEnd;
        t[0x31] = &TextDecoder::FigureData;
        t[0x32] = &TextDecoder::NextFigure;
        t[0x42] = &TextDecoder::Reference;
        for (int c : { 0x43, 0x4A, 0x4E, 0x4F })
            t[c] = &TextDecoder::OpenMarker;
        t[0x44] = &TextDecoder::Figure44;
        t[0x45] = &TextDecoder::Figure45;
        t[0x48] = &TextDecoder::Sound;
        t[0x49] = &TextDecoder::Picture49;
        t[0x4B] = t[0x4C] = &TextDecoder::Figure4B;
        t[0x4D] = &TextDecoder::Marker4D;
        for (int c : { 0x51, 0x52, 0x62, 0x63, 0x64, 0x69, 0x6A, 0x6B, 0x6C, 0x6E, 0x6F })
            t[c] = &TextDecoder::Address;
        for (int c : { 0x55, 0x57, 0x58 })
            t[c] = &TextDecoder::EmptyMarker;
        t[0x65] = &TextDecoder::CloseBrace;
        t[0x68] = t[0x6D] = &TextDecoder::CloseAngle;
        t[0xE0] = &TextDecoder::Attr;
        for (int c : { 0xE1, 0xE3, 0xE5 })
            t[c] = &TextDecoder::MarkupClose;
        t[0xE2] = &TextDecoder::Font;
        t[0xE4] = &TextDecoder::FontIndex;
        return t;
    }();
    return table;
}

void TextDecoder::Run()
{
    for (;;) {
        token_.clear();
        codeFailures_ = e_.readFailures;
        int code;
        Step step;
        if (English()) {
            step = ReadEnglish(code);
            if (step == Step::Continue) step = Handle(code);
        } else {
            code = e_.cdgetw();
            step = Handle(code);
        }
        if (step == Step::End) return;
        if (step == Step::Output) OutputStep();
    }
}

// Reads one English step: a word token, a gaiji byte, or a two-byte code left in `code`.
TextDecoder::Step TextDecoder::ReadEnglish(int& code)
{
    const int b = e_.cdgetc();
    if (b >= 0x20 && b <= 0x7E) {
        token_ += static_cast<char>(b);
        if (IsLetter(b)) {
            int c;
            for (;;) {
                const unsigned failures = e_.readFailures;
                c = e_.cdgetc();
                if (e_.readFailures != failures) return Step::Output; // the end of the data
                if (!IsLetter(c) || token_.size() >= kMaxToken) break;
                token_ += static_cast<char>(c);
            }
            if (c >= 0x20 && c <= 0x7E && token_.size() < kMaxToken)
                token_ += static_cast<char>(c);
            else
                StepBack(1);
        }
        return Step::Output;
    }
    if (b == 0x0F || (b >= 0x01 && b <= 0x1D) || b >= 0x7F) {
        const int gaiji = b == 0x0F ? 0x0F00 | e_.cdgetc() : b;
        if (const char* text = e_.cdgaiji_find(static_cast<std::uint16_t>(gaiji)))
            AppendCut(token_, text);
        else
            AppendF(token_, "[%X]", gaiji);
        return Step::Output;
    }
    code = b << 8 | e_.cdgetc();
    return Step::Continue;
}

TextDecoder::Step TextDecoder::Handle(int code)
{
    if (code == 0) return EndOfData(code);
    if ((code >> 8) == 0x1F)
        if (const Handler handler = Handlers()[code & 0xFF]) return (this->*handler)(code);
    e_.cdputchar(static_cast<std::uint16_t>(code), token_);
    if (token_.size() > kMaxToken) token_.resize(kMaxToken);
    return Step::Output;
}

void TextDecoder::OutputStep()
{
    const int size = static_cast<int>(token_.size());
    if (e_.width > 0 && column_ + size >= e_.width) {
        e_.Out("\n");
        column_ = 0;
    }
    if (column_ < indent_) {
        if (e_.flags & kColour) e_.cdcolor(0);
        e_.Out(std::string(static_cast<std::size_t>(indent_ - column_), ' '));
        column_ = indent_;
    }
    if (e_.flags & kColour) e_.cdcolor(e_.attributeState);
    e_.Out(token_);
    column_ += size;
}

TextDecoder::Step TextDecoder::EndItem(Position position)
{
    if (e_.flags & kColour) e_.cdcolor(0);
    e_.OutF(Sj(Tx::NextItem), static_cast<long>(position));
    return Step::End;
}

TextDecoder::Step TextDecoder::EndOfData(int)
{
    e_.Out("<<End of data>>\n");
    // Past the end of the data the decode ends whatever the flags.
    if (!(e_.flags & kNoStop) || e_.readFailures != codeFailures_) return EndItem(e_.cdtell() - 2);
    return Step::Continue;
}

TextDecoder::Step TextDecoder::BeginText(int)
{
    return MarkupOnly("\\begin{cdrom}\n");
}

TextDecoder::Step TextDecoder::EndText(int)
{
    if (Markup()) e_.Out("\n\\end{cdrom}\n");
    if (!(e_.flags & kNoStop) || e_.readFailures != codeFailures_) return EndItem(e_.cdtell());
    return Step::Continue;
}

TextDecoder::Step TextDecoder::Attribute(int code)
{
    struct Row {
        int on;
        unsigned bit;
        const char* open;
    };
    static constexpr Row kRows[] = { { 0x1F04, 0x1, "\\small{" }, { 0x1F06, 0x4, "\\subscript{" },
        { 0x1F0E, 0x2, "\\superscript{" }, { 0x1F10, 0x10, "\\it{" }, { 0x1F12, 0x8, "\\bf{" } };
    for (const Row& row : kRows) {
        if (code == row.on) {
            e_.attributeState |= row.bit;
            return MarkupOnly(row.open);
        }
        if (code == row.on + 1) {
            e_.attributeState &= ~row.bit;
            return MarkupOnly("}");
        }
    }
    return Step::Continue;
}

TextDecoder::Step TextDecoder::Indent(int)
{
    const int w = e_.cdgetw();
    const int a = w + (English() ? 1 : 0);
    if (e_.flags & kNoStop) {
        indent_ = a - 1;
    } else {
        if (e_.flags & kLeftEdgeBreak) {
            if (firstIndent_ == -1)
                firstIndent_ = a - 1;
            else if (a - 1 <= firstIndent_)
                return EndItem(e_.cdtell() - 4);
        }
        const int next = e_.cdgetw();
        if (next != 0x213D && indent_ > 0 && a == 1 && !(e_.flags & (kSuppressItemBreak | kSynonym)))
            return EndItem(e_.cdtell() - 6);
        indent_ = a - 1;
        StepBack(2);
    }
    if (!Markup()) return Step::Continue;
    AppendF(token_, "\\leftmargin{%d}", w);
    return Step::Output;
}

TextDecoder::Step TextDecoder::LineFeed(int)
{
    if (n_ > 0 && (e_.flags & kCondition)) {
        if (e_.flags & kColour) e_.cdcolor(0);
        return Step::End;
    }
    e_.Out(Markup() ? "\\\\\n" : "\n");
    column_ = 0;
    --n_;
    if (n_ == 0 || n_ < -512) return EndItem(e_.cdtell());
    if (e_.flags & kCondition) n_ = 0;
    if (e_.flags & kSuppressItemBreak) {
        const unsigned failures = e_.readFailures;
        if (e_.cdgetw() == 0x1F0A) return EndItem(e_.cdtell());
        if (e_.readFailures == failures) StepBack(2);
    }
    return Step::Continue;
}

TextDecoder::Step TextDecoder::KeywordStart(int)
{
    const int w = e_.cdgetw();
    if (n_ < 0
        && ((e_.flags & kKeywordBreak) || ((e_.flags & kSynonym) && e_.keyKind == 0xA0 && w == 0x01A0)))
        return EndItem(e_.cdtell() - 4);
    if (!Markup()) return Step::Continue;
    AppendF(token_, "\\setfont[%X]{", w);
    return Step::Output;
}

TextDecoder::Step TextDecoder::KeywordEnd(int)
{
    return MarkupOnly("}");
}

TextDecoder::Step TextDecoder::FigureData(int)
{
    const int w1 = e_.cdgetw(), w2 = e_.cdgetw(), w3 = e_.cdgetw();
    if (Hidden()) {
        token_ = "<";
    } else {
        AppendF(token_, Sj(Tx::FigureData), w1);
        AppendF(token_, "X=%X,Y=%X", w2, w3);
    }
    return Step::Output;
}

TextDecoder::Step TextDecoder::NextFigure(int code)
{
    if (Markup())
        AppendF(token_, "<%X|", code);
    else
        token_ = "<";
    const int w = e_.cdgetw();
    if (w > 0x2120) {
        StepBack(2);
    } else if (Hidden()) {
        e_.cdgetw();
    } else {
        AppendF(token_, Sj(Tx::NextFigure), w);
        AppendF(token_, "Y=%X", e_.cdgetw());
    }
    return Step::Output;
}

TextDecoder::Step TextDecoder::Reference(int)
{
    token_ = "<";
    const int w = e_.cdgetw();
    if (w >= 0x2121) {
        e_.cdputchar(static_cast<std::uint16_t>(w), token_);
    } else if (Hidden()) {
        if (!English()) e_.cdgetw();
    } else if (English()) {
        token_ = Sj(Tx::ReferenceArrow);
    } else {
        AppendF(token_, Sj(Tx::Commentary), w);
        AppendF(token_, ",Y=%X", e_.cdgetw());
    }
    return Step::Output;
}

TextDecoder::Step TextDecoder::OpenMarker(int code)
{
    if (Markup())
        AppendF(token_, "<%X|", code);
    else
        token_ = "<";
    return Step::Output;
}

TextDecoder::Step TextDecoder::Figure44(int)
{
    int w[7] = {};
    const int words = Encyclopedia() ? 7 : 5;
    for (int i = 0; i < words; ++i)
        w[i] = e_.cdgetw();
    if (Hidden()) {
        token_ = "<";
        return Step::Output;
    }
    AppendF(token_, "<Figure:%X,X=%ld,", w[0], Bcd8(w[1], w[2]));
    AppendF(token_, "Y=%ld", Bcd8(w[3], w[4]));
    if (Encyclopedia()) AppendF(token_, ",Z=%ld|", Bcd8(w[5], w[6]));
    return Step::Output;
}

TextDecoder::Step TextDecoder::Figure45(int)
{
    std::string character;
    if (Encyclopedia()) e_.cdputchar(static_cast<std::uint16_t>(e_.cdgetw()), character);
    if (!Hidden()) token_ = "\\Fig{";
    AppendCut(token_, character);
    return Step::Output;
}

TextDecoder::Step TextDecoder::Sound(int)
{
    const int w1 = e_.cdgetw(), w2 = e_.cdgetw();
    const Position position = e_.cdgetaddr();
    if (Hidden()) {
        token_ = "<";
    } else {
        AppendF(token_, "<Sound %X,%X", w2, w1);
        AppendF(token_, "|%ld><", static_cast<long>(position));
    }
    return Step::Output;
}

TextDecoder::Step TextDecoder::Picture49(int)
{
    if (!Encyclopedia()) return Step::Continue;
    const int w1 = e_.cdgetw(), w2 = e_.cdgetw(), w3 = e_.cdgetw();
    token_ = "<";
    e_.cdputchar(static_cast<std::uint16_t>(w1), token_);
    if (!Hidden()) AppendF(token_, ",%dx%d|", w3, w2);
    return Step::Output;
}

TextDecoder::Step TextDecoder::Figure4B(int)
{
    int w[5];
    for (int& word : w)
        word = e_.cdgetw();
    if (Hidden()) {
        token_ = "<";
        return Step::Output;
    }
    AppendF(token_, "<Figure:%X,X=%X,", w[0], w[1]);
    AppendF(token_, "Y=%X", w[2]);
    AppendF(token_, ",Z=%X", w[3]);
    AppendF(token_, ",C=%X|", w[4]);
    return Step::Output;
}

TextDecoder::Step TextDecoder::Marker4D(int)
{
    const int count = e_.cdgetw();
    if (Hidden()) {
        token_ = "<";
    } else {
        AppendF(token_, "<1F4D:(%d) ", count);
    }
    const unsigned failures = e_.readFailures;
    for (int i = 0; i < count && e_.readFailures == failures; ++i) {
        const int w = e_.cdgetw();
        if (!Hidden()) AppendF(token_, "%x,", w);
    }
    if (!Hidden() && !token_.empty()) token_.back() = '|';
    return Step::Output;
}

TextDecoder::Step TextDecoder::Address(int code)
{
    const Position position = e_.cdgetaddr();
    if (Markup())
        AppendF(token_, "|%X|%ld>", code, static_cast<long>(position));
    else if (Hidden())
        token_ = ">";
    else
        AppendF(token_, "|%ld>", static_cast<long>(position));
    return Step::Output;
}

TextDecoder::Step TextDecoder::EmptyMarker(int code)
{
    if (Markup()) AppendF(token_, "{%X}", code);
    return Step::Output;
}

TextDecoder::Step TextDecoder::CloseBrace(int)
{
    if (!Hidden()) token_ = "}";
    return Step::Output;
}

TextDecoder::Step TextDecoder::CloseAngle(int)
{
    token_ = ">";
    return Step::Output;
}

TextDecoder::Step TextDecoder::Attr(int)
{
    if (Encyclopedia()) {
        if (Markup()) token_ = "\\attr{";
        return Step::Output;
    }
    const int w = e_.cdgetw();
    if (w >= 0x2000) StepBack(2);
    if (Markup()) {
        token_ = "\\attr{";
        if (w < 0x2000) AppendF(token_, "(%X)", w);
    }
    return Step::Output;
}

TextDecoder::Step TextDecoder::MarkupClose(int)
{
    return MarkupOnly("}");
}

TextDecoder::Step TextDecoder::Font(int)
{
    const int w = e_.cdgetw();
    if (w >= 0x2121) StepBack(2);
    if (!Markup()) return Step::Continue;
    if (w < 0x2121)
        AppendF(token_, "\\font(%d){", w);
    else
        token_ = "\\font{";
    return Step::Output;
}

TextDecoder::Step TextDecoder::FontIndex(int)
{
    const int w = e_.cdgetw();
    if (!Markup()) return Step::Continue;
    AppendF(token_, "\\font[%x]{", w);
    return Step::Output;
}

// ---- Engine ----

void Engine::cddecode(int n)
{
    if (flags & kHexDump) {
        const int words = cutLength ? cutLength : 1024;
        const unsigned failures = readFailures;
        for (int i = 0; i < words && readFailures == failures; ++i) {
            if (i % 8 == 0) {
                const long pos = static_cast<long>(cdtell());
                OutF("\n%9ld(%06lX %04lX):", pos, pos / kPageSize, pos & (kPageSize - 1));
            }
            const int w = cdgetw();
            if (readFailures == failures) OutF(" %04X", w);
        }
        return;
    }
    if (cutLength > 0) {
        CopyRaw();
        return;
    }
    const Position start = cdtell();
    if (start == 0
        || std::find(visitedPositions.begin(), visitedPositions.end(), start) != visitedPositions.end())
        return;
    if (visitedPositions.size() < kMaxVisited) visitedPositions.push_back(start);
    TextDecoder(*this, n).Run();
}

void Engine::CopyRaw()
{
    char block[512];
    const unsigned failures = readFailures;
    for (long remaining = cutLength; remaining > 0 && readFailures == failures;) {
        const int want = static_cast<int>(std::min<long>(remaining, sizeof block));
        int got = 0;
        while (got < want) {
            const int b = cdgetc();
            if (readFailures != failures) break;
            block[got++] = static_cast<char>(b);
        }
        if (OutRaw(block, static_cast<std::size_t>(got)) < static_cast<std::size_t>(got))
            Error(remaining > want ? 14 : 15);
        remaining -= want;
    }
    cutLength = -1;
}

void Engine::cdputchar(std::uint16_t code, std::string& buffer)
{
    if (code == 0) return;
    if (code < 0x2121 || code > 0x7E7E) {
        if (const char* text = cdgaiji_find(code)) {
            buffer += text;
        } else {
            char mark[8];
            std::snprintf(mark, sizeof mark, "[%04X]", code);
            buffer += mark;
        }
        return;
    }
    if ((attributeState & 0x1) && !(flags & kMarkup)) {
        if (const char ascii = AsciiOfFullWidth(code)) {
            buffer += ascii;
            return;
        }
        char half[2];
        if (!(flags & kKanaFullWidth))
            if (const int size = HalfWidthOf(code, half)) {
                buffer.append(half, static_cast<std::size_t>(size));
                return;
            }
    }
    const std::uint16_t s = cdjis2sjis(code);
    if (s >> 8) buffer += static_cast<char>(s >> 8);
    buffer += static_cast<char>(s & 0xFF);
}

void Engine::cdcolor(unsigned attributes)
{
    const unsigned a = attributes & 0x1E;
    if (a == lastColour) return;
    lastColour = a;
    std::string sequence = "\x1B[";
    static constexpr std::pair<unsigned, const char*> kParameters[]
        = { { 0x2, "2" }, { 0x4, "4" }, { 0x8, "7" }, { 0x10, "33" } };
    bool first = true;
    for (const auto& [bit, parameter] : kParameters) {
        if (!(a & bit)) continue;
        if (!first) sequence += ';';
        sequence += parameter;
        first = false;
    }
    sequence += 'm';
    Out(sequence);
}

} // namespace lex
