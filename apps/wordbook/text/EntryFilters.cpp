/*
 * Turns a dictionary entry's raw text into the text to show, and reads the list of gaiji
 * replacements this needs. ParseGaijiReplacements makes records whose Mark has the form found in
 * the text, such as [B021]. FilterEntryText then runs the filters chosen by the display options,
 * each on the result of the one before. The filters return new text and keep no state, so the
 * outcome rests on the options, the list and the order of the calls.
 */
#include "EntryFilters.h"

#include "codepage.h"
#include "tivwctype.h"
#include "windows.h"
#include "winnls.h"

namespace wordbook {

namespace {

constexpr std::size_t kGaijiTextBytes = 1023;
constexpr char16_t kSyllableDot = u'･';

bool IsMarkDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// A mark is exactly six characters, and its digits are 0-9 and capital A-F, so [b021] is not one.
// Testing the length first keeps the indexing inside the text.
bool IsMarkAt(std::u16string_view t, std::size_t p)
{
    if (p + 6 > t.size() || t[p] != u'[' || t[p + 5] != u']') return false;
    for (std::size_t i = p + 1; i < p + 5; ++i)
        if (!IsMarkDigit(t[i])) return false;
    return true;
}

// The scan format "%lx=%s\n" of the replacement list, bounded.
class GaijiListReader {
public:
    explicit GaijiListReader(std::string_view bytes)
        : m_b(bytes)
    {
    }
    // Reads one record and returns false at the end or at the first thing that does not fit, which
    // ends the whole list. A text stops at a blank: after "B021=ab cd" the next call reads cd as a
    // code, finds no equals sign and stops.
    bool Next(GaijiReplacement& record)
    {
        SkipSpace();
        unsigned long code = 0;
        if (!ReadCode(code) || !Take('=')) return false;
        SkipSpace();
        std::string text;
        if (!ReadText(text)) return false;
        record.Mark.Format(u"[%04X]", code);
        record.Text = CString(MbToWide(text, CP_ACP));
        return true;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    void SkipSpace()
    {
        while (m_at < m_b.size() && IsSpace(m_b[m_at]))
            ++m_at;
    }
    bool Take(char c)
    {
        if (m_at >= m_b.size() || m_b[m_at] != c) return false;
        ++m_at;
        return true;
    }
    // Hexadecimal digits after an optional "0x"; a code past 32 bits stays at its largest.
    bool ReadCode(unsigned long& code)
    {
        // The prefix is passed over only when a digit follows. In "0x=" the 0 is the code, and
        // Take then fails on the x.
        if (m_at + 2 < m_b.size() && m_b[m_at] == '0' && (m_b[m_at + 1] == 'x' || m_b[m_at + 1] == 'X')
            && HexValue(m_b[m_at + 2]) >= 0)
            m_at += 2;
        const std::size_t start = m_at;
        for (int v; m_at < m_b.size() && (v = HexValue(m_b[m_at])) >= 0; ++m_at)
            code = code > 0xFFFFFFFul ? 0xFFFFFFFFul : code * 16 + static_cast<unsigned long>(v);
        return m_at > start;
    }
    bool ReadText(std::string& text)
    {
        const std::size_t start = m_at;
        std::size_t kept = 0;
        while (m_at < m_b.size() && !IsSpace(m_b[m_at])) {
            const std::size_t width = IsDBCSLeadByte(static_cast<BYTE>(m_b[m_at])) && m_at + 1 < m_b.size()
                    && !IsSpace(m_b[m_at + 1])
                ? 2
                : 1;
            // Beyond 1023 bytes nothing more is kept, but reading goes on to the end of the word
            // so that the next record starts in the right place.
            if (m_at + width - start <= kGaijiTextBytes) kept = m_at + width - start;
            m_at += width;
        }
        text.assign(m_b.substr(start, kept));
        return m_at > start;
    }

    std::string_view m_b;
    std::size_t m_at = 0;
};

} // namespace

std::vector<GaijiReplacement> ParseGaijiReplacements(std::string_view bytes)
{
    std::vector<GaijiReplacement> list;
    GaijiListReader reader(bytes);
    for (GaijiReplacement record; reader.Next(record);)
        list.push_back(record);
    return list;
}

bool IsGaijiMark(const CString& text, int position)
{
    // A negative position is refused before the cast, which would make it a huge index that wraps
    // round in the length test.
    return position >= 0 && IsMarkAt(text.str(), static_cast<std::size_t>(position));
}

CString RemoveLinks(const CString& text)
{
    std::u16string t = text.str();
    constexpr std::u16string_view open = u"<→";
    std::ptrdiff_t p = static_cast<std::ptrdiff_t>(t.find(open));
    while (p != static_cast<std::ptrdiff_t>(std::u16string::npos)) {
        const std::size_t e = t.find(u'>', static_cast<std::size_t>(p) + 2);
        if (e != std::u16string::npos) {
            std::ptrdiff_t cut = p + 2;
            bool link = true;
            // Works back from > over the digits to a |. In <→花見|12> the |12> is dropped and then
            // the <→, leaving 花見. With nothing but digits inside, the whole link goes; any other
            // character before the digits leaves it as it is.
            for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(e) - 1; j >= p + 2; --j) {
                if (iswdigit(t[j])) continue;
                link = t[j] == u'|';
                cut = j;
                break;
            }
            if (link) {
                t.erase(static_cast<std::size_t>(cut), e - static_cast<std::size_t>(cut) + 1);
                t.erase(static_cast<std::size_t>(p), 2);
                // p is signed because a link at position 0 takes it to -1. The search then resumes
                // at p + 1, where the link's text now begins.
                --p;
            }
        }
        p = static_cast<std::ptrdiff_t>(t.find(open, static_cast<std::size_t>(p + 1)));
    }
    return CString(std::move(t));
}

// Each slash either starts a deletion that the scan then passes over, or is kept: nothing
// before the scan's place changes, so one pass gives what deleting in place would.
CString RemovePhoneticSigns(const CString& text)
{
    const std::u16string& t = text.str();
    std::u16string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] == u'/') {
            std::size_t j = i + 1;
            if (j < t.size() && t[j] == u'/') {
                i = j + 1;
                continue;
            }
            // The signs must lie on one line and below U+0100: /kaetegori/ goes, slashes included.
            // In /あ/b/ the first slash is kept, since あ stops the scan, and /b/ goes.
            while (j < t.size() && t[j] < 0x100 && t[j] != u'\r' && t[j] != u'\n' && t[j] != u'/')
                ++j;
            if (j < t.size() && t[j] == u'/') {
                i = j + 1;
                continue;
            }
        }
        out += t[i++];
    }
    return CString(std::move(out));
}

