// Code-page conversion: UTF-8 natively, the other code pages through glibc's iconv.
// ISO-2022-JP is converted to and from CP932 here, so it keeps the Microsoft mapping.
#include "codepage.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>
#include <vector>

#include "perthread.h"

namespace {

// Jis pages take two steps with CP932 as the middle form, which is why their rows name that
// converter.
enum class Method { Utf8, Iconv, Jis };

struct CodePage {
    UINT id;
    Method method;
    const char* iconvName;
};

constexpr CodePage kCodePages[] = {
    { 932, Method::Iconv, "CP932" },
    { 20932, Method::Iconv, "EUC-JP-MS" },
    { 51932, Method::Iconv, "EUC-JP-MS" },
    { 50220, Method::Jis, "CP932" },
    { 50221, Method::Jis, "CP932" },
    { 50222, Method::Jis, "CP932" },
    { 65001, Method::Utf8, nullptr },
    { 1252, Method::Iconv, "CP1252" },
    { 28591, Method::Iconv, "ISO-8859-1" },
    { 20127, Method::Iconv, "ASCII" },
};

// The three "current code page" aliases all mean 932 here. Null means the page is not supported,
// which Decode and Encode report as BadCodePage.
const CodePage* FindCodePage(UINT cp)
{
    if (cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP) cp = 932;
    for (const auto& page : kCodePages)
        if (page.id == cp) return &page;
    return nullptr;
}

// The byte order is spelled out because plain "UTF-16" would bring a byte order mark into the
// conversion.
constexpr const char* kWideName = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
// iconv_open reports failure with this value, not with null.
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// iconv descriptors are costly to open: each thread keeps its own, one per direction.
class IconvCache {
public:
    IconvCache() = default;
    // A copy would close the same descriptors a second time.
    IconvCache(const IconvCache&) = delete;
    IconvCache& operator=(const IconvCache&) = delete;
    ~IconvCache()
    {
        for (int i = 0; i < m_count; ++i)
            iconv_close(m_entries[i].cd);
    }
    iconv_t Get(const char* name, bool toWide)
    {
        // Names are compared by address, which works because they come from the kCodePages table.
        // Equal names at different addresses would merely cost an extra descriptor.
        for (int i = 0; i < m_count; ++i)
            if (m_entries[i].name == name && m_entries[i].toWide == toWide) return m_entries[i].cd;
        iconv_t cd = Open(name, toWide);
        // A failed open is returned but not stored, so the next request tries again.
        if (cd == kNoIconv || m_count == kMaxEntries) return cd == kNoIconv ? cd : Replace(name, toWide, cd);
        m_entries[m_count++] = { name, toWide, cd };
        return cd;
    }
    static iconv_t Open(const char* name, bool toWide)
    {
        return toWide ? iconv_open(kWideName, name) : iconv_open(name, kWideName);
    }

private:
    static constexpr int kMaxEntries = 16;
    // A full cache gives up its last slot.
    iconv_t Replace(const char* name, bool toWide, iconv_t cd)
    {
        // The old descriptor is closed before its slot is overwritten, or it would leak.
        iconv_close(m_entries[kMaxEntries - 1].cd);
        m_entries[kMaxEntries - 1] = { name, toWide, cd };
        return cd;
    }
    struct Entry {
        const char* name;
        bool toWide;
        iconv_t cd;
    };
    Entry m_entries[kMaxEntries] = {};
    int m_count = 0;
};

// What a thread keeps between conversions: descriptors and scratch buffers.
struct ThreadCaches {
    IconvCache iconv;
    std::u16string wide;
    std::string narrow;
};

using Caches = tiv::platform::PerThread<ThreadCaches>;

// A descriptor from the thread's cache, or, once the thread's caches are gone (a
// conversion in a static destructor at exit), one of its own for this conversion.
class Descriptor {
public:
    Descriptor(const char* name, bool toWide)
    {
        ThreadCaches* caches = Caches::Get();
        // Without a cache nobody else would close the descriptor, so this object must; a cached
        // one has to stay open for later conversions.
        m_owned = !caches;
        m_cd = caches ? caches->iconv.Get(name, toWide) : IconvCache::Open(name, toWide);
    }
    ~Descriptor()
    {
        if (m_owned && m_cd != kNoIconv) iconv_close(m_cd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
    bool m_owned;
};

bool IsSjisLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsSjisTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Bytes that one undecodable character takes, so a "?" replaces the whole character.
size_t InvalidLength(UINT cp, const unsigned char* p, size_t left)
{
    // A well-formed pair that has no mapping counts as one character. If the second byte cannot be
    // a trail byte, only the first is skipped and the second is decoded on its own.
    if (cp == 932 && left >= 2 && IsSjisLead(p[0]) && IsSjisTrail(p[1])) return 2;
    if (cp == 20932 || cp == 51932) {
        auto euc = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
        // In EUC, 0x8F introduces a three-byte character and 0x8E a two-byte one. A cut or
        // malformed sequence falls through to a length of 1.
        if (p[0] == 0x8F && left >= 3 && euc(p[1]) && euc(p[2])) return 3;
        if ((p[0] == 0x8E || euc(p[0])) && left >= 2 && euc(p[1])) return 2;
    }
    return 1;
}

// Each decoder appends to out and returns true when some input was invalid or unmappable.
bool DecodeUtf8(const unsigned char* s, size_t n, std::u16string& out)
{
    bool invalid = false;
    size_t base = out.size();
    // One unit per input byte is enough: even four bytes give just two units. The surplus is cut
    // off at the end.
    out.resize(base + n);
    char16_t* d = out.data() + base;
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            *d++ = b;
            ++i;
            continue;
        }
        unsigned need = 0;
        char32_t cp = 0;
        // lo and hi bound the next continuation byte. Some lead bytes narrow them for the first
        // one, to keep out overlong forms and values above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall to the invalid
        // branch.
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F; // no encoded surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            *d++ = 0xFFFD;
            ++i;
            invalid = true;
            continue;
        }
        size_t j = i + 1;
        unsigned got = 0;
        while (got < need && j < n && s[j] >= lo && s[j] <= hi) {
            cp = (cp << 6) | (s[j] & 0x3F);
            // The narrowed range applies to the first continuation byte only; later ones may be
            // anything from 0x80 to 0xBF.
            lo = 0x80;
            hi = 0xBF;
            ++j;
            ++got;
        }
        // Decoding resumes at the first byte not accepted, so it is not lost: E3 81 41 gives
        // U+FFFD and then "A".
        i = j;
        if (got < need) {
            *d++ = 0xFFFD; // one replacement per maximal bad subpart
            invalid = true;
        } else if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 becomes 0xF600, whose upper bits 0x3D give
            // D83D and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            *d++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *d++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *d++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(d - out.data());
    return invalid;
}

bool EncodeUtf8(const char16_t* s, size_t n, std::string& out)
{
    bool invalid = false;
    size_t base = out.size();
    // Three bytes per unit is the worst case, as a surrogate pair makes four bytes out of two
    // units.
    out.resize(base + n * 3);
    auto* d = reinterpret_cast<unsigned char*>(out.data() + base);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            *d++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        if (IsHighSurrogate(s[i]) && i + 1 < n && IsLowSurrogate(s[i + 1])) {
            // Rejoins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step
            // of i skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
            *d++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        // A surrogate without its partner has no UTF-8 form. It is written as U+FFFD and the text
        // is reported as invalid.
        if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
            invalid = true;
        }
        *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    out.resize(reinterpret_cast<char*>(d) - out.data());
    return invalid;
}

bool DecodeIconv(iconv_t cd, UINT cp, const char* src, size_t n, std::u16string& out)
{
    bool invalid = false;
    // The descriptor is reused, so any shift state left by an earlier conversion is reset first.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t used = out.size();
    out.resize(used + n + 8);
    char* in = const_cast<char*>(src);
    size_t inLeft = n;
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(out.data() + used);
        size_t oLeft = (out.size() - used) * sizeof(char16_t);
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        // The position is kept as an index, since a resize may move the buffer and leave o
        // dangling. It counts units, while iconv counts bytes.
        used = (o - reinterpret_cast<char*>(out.data())) / sizeof(char16_t);
        if (r != static_cast<size_t>(-1)) break;
        // A full buffer is no error in the text: iconv has already moved in past what it
        // converted, so the loop goes on from there with more room.
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 8);
            continue;
        }
        invalid = true;
        if (used == out.size()) out.resize(out.size() + inLeft + 8);
        out[used++] = u'?';
        // EINVAL means the text ends inside a character, so the whole rest becomes one "?". For
        // other errors InvalidLength says how much to pass over.
        size_t skip = errno == EINVAL ? inLeft
                                      : InvalidLength(cp, reinterpret_cast<const unsigned char*>(in), inLeft);
        in += skip;
        inLeft -= skip;
    }
    out.resize(used);
    return invalid;
}

