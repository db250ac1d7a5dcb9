/*
 * Implements a UTF-16 string class on top of std::u16string, its conversions to and from narrow
 * text, and a printf-style formatter for wide text. Positions and lengths count UTF-16 code units,
 * and failed searches give -1. Editing calls change m_s in place, while Mid, Right, the Span calls
 * and Tokenize return new strings. FormatWide copies plain text, has ReadFieldSpec parse each
 * field into a FieldSpec, then passes the next argument to AppendField, which pads text itself or
 * hands a rebuilt specification to snprintf. One argument index runs through these steps, so a "*"
 * uses up its argument before the value.
 */
#include <algorithm>
#include <cstdio>
#include <ostream>

#include "afxstr.h"
#include "codepage.h"

namespace {

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Folds ASCII and full-width Latin capitals; in both ranges the small letter lies 32 above the
// capital, as U+FF21 to U+FF41. Other letters compare exactly.
char16_t FoldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= u'Ａ' && c <= u'Ｚ') return static_cast<char16_t>(c + 32);
    return c;
}

bool InSet(char16_t c, const char16_t* set)
{
    // A null set acts as an empty one. The scan stops at the terminator, so a NUL character is
    // never a member.
    if (!set) return false;
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

} // namespace

CString::CString(const char* s)
    : m_s(s ? MbToWide(s, CP_ACP) : std::u16string())
{
}

int CString::Compare(const char16_t* s) const
{
    // Null compares as the empty string; the result is then reduced to -1, 0 or 1.
    int r = m_s.compare(s ? s : u"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char16_t* s) const
{
    if (!s) s = u"";
    std::size_t i = 0;
    for (;; ++i) {
        // Past the end of m_s a zero stands in, so a shorter string sorts before its extensions.
        // The loop cannot run beyond the terminator of s: there either the characters differ or
        // both are zero.
        char16_t a = i < m_s.size() ? FoldCase(m_s[i]) : 0;
        char16_t b = FoldCase(s[i]);
        if (a != b) return a < b ? -1 : 1;
        if (!a) return 0;
    }
}

CString CString::Mid(int first, int count) const
{
    if (first < 0) first = 0;
    // Converted to an unsigned size, -1 would ask for the whole rest of the string instead of
    // nothing.
    if (count < 0) count = 0;
    // substr throws when the position lies beyond the end, so that case returns early. A count
    // that is too large needs no check, since substr cuts it.
    if (first >= GetLength()) return CString();
    return CString(m_s.substr(first, count));
}

CString CString::Right(int count) const
{
    if (count <= 0) return CString();
    // Also keeps the subtraction below from wrapping around when count exceeds the length.
    if (count >= GetLength()) return *this;
    return CString(m_s.substr(m_s.size() - count));
}

// A null set gives an empty result here, but the whole string in SpanExcluding.
CString CString::SpanIncluding(const char16_t* set) const
{
    std::size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], set))
        ++i;
    return CString(m_s.substr(0, i));
}

CString CString::SpanExcluding(const char16_t* set) const
{
    std::size_t i = 0;
    while (i < m_s.size() && !InSet(m_s[i], set))
        ++i;
    return CString(m_s.substr(0, i));
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0 || start >= GetLength()) return -1;
    auto p = m_s.find(ch, start);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char16_t* sub, int start) const
{
    // Unlike the single-character search, start may equal the length: an empty sub is then found
    // at the very end.
    if (!sub || start < 0 || start > GetLength()) return -1;
    auto p = m_s.find(sub, start);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t ch) const
{
    auto p = m_s.rfind(ch);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char16_t* set) const
{
    for (std::size_t i = 0; i < m_s.size(); ++i)
        if (InSet(m_s[i], set)) return static_cast<int>(i);
    return -1;
}