namespace {

CString ChangeSyllableBreaks(const CString& text, bool mark)
{
    const std::u16string& t = text.str();
    std::u16string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        // A dot counts only between two letters, so both dots of a･･b stay, while cat･e becomes
        // cat-e or cate.
        const bool between = t[i] == kSyllableDot && !out.empty() && i + 1 < t.size() && iswalpha(out.back())
            && iswalpha(t[i + 1]);
        if (!between)
            out += t[i];
        else if (mark)
            out += u'-';
    }
    return CString(std::move(out));
}

} // namespace

CString MarkSyllableBreaks(const CString& text)
{
    return ChangeSyllableBreaks(text, true);
}

CString RemoveSyllableBreaks(const CString& text)
{
    return ChangeSyllableBreaks(text, false);
}

CString ReplaceGaiji(const CString& text, const std::vector<GaijiReplacement>& replacements)
{
    CString result = text;
    // Records are applied in list order, so a mark brought in by one replacement text can still be
    // replaced by a later record, but not by an earlier one.
    for (const GaijiReplacement& r : replacements) {
        if (result.Find(u'[') < 0) break; // every mark begins with "["
        result.Replace(r.Mark, r.Text);
    }
    return result;
}

CString RemoveGaijiMarks(const CString& text)
{
    const std::u16string& t = text.str();
    std::u16string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        if (IsMarkAt(t, i)) {
            i += 6;
            continue;
        }
        out += t[i++];
    }
    return CString(std::move(out));
}

CString FilterEntryText(
    const CString& text, const DisplayOptions& options, const std::vector<GaijiReplacement>& replacements)
{
    CString t = text;
    if (options.LinkVisible == 0) t = RemoveLinks(t);
    if (options.PhSignsVisible == 0) t = RemovePhoneticSigns(t);
    t = options.SyllableVisible != 0 ? MarkSyllableBreaks(t) : RemoveSyllableBreaks(t);
    // Replacing has to come before removing, or no mark would be left to replace; what remains
    // after it are marks without a record. Both follow the other filters, so replacement texts are
    // not searched for links, slashes or dots.
    if (options.GaijiReplace != 0) t = ReplaceGaiji(t, replacements);
    if (options.GaijiVisible == 0) t = RemoveGaijiMarks(t);
    return t;
}

} // namespace wordbook