bool EncodeIconv(iconv_t cd, const char16_t* src, size_t n, std::string& out, std::string_view replacement)
{
    bool invalid = false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t used = out.size();
    out.resize(used + n * 2 + 8);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(src));
    // iconv counts bytes, so each UTF-16 unit is two.
    size_t inLeft = n * sizeof(char16_t);
    while (inLeft > 0) {
        char* o = out.data() + used;
        size_t oLeft = out.size() - used;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        used = o - out.data();
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 8);
            continue;
        }
        invalid = true;
        // The replacement is copied by hand, outside iconv's own space check, so room for it is
        // made here.
        if (out.size() - used < replacement.size()) out.resize(out.size() + inLeft + replacement.size() + 8);
        std::memcpy(out.data() + used, replacement.data(), replacement.size());
        used += replacement.size();
        size_t skip = sizeof(char16_t);
        if (errno == EINVAL) {
            skip = inLeft;
        } else if (inLeft >= 2 * sizeof(char16_t)) {
            // An unmappable surrogate pair is skipped as a whole and leaves one replacement, not
            // two. It is copied out because in is a byte pointer.
            char16_t pair[2];
            std::memcpy(pair, in, sizeof pair);
            if (IsHighSurrogate(pair[0]) && IsLowSurrogate(pair[1])) skip = sizeof pair;
        }
        in += skip;
        inLeft -= skip;
    }
    out.resize(used);
    return invalid;
}

