// CString over UTF-16, with the MFC members the suite uses.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "windows.h"

// Declared early because FormatArg takes a CString before that class is complete.
class CString;

namespace tiv {

// One argument of a printf-style format, captured by type so that nothing
// passes through C varargs.
struct FormatArg {
    // Tells which field below holds the value; the others stay zero or null.
    enum Kind { Int, UInt, Double, Wide, Narrow, Char } kind;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    // Both text pointers are borrowed, so the text must live until the formatting call returns.
    const char16_t* w = nullptr;
    const char* n = nullptr;

    // Signed types widen into i with their sign, so -1 stays -1; unsigned types go into u.
    FormatArg(int v)
        : kind(Int)
        , i(v)
    {
    }
    FormatArg(long v)
        : kind(Int)
        , i(v)
    {
    }
    FormatArg(long long v)
        : kind(Int)
        , i(v)
    {
    }
    FormatArg(short v)
        : kind(Int)
        , i(v)
    {
    }
    FormatArg(signed char v)
        : kind(Int)
        , i(v)
    {
    }
    FormatArg(unsigned v)
        : kind(UInt)
        , u(v)
    {
    }
    FormatArg(unsigned long v)
        : kind(UInt)
        , u(v)
    {
    }
    FormatArg(unsigned long long v)
        : kind(UInt)
        , u(v)
    {
    }
    // unsigned short and char16_t are distinct types, so a 16-bit integer is taken as a number and
    // a char16_t as a character.
    FormatArg(unsigned short v)
        : kind(UInt)
        , u(v)
    {
    }
    FormatArg(unsigned char v)
        : kind(UInt)
        , u(v)
    {
    }
    FormatArg(bool v)
        : kind(Int)
        , i(v)
    {
    }
    // Going through unsigned char avoids sign extension: byte 0x82 becomes 130 even where char is
    // signed.
    FormatArg(char v)
        : kind(Char)
        , u(static_cast<unsigned char>(v))
    {
    }
    FormatArg(char16_t v)
        : kind(Char)
        , u(v)
    {
    }
    FormatArg(double v)
        : kind(Double)
        , d(v)
    {
    }
    FormatArg(float v)
        : kind(Double)
        , d(v)
    {
    }
    FormatArg(const char16_t* v)
        : kind(Wide)
        , w(v)
    {
    }
    FormatArg(char16_t* v)
        : kind(Wide)
        , w(v)
    {
    }
    FormatArg(const char* v)
        : kind(Narrow)
        , n(v)
    {
    }
    FormatArg(char* v)
        : kind(Narrow)
        , n(v)
    {
    }
    FormatArg(const CString& v);
    FormatArg(const std::u16string& v)
        : kind(Wide)
        , w(v.c_str())
    {
    }
    // Pointers to types without their own constructor arrive here and are kept as the address;
    // conversion to void pointer is preferred over conversion to bool.
    FormatArg(const void* v)
        : kind(UInt)
        , u(reinterpret_cast<std::uintptr_t>(v))
    {
    }
};

// printf-style formatting into UTF-16: %s is a wide string (or CString), %S and
// %hs narrow CP932 text, %ls wide, %c a character; flags, width, precision, l/ll/h/I64.
std::u16string FormatWide(const char16_t* format, const FormatArg* args, std::size_t count);

std::size_t WideLength(const char16_t* s);

} // namespace tiv