int CString::Replace(char16_t from, char16_t to)
{
    int n = 0;
    for (auto& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const char16_t* from, const char16_t* to)
{
    // An empty pattern would match at the same position again and again, and the loop below would
    // not end.
    if (!from || !*from) return 0;
    std::u16string_view f(from), t(to ? to : u"");
    // The result is built aside and swapped in at the end, so from and to may point into this
    // string's own text.
    std::u16string out;
    int n = 0;
    std::size_t pos = 0;
    for (;;) {
        auto hit = m_s.find(f, pos);
        if (hit == std::u16string::npos) break;
        out.append(m_s, pos, hit - pos);
        out.append(t);
        // Continues behind the match in the old text, so inserted text is not searched again and
        // matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba" and returns 1.
        pos = hit + f.size();
        ++n;
    }
    if (n) {
        out.append(m_s, pos, std::u16string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(char16_t ch)
{
    auto before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char16_t ch)
{
    // A negative index inserts at the front and one past the end appends; the new length is
    // returned.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(m_s.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const char16_t* s)
{
    index = std::clamp(index, 0, GetLength());
    if (s) m_s.insert(index, s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // Moving a negative index to 0 leaves count as it is: Delete(-2, 3) removes the first three
    // characters.
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) m_s.erase(index, count);
    return GetLength();
}

// Changes ASCII letters only, as does MakeLower. CompareNoCase folds full-width letters too, so
// lowering both sides and calling Compare is not equivalent.
CString& CString::MakeUpper()
{
    for (auto& c : m_s)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : m_s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

CString& CString::TrimLeft()
{
    std::size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char16_t ch)
{
    std::size_t i = 0;
    while (i < m_s.size() && m_s[i] == ch)
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char16_t* set)
{
    std::size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], set))
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_s.empty() && IsSpace(m_s.back()))
        m_s.pop_back();
    return *this;
}

CString& CString::TrimRight(char16_t ch)
{
    while (!m_s.empty() && m_s.back() == ch)
        m_s.pop_back();
    return *this;
}

CString& CString::TrimRight(const char16_t* set)
{
    while (!m_s.empty() && InSet(m_s.back(), set))
        m_s.pop_back();
    return *this;
}

// Returns the next non-empty token and moves start past it. For "a,,b" split at commas, start 0
// gives "a" and start 2, the next call gives "b" and start 4, and the third returns an empty
// string with start -1. Callers should test start for -1 to end their loop.
CString CString::Tokenize(const char16_t* delimiters, int& start) const
{
    if (start < 0) return CString();
    std::size_t i = static_cast<std::size_t>(start);
    while (i < m_s.size() && InSet(m_s[i], delimiters))
        ++i;
    if (i >= m_s.size()) {
        start = -1;
        return CString();
    }
    std::size_t j = i;
    while (j < m_s.size() && !InSet(m_s[j], delimiters))
        ++j;
    // Steps over the one delimiter that ended the token; at the end of the text start stays at the
    // length, so that the next call reports -1.
    start = static_cast<int>(j < m_s.size() ? j + 1 : j);
    return CString(m_s.substr(i, j - i));
}

char16_t* CString::GetBuffer(int minLength)
{
    // Grows the string itself, filled with NULs, so GetLength reports the larger size until
    // ReleaseBuffer trims it. The pointer is good only until the string is next modified.
    if (minLength > GetLength()) m_s.resize(minLength);
    return m_s.data();
}

char16_t* CString::GetBufferSetLength(int length)
{
    m_s.resize(length > 0 ? length : 0);
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means to cut at the first NUL: after GetBuffer(10) on "abc" and writing
    // "hello", the length becomes 5. A length beyond the buffer is ignored.
    if (newLength < 0) {
        auto z = m_s.find(u'\0');
        if (z != std::u16string::npos) m_s.resize(z);
    } else if (static_cast<std::size_t>(newLength) <= m_s.size()) {
        m_s.resize(newLength);
    }
}

std::ostream& operator<<(std::ostream& out, const CString& s)
{
    // Streams get UTF-8, although the narrow constructor reads CP_ACP; use CStringToMb to choose
    // another code page.
    return out << WideToMb(s.str(), CP_UTF8);
}

std::string CStringToMb(const CString& s, UINT codePage)
{
    return WideToMb(s.str(), codePage);
}

CString MbToCString(std::string_view s, UINT codePage)
{
    return CString(MbToWide(s, codePage));
}

namespace tiv {

std::size_t WideLength(const char16_t* s)
{
    if (!s) return 0;
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

namespace {

void AppendAscii(std::u16string& out, const char* s, std::size_t n)
{
    // Going through unsigned char keeps bytes above 0x7F from being sign-extended, so 0x80 becomes
    // U+0080 and not U+FF80.
    for (std::size_t i = 0; i < n; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
}

void Pad(std::u16string& out, std::u16string_view body, int width, bool left, char16_t fill = u' ')
{
    // Zero or negative when the body already fills the width; neither loop then runs and the body
    // is not cut.
    int padding = width - static_cast<int>(body.size());
    if (!left)
        for (int i = 0; i < padding; ++i)
            out += fill;
    out.append(body);
    if (left)
        for (int i = 0; i < padding; ++i)
            out += u' ';
}

// Format texts come from the programs' text files: widths and precisions are held to this, so
// that a field can neither overflow the count nor ask for gigabytes.
constexpr int kMaxFieldWidth = 1024;

// One "%..." field: its printf flags, width and precision (-1 for none) and size prefix.
struct FieldSpec {
    std::string flags;
    bool left = false;
    int width = 0;
    int precision = -1;
    bool wide = false;

    // Rebuilds a narrow printf specification from the parsed field. "%-08.3d" is held as flags
    // "0", left, width 8 and precision 3, and with length "ll" it becomes "%0-8.3lld".
    std::string Printf(const char* length, char conversion) const
    {
        std::string spec = "%" + flags + (left ? "-" : "");
        if (width > 0) spec += std::to_string(width);
        if (precision >= 0) spec += "." + std::to_string(precision);
        return spec + length + conversion;
    }
};

int ReadCount(const char16_t*& p)
{
    int n = 0;
    // Capping after each digit keeps n * 10 from overflowing on long digit runs; "5000" yields
    // 1024. With no digits the result is 0, so a bare "." means precision 0.
    for (; *p >= u'0' && *p <= u'9'; ++p)
        n = std::min(n * 10 + (*p - u'0'), kMaxFieldWidth);
    return n;
}

// A "*" takes its value from the next argument.
long long StarArgument(const FormatArg* args, std::size_t count, std::size_t& next)
{
    // A missing argument counts as 0 and leaves the index alone.
    if (next >= count) return 0;
    const FormatArg& a = args[next++];
    // Capped while still unsigned, so a huge value cannot turn negative and be taken for
    // left-justification.
    return a.kind == FormatArg::UInt ? static_cast<long long>(std::min<std::uint64_t>(a.u, kMaxFieldWidth))
                                     : a.i;
}

// Parses flags, width, precision and size prefixes in that order and returns a pointer to the
// conversion letter, or to the terminator if the format ends early. next advances once for each
// "*" that finds an argument.
const char16_t* ReadFieldSpec(
    const char16_t* p, const FormatArg* args, std::size_t count, std::size_t& next, FieldSpec& f)
{
    for (; *p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0'; ++p) {
        if (*p == u'-')
            f.left = true;
        else
            f.flags += static_cast<char>(*p);
    }
    if (*p == u'*') {
        ++p;
        const long long w = StarArgument(args, count, next);
        if (w < 0) f.left = true; // as printf: a negative width left-justifies
        f.width = static_cast<int>(std::min<long long>(w < 0 ? -w : w, kMaxFieldWidth));
    } else {
        f.width = ReadCount(p);
    }
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            ++p;
            const long long precision = StarArgument(args, count, next);
            // As in printf, a negative precision counts as none given.
            f.precision
                = precision < 0 ? -1 : static_cast<int>(std::min<long long>(precision, kMaxFieldWidth));
        } else {
            f.precision = ReadCount(p);
        }
    }
    // Size prefixes are skipped so that the conversion letter is found. Only "l" is recorded,
    // because AppendInteger passes its values as long long anyway.
    for (;;) {
        if (*p == u'l') {
            f.wide = true;
            ++p;
        } else if (*p == u'h') {
            ++p;
        } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            p += 3;
        } else {
            return p;
        }
    }
}

template <typename T> void AppendPrintf(std::u16string& out, const std::string& spec, T value)
{
    char buf[2 * kMaxFieldWidth + 512]; // the widest field and the longest double
    // snprintf returns the length it wanted, or a negative value on error; the clamp turns these
    // into the number of characters really in buf, without the NUL.
    const int n = std::snprintf(buf, sizeof buf, spec.c_str(), value);
    AppendAscii(out, buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
}

void AppendInteger(std::u16string& out, const FieldSpec& f, char16_t conv, const FormatArg& a)
{
    const long long v = a.kind == FormatArg::Double ? static_cast<long long>(a.d)
        : a.kind == FormatArg::Int                  ? a.i
                                                    : static_cast<long long>(a.u);
    const std::string spec = f.Printf("ll", static_cast<char>(conv));
    if (conv == u'd' || conv == u'i') {
        AppendPrintf(out, spec, v);
        return;
    }
    unsigned long long uv = static_cast<unsigned long long>(v);
    // A negative value is held in 64 bits, so "%x" of -1 would print sixteen f's; keeping the low
    // 32 bits gives ffffffff.
    if (a.kind == FormatArg::Int && a.i < 0 && !f.wide) uv &= 0xffffffffull;
    AppendPrintf(out, spec, uv);
}

void AppendField(std::u16string& out, const FieldSpec& f, char16_t conv, const FormatArg& a)
{
    switch (conv) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o':
        AppendInteger(out, f, conv, a);
        break;
    case u'f':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
        AppendPrintf(out, f.Printf("", static_cast<char>(conv)),
            a.kind == FormatArg::Double    ? a.d
                : a.kind == FormatArg::Int ? double(a.i)
                                           : double(a.u));
        break;
    case u'c':
    case u'C': {
        const char16_t ch = static_cast<char16_t>(a.kind == FormatArg::Int ? a.i : a.u);
        Pad(out, std::u16string_view(&ch, 1), f.width, f.left);
        break;
    }
    case u's':
    case u'S': {
        // Stays empty for a numeric argument, so a mismatched "%s" prints only its padding and
        // never treats a number as a pointer.
        std::u16string text;
        if (a.kind == FormatArg::Wide)
            text = a.w ? a.w : u"(null)";
        else if (a.kind == FormatArg::Narrow)
            text = a.n ? MbToWide(a.n, CP_ACP) : u"(null)";
        // Precision is applied after conversion, so it counts UTF-16 units and not the bytes of
        // the narrow text.
        if (f.precision >= 0 && static_cast<int>(text.size()) > f.precision) text.resize(f.precision);
        Pad(out, text, f.width, f.left);
        break;
    }
    case u'p':
        AppendPrintf(out, "%08llX", static_cast<unsigned long long>(a.u));
        break;
    default:
        break;
    }
}

} // namespace

// Expands format with args. With arguments 5 and 42, "%*d" takes 5 as the width, then prints 42
// after three blanks. A null format gives an empty string.
std::u16string FormatWide(const char16_t* format, const FormatArg* args, std::size_t count)
{
    std::u16string out;
    if (!format) return out;
    std::size_t next = 0;
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == u'%') {
            out += u'%';
            continue;
        }
        FieldSpec field;
        p = ReadFieldSpec(p, args, count, next, field);
        const char16_t conv = *p;
        // The format ended inside a field; without this exit the loop's ++p would step over the
        // terminator.
        if (!conv) break;
        // A field without an argument prints nothing, but the text after it is still copied.
        if (next >= count) continue;
        AppendField(out, field, conv, args[next++]);
    }
    return out;
}

} // namespace tiv