// ISO-2022-JP <-> Shift-JIS (CP932) by the JIS X 0208 row arithmetic.
void AppendJisAsSjis(unsigned char j1, unsigned char j2, std::string& out)
{
    // Two JIS rows share one lead byte, and the row's parity picks the half of the trail range. 24
    // 22 gives lead 0x81 + 1 = 0x82 and, the row being even, trail 0x22 + 0x7E = 0xA0.
    unsigned s1 = ((j1 - 0x21u) >> 1) + 0x81u;
    // Lead bytes jump from 0x9F to 0xE0, over the half-width katakana.
    if (s1 > 0x9F) s1 += 0x40;
    // The extra 1 steps over 0x7F, which is no trail byte: 0x60 becomes 0x80.
    unsigned s2 = (j1 & 1) ? j2 + 0x1Fu + (j2 >= 0x60 ? 1u : 0u) : j2 + 0x7Eu;
    out += static_cast<char>(s1);
    out += static_cast<char>(s2);
}

bool SjisToJis(unsigned char s1, unsigned char s2, unsigned char& j1, unsigned char& j2)
{
    // Lead bytes from 0xF0 up are refused, as their rows would lie beyond the last JIS row, 0x7E.
    if (!((s1 >= 0x81 && s1 <= 0x9F) || (s1 >= 0xE0 && s1 <= 0xEF)) || !IsSjisTrail(s2)) return false;
    unsigned row = s1 - (s1 >= 0xE0 ? 0xC1u : 0x81u);
    // Trail bytes from 0x9F up belong to the second row of the pair. 82 A0 has row 1, so it gives
    // 0x22 + 2 = 0x24 and 0xA0 - 0x7E = 0x22, undoing AppendJisAsSjis.
    if (s2 >= 0x9F) {
        j1 = static_cast<unsigned char>(0x22 + row * 2);
        j2 = static_cast<unsigned char>(s2 - 0x7E);
    } else {
        j1 = static_cast<unsigned char>(0x21 + row * 2);
        j2 = static_cast<unsigned char>(s2 - 0x1F - (s2 >= 0x80 ? 1 : 0));
    }
    return true;
}