class CString {
public:
    using XCHAR = char16_t;

    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // Null gives an empty string, as it does in the assignment and joining operators below.
    CString(const char16_t* s)
        : m_s(s ? s : u"")
    {
    }
    // Copies exactly length characters, zeros included, so s must have that many; a negative
    // length gives an empty string.
    CString(const char16_t* s, int length)
        : m_s(s ? std::u16string(s, length > 0 ? length : 0) : std::u16string())
    {
    }
    // A repeat count of zero or less gives an empty string; without the test a negative one would
    // turn into a huge size.
    CString(char16_t ch, int repeat = 1)
        : m_s(repeat > 0 ? repeat : 0, ch)
    {
    }
    // Narrow text is taken as the system's multibyte code page, as MFC does.
    CString(const char* s);
    CString(std::u16string s)
        : m_s(std::move(s))
    {
    }
    CString(std::u16string_view s)
        : m_s(s)
    {
    }

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char16_t* s)
    {
        m_s = s ? s : u"";
        return *this;
    }
    CString& operator=(char16_t ch)
    {
        m_s.assign(1, ch);
        return *this;
    }
    CString& operator=(const char* s) { return *this = CString(s); }

    // The pointer belongs to this string and holds only until the string is changed or destroyed.
    operator const char16_t*() const { return m_s.c_str(); }
    const char16_t* GetString() const { return m_s.c_str(); }
    const std::u16string& str() const { return m_s; }
    std::u16string& str() { return m_s; }

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // An index outside the text gives 0, also at GetLength(), so a loop that stops at the
    // terminator works.
    char16_t GetAt(int i) const { return i >= 0 && i < GetLength() ? m_s[i] : u'\0'; }
    // Returns a copy of the character, so changing one takes SetAt.
    char16_t operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char16_t ch)
    {
        if (i >= 0 && i < GetLength()) m_s[i] = ch;
    }

    CString& operator+=(const CString& s)
    {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const char16_t* s)
    {
        if (s) m_s += s;
        return *this;
    }
    CString& operator+=(char16_t ch)
    {
        m_s += ch;
        return *this;
    }
    // Narrow text is converted by the constructor first, then appended as UTF-16.
    CString& operator+=(const char* s) { return *this += CString(s); }
    void Append(const CString& s) { m_s += s.m_s; }
    void AppendChar(char16_t ch) { m_s += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char16_t* b) { return CString(a.m_s + (b ? b : u"")); }
    friend CString operator+(const char16_t* a, const CString& b) { return CString((a ? a : u"") + b.m_s); }
    // CString also converts to a pointer, to which a character could be added as an offset; this
    // exact overload makes the sum a joined string.
    friend CString operator+(const CString& a, char16_t b) { return CString(a.m_s + b); }
    friend CString operator+(char16_t a, const CString& b) { return CString(a + b.m_s); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // Compares the text, where the conversion to a pointer could compare addresses; null equals an
    // empty string.
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_s == (b ? b : u""); }
    friend bool operator==(const char16_t* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
    friend bool operator!=(const char16_t* a, const CString& b) { return !(b == a); }
    // Orders by UTF-16 code unit, not by language rules: "Z" (0x5A) comes before "a" (0x61).
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

    int Compare(const char16_t* s) const;
    int CompareNoCase(const char16_t* s) const;

    // Asks for the full length from first, which is more than is left when first is above 0, so
    // the two-argument form has to cut the count at the end.
    CString Mid(int first) const { return Mid(first, GetLength()); }
    CString Mid(int first, int count) const;
    CString Left(int count) const { return Mid(0, count); }
    CString Right(int count) const;
    CString SpanIncluding(const char16_t* set) const;
    CString SpanExcluding(const char16_t* set) const;

    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char16_t* set) const;

    int Replace(char16_t from, char16_t to);
    int Replace(const char16_t* from, const char16_t* to);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const char16_t* s);
    int Delete(int index, int count = 1);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    // Changes this string in place, not a copy.
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }
    CString& Trim(const char16_t* set) { return TrimRight(set).TrimLeft(set); }
    CString& TrimLeft();
    CString& TrimLeft(char16_t ch);
    CString& TrimLeft(const char16_t* set);
    CString& TrimRight();
    CString& TrimRight(char16_t ch);
    CString& TrimRight(const char16_t* set);

    CString Tokenize(const char16_t* delimiters, int& start) const;

    template <typename... Args> void Format(const char16_t* format, const Args&... args)
    {
        // The extra last element keeps the array from being empty when there are no arguments, and
        // the count leaves it out: two arguments make three elements and a count of 2.
        const tiv::FormatArg list[] = { tiv::FormatArg(args)..., tiv::FormatArg(0) };
        // The new text is complete before it replaces the old, so the string can be its own
        // argument, as in s.Format(u"%s!", s).
        m_s = tiv::FormatWide(format, list, sizeof...(Args));
    }
    template <typename... Args> void AppendFormat(const char16_t* format, const Args&... args)
    {
        const tiv::FormatArg list[] = { tiv::FormatArg(args)..., tiv::FormatArg(0) };
        m_s += tiv::FormatWide(format, list, sizeof...(Args));
    }

    // A writable buffer of at least minLength characters; ReleaseBuffer(-1)
    // takes the length up to the first terminator.
    char16_t* GetBuffer(int minLength = 0);
    char16_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    // The pointers handed out above lead into this string, so a change of its length can make them
    // invalid.
    std::u16string m_s;
};

// Defined here because it needs the complete CString, and inline because the header goes into
// several sources. It borrows the string's buffer without copying.
inline tiv::FormatArg::FormatArg(const CString& v)
    : kind(Wide)
    , w(v.GetString())
{
}

// UTF-8, for logs and test failure messages.
std::ostream& operator<<(std::ostream& out, const CString& s);

// Narrow text of a CString in the given code page (CP_ACP is CP932).
std::string CStringToMb(const CString& s, UINT codePage = CP_ACP);
// The view carries its own length, so s needs no terminating zero.
CString MbToCString(std::string_view s, UINT codePage = CP_ACP);