bool JisToSjis(const unsigned char* s, size_t n, std::string& out)
{
    enum class Mode { Ascii, Kana, Kanji, Unsupported };
    Mode mode = Mode::Ascii;
    bool shiftOut = false;
    bool invalid = false;
    out.reserve(n);
    auto bad = [&] {
        out += '?';
        invalid = true;
    };
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        // Reads as zero past the end, so a cut-off escape sequence matches no known one and needs
        // no length checks.
        auto at = [&](size_t k) -> unsigned char { return i + k < n ? s[i + k] : 0; };
        if (b == 0x1B) {
            size_t len = 3;
            if (at(1) == '(' && (at(2) == 'B' || at(2) == 'J' || at(2) == 'H'))
                mode = Mode::Ascii;
            else if (at(1) == '(' && at(2) == 'I')
                mode = Mode::Kana;
            else if (at(1) == '$' && (at(2) == '@' || at(2) == 'B'))
                mode = Mode::Kanji;
            else if (at(1) == '$' && at(2) == '(' && at(3) >= 0x40 && at(3) <= 0x7E) {
                // Other double-byte sets are recognised but not converted. Their mode keeps the
                // text in step, two bytes for each "?".
                mode = at(3) == 'B' || at(3) == '@' ? Mode::Kanji : Mode::Unsupported;
                len = 4;
            } else if (at(1) == '$' && at(2) >= 'A' && at(2) <= 'Z')
                mode = Mode::Unsupported;
            else if (at(1) == ')' && at(2) == 'I')
                ; // kana as G1, reached with SO
            else if (at(1) == '&' && at(2) == '@')
                ; // JIS X 0208-1990 announcer
            else {
                // Only the escape byte itself is replaced; the bytes after it are read again as
                // ordinary text.
                bad();
                len = 1;
            }
            i += len;
            continue;
        }
        // From here on, s[i] is the byte after b.
        ++i;
        if (b == 0x0E || b == 0x0F) {
            shiftOut = b == 0x0E;
        } else if (b >= 0xA1 && b <= 0xDF) {
            out += static_cast<char>(b); // 8-bit half-width katakana
        } else if (b >= 0x80) {
            bad();
        } else if (b < 0x21 || b == 0x7F) {
            out += static_cast<char>(b);
        } else if (shiftOut || mode == Mode::Kana) {
            // Seven-bit katakana 0x21 to 0x5F map to the Shift-JIS bytes 0xA1 to 0xDF; higher
            // codes have no character.
            if (b <= 0x5F)
                out += static_cast<char>(b + 0x80);
            else
                bad();
        } else if (mode == Mode::Ascii) {
            out += static_cast<char>(b);
        } else if (i >= n || s[i] < 0x21 || s[i] > 0x7E) {
            // The second byte is missing or out of range. It is not consumed, because it may be an
            // escape or a line break that must still take effect.
            bad();
        } else {
            if (mode == Mode::Kanji)
                AppendJisAsSjis(b, s[i], out);
            else
                bad();
            ++i;
        }
    }
    return invalid;
}

bool SjisToJisText(UINT cp, const std::string& sjis, std::string& out)
{
    enum class Mode { Ascii, Kana, Kanji };
    Mode mode = Mode::Ascii;
    bool invalid = false;
    bool g1Kana = false;
    // Writes an escape sequence only when the character set changes. Text starts in ASCII, so
    // plain ASCII gets none.
    auto setMode = [&](Mode m) {
        if (m == mode) return;
        mode = m;
        out += m == Mode::Ascii ? "\x1b(B" : m == Mode::Kana ? "\x1b(I" : "\x1b$B";
    };
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    size_t n = sjis.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = s[i];
        unsigned char j1 = 0, j2 = 0;
        if (b < 0x80) {
            setMode(Mode::Ascii);
            out += static_cast<char>(b);
        } else if (b >= 0xA1 && b <= 0xDF) {
            // Page 50222 switches to katakana with shift bytes, naming the set once per text: B1
            // gives 1B 29 49 0E 31 0F. The other pages use an escape and stay in kana mode, here
            // 1B 28 49 31.
            if (cp == 50222) {
                setMode(Mode::Ascii);
                if (!g1Kana) out += "\x1b)I";
                g1Kana = true;
                out += '\x0e';
                out += static_cast<char>(b - 0x80);
                out += '\x0f';
            } else {
                setMode(Mode::Kana);
                out += static_cast<char>(b - 0x80);
            }
        } else if (i + 1 < n && SjisToJis(b, s[i + 1], j1, j2)) {
            setMode(Mode::Kanji);
            out += static_cast<char>(j1);
            out += static_cast<char>(j2);
            ++i;
        } else {
            if (IsSjisLead(b) && i + 1 < n) ++i; // user-defined and IBM rows have no JIS form
            setMode(Mode::Ascii);
            out += '?';
            invalid = true;
        }
    }
    // The text must end in ASCII, so that whatever is appended to it is read correctly.
    setMode(Mode::Ascii);
    return invalid;
}

// Half-width katakana U+FF61..U+FF9F as full-width, for code page 50220.
constexpr std::u16string_view kFullKana = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタ"
                                          u"チツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// Guards the lookup in WidenKana, which indexes the table by c - 0xFF61.
static_assert(kFullKana.size() == 0xFF9F - 0xFF61 + 1);

// Half-width text writes a voiced kana as two characters, so a base and its mark are joined where
// a single full-width character exists; a mark with no fitting base stays a character of its own.
std::u16string WidenKana(const char16_t* s, size_t n)
{
    constexpr std::u16string_view voiced = u"カキクケコサシスセソタチツテトハヒフヘホウ";
    constexpr std::u16string_view semiVoiced = u"ハヒフヘホ";
    std::u16string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char16_t c = s[i];
        if (c < 0xFF61 || c > 0xFF9F) {
            out += c;
            continue;
        }
        char16_t f = kFullKana[c - 0xFF61];
        char16_t next = i + 1 < n ? s[i + 1] : 0;
        if (next == 0xFF9E && voiced.find(f) != std::u16string_view::npos) {
            // Unicode places the voiced form right after its base, カ U+30AB and ガ U+30AC, and the
            // semi-voiced one two after, ハ and パ. ヴ does not follow ウ, so it is chosen by name.
            out += f == u'ウ' ? u'ヴ' : static_cast<char16_t>(f + 1);
            ++i;
        } else if (next == 0xFF9F && semiVoiced.find(f) != std::u16string_view::npos) {
            out += static_cast<char16_t>(f + 2);
            ++i;
        } else {
            out += f;
        }
    }
    return out;
}

// After Invalid the output is still complete, with replacements in place of the bad characters;
// after BadCodePage it is empty.
enum class ConvStatus { Ok, Invalid, BadCodePage };

ConvStatus Decode(UINT cp, const char* src, size_t n, std::u16string& out)
{
    // out may be a thread's scratch buffer still holding the previous conversion, and the
    // converters append.
    out.clear();
    const CodePage* page = FindCodePage(cp);
    if (!page) return ConvStatus::BadCodePage;
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    if (page->method == Method::Utf8) return DecodeUtf8(bytes, n, out) ? ConvStatus::Invalid : ConvStatus::Ok;
    Descriptor descriptor(page->iconvName, true);
    iconv_t cd = descriptor.get();
    // The page is in the table but the C library has no converter for it; callers see that as an
    // unsupported page.
    if (cd == kNoIconv) return ConvStatus::BadCodePage;
    bool invalid = false;
    if (page->method == Method::Jis) {
        std::string sjis;
        invalid = JisToSjis(bytes, n, sjis);
        // The flag is combined, not overwritten: bad JIS input is already "?" by now and would
        // look valid to this second step.
        invalid |= DecodeIconv(cd, 932, sjis.data(), sjis.size(), out);
    } else {
        invalid = DecodeIconv(cd, page->id, src, n, out);
    }
    return invalid ? ConvStatus::Invalid : ConvStatus::Ok;
}

ConvStatus Encode(UINT cp, const char16_t* src, size_t n, std::string& out, std::string_view replacement)
{
    out.clear();
    const CodePage* page = FindCodePage(cp);
    if (!page) return ConvStatus::BadCodePage;
    // The caller's replacement is not used for UTF-8, which writes U+FFFD, nor for the JIS pages,
    // which write "?".
    if (page->method == Method::Utf8) return EncodeUtf8(src, n, out) ? ConvStatus::Invalid : ConvStatus::Ok;
    Descriptor descriptor(page->iconvName, false);
    iconv_t cd = descriptor.get();
    if (cd == kNoIconv) return ConvStatus::BadCodePage;
    bool invalid = false;
    if (page->method == Method::Jis) {
        std::string sjis;
        if (page->id == 50220) {
            std::u16string wide = WidenKana(src, n);
            invalid = EncodeIconv(cd, wide.data(), wide.size(), sjis, "?");
        } else {
            invalid = EncodeIconv(cd, src, n, sjis, "?");
        }
        invalid |= SjisToJisText(page->id, sjis, out);
    } else {
        invalid = EncodeIconv(cd, src, n, out, replacement);
    }
    return invalid ? ConvStatus::Invalid : ConvStatus::Ok;
}

// Scratch buffers are reused between calls, but a huge one is not kept.
template <class S> void TrimScratch(S& s)
{
    // Swapping with an empty string gives the memory back, which clear would not. The limit counts
    // characters, so a wide buffer may keep about two megabytes.
    if (s.capacity() > (1u << 20)) S().swap(s);
}

} // namespace

BOOL IsValidCodePage(UINT codePage)
{
    // The aliases up to CP_THREAD_ACP are not valid pages here, although the conversion functions
    // accept them.
    return codePage > CP_THREAD_ACP && FindCodePage(codePage) ? TRUE : FALSE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst)
{
    if (!src || cbSrc == 0 || cbSrc < -1 || cchDst < 0 || (cchDst > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating zero is converted and counted too; with an explicit length no zero
    // is added to the output.
    size_t n = cbSrc == -1 ? std::strlen(src) + 1 : static_cast<size_t>(cbSrc);
    std::u16string own;
    ThreadCaches* caches = Caches::Get();
    // The per-thread buffer saves an allocation per call. The local string takes over once the
    // thread's caches are gone.
    std::u16string& wide = caches ? caches->wide : own;
    ConvStatus status = Decode(codePage, src, n, wide);
    if (status == ConvStatus::BadCodePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Without the flag, bad input is no failure: the caller gets the text with its replacements.
    if (status == ConvStatus::Invalid && (flags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (wide.size() > INT_MAX) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    int count = static_cast<int>(wide.size());
    // A size query does the full conversion and returns its length without writing to dst; the
    // following call converts again.
    if (cchDst == 0) return count;
    if (count > cchDst) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, wide.data(), wide.size() * sizeof(WCHAR));
    // Must come after the copy, because it may free the memory that wide points to.
    TrimScratch(wide);
    return count;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
    LPCSTR defaultChar, BOOL* usedDefault)
{
    // Cleared before the checks, so the caller reads a defined value even when the call fails.
    if (usedDefault) *usedDefault = FALSE;
    if (!src || cchSrc == 0 || cchSrc < -1 || cbDst < 0 || (cbDst > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = static_cast<size_t>(cchSrc);
    if (cchSrc == -1) n = std::char_traits<char16_t>::length(src) + 1;
    std::string_view replacement = "?";
    // The default character may be one or two bytes long; a zero second byte means one. Null or an
    // empty string leaves "?".
    if (defaultChar && *defaultChar) replacement = std::string_view(defaultChar, defaultChar[1] ? 2 : 1);
    std::string own;
    ThreadCaches* caches = Caches::Get();
    std::string& narrow = caches ? caches->narrow : own;
    ConvStatus status = Encode(codePage, src, n, narrow, replacement);
    if (status == ConvStatus::BadCodePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Also set during a size query, so a caller can learn of lossy characters without giving a
    // buffer.
    if (usedDefault && status == ConvStatus::Invalid) *usedDefault = TRUE;
    if (narrow.size() > INT_MAX) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    int count = static_cast<int>(narrow.size());
    if (cbDst == 0) return count;
    if (count > cbDst) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, narrow.data(), narrow.size());
    TrimScratch(narrow);
    return count;
}

// Bad input is replaced without notice. An unsupported code page gives an empty string, which only
// the last error tells apart from empty input.
std::u16string MbToWide(std::string_view text, UINT codePage)
{
    std::u16string out;
    if (Decode(codePage, text.data(), text.size(), out) == ConvStatus::BadCodePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        out.clear();
    }
    return out;
}

std::string WideToMb(std::u16string_view text, UINT codePage)
{
    std::string out;
    // Converts straight into the result, with no scratch buffer. Unmappable characters are not
    // reported to the caller.
    if (Encode(codePage, text.data(), text.size(), out, "?") == ConvStatus::BadCodePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        out.clear();
    }
    return out;
}
