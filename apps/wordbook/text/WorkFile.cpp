/*
 * Turns the engine's work file into result entries and candidate search words. ParseWorkFile runs
 * one LineReader over the bytes: ReadEntries takes lines up to the list mark, and ReadCandidates
 * goes on from that same position, so their order matters. Each candidate line goes through
 * CandidateWord, which cuts the brackets first and then keeps a run of characters of one width, as
 * Windows classifies them.
 */
#include "WorkFile.h"

#include <unordered_set>

#include "codepage.h"
#include "windows.h"
#include "winnls.h"

namespace wordbook {

namespace {

constexpr std::size_t kLineBytes = 1023;
// A tab is not in the set, so a line holding only a tab counts as text.
constexpr const char16_t* kLineTrim = u"\x3000 \r\n";
constexpr std::u16string_view kListStart = u"<項目一覧>";
constexpr std::u16string_view kItemEnd = u"<次項目:";

// Bracket pairs in the order they are cut.
constexpr char16_t kBracketPairs[][2] = {
    { u'〔', u'〕' },
    { u'(', u')' },
    { u'<', u'>' },
    { u'《', u'》' },
    { u'[', u']' },
    { u'{', u'}' },
    { u'（', u'）' },
    { u'［', u'］' },
    { u'｛', u'｝' },
    { u'〈', u'〉' },
    { u'【', u'】' },
    { u'「', u'」' },
    { u'『', u'』' },
    { u'＜', u'＞' },
    { u'≪', u'≫' },
};
constexpr char16_t kCutToEnd = u'【';
constexpr std::u16string_view kDashes = u"-･―－‐・";

// Reads the file a line at a time, as the device's line reader does with its buffer of
// 1024 bytes.
class LineReader {
public:
    explicit LineReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    // The next line, converted and trimmed; false at the end of the file.
    bool Next(CString& line)
    {
        if (m_at >= m_bytes.size()) return false;
        std::size_t end = m_at;
        while (end < m_bytes.size()) {
            const std::size_t width
                = IsDBCSLeadByte(static_cast<BYTE>(m_bytes[end])) && end + 1 < m_bytes.size() ? 2 : 1;
            // A character takes at most 2 bytes, so every call moves forward. With two-byte
            // characters alone, 511 make 1022 bytes and one more would reach 1024, so that one
            // starts the next piece.
            if (end + width - m_at > kLineBytes) break;
            end += width;
            if (m_bytes[end - 1] == '\n') break;
        }
        line = CString(MbToWide(m_bytes.substr(m_at, end - m_at), CP_ACP));
        line.Trim(kLineTrim);
        m_at = end;
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

bool StartsWith(const CString& line, std::u16string_view prefix)
{
    return std::u16string_view(line.str()).substr(0, prefix.size()) == prefix;
}

// Reads entries up to the candidate list; true when the list starts.
bool ReadEntries(LineReader& reader, std::vector<ResultEntry>& results)
{
    ResultEntry entry;
    int lines = 0;
    CString line;
    while (reader.Next(line)) {
        if (line.IsEmpty()) continue;
        if (line.str() == kListStart) return true;
        if (StartsWith(line, kItemEnd)) {
            // Entries are stored only here, so lines gathered before a list mark or the file's
            // end, without an end line, are dropped.
            results.push_back(std::move(entry));
            entry = {};
            lines = 0;
            continue;
        }
        if (lines++ == 0) {
            entry.Heading = line;
            entry.Text = line;
        } else {
            entry.Text += u"\r\n";
            entry.Text += line;
        }
    }
    return false;
}

void ReadCandidates(LineReader& reader, std::vector<CandidateEntry>& candidates)
{
    std::unordered_set<std::u16string> seen;
    CString line;
    while (reader.Next(line)) {
        if (line.IsEmpty()) continue;
        if (StartsWith(line, kItemEnd)) return;
        CString word = CandidateWord(line);
        // The key is the whole line, not the word: さくら and さくら〔桜〕 both stay, with the same word.
        if (word.IsEmpty() || !seen.insert(line.str()).second) continue;
        candidates.push_back({ line, std::move(word) });
    }
}

// The half-width flag of a character; false when its type cannot be read.
bool ReadHalfWidth(char16_t c, bool& halfWidth)
{
    WORD type = 0;
    if (!GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE3, &c, 1, &type)) return false;
    halfWidth = (type & C3_HALFWIDTH) != 0;
    return true;
}

} // namespace

void ParseWorkFile(
    std::string_view bytes, std::vector<ResultEntry>& results, std::vector<CandidateEntry>& candidates)
{
    results.clear();
    candidates.clear();
    LineReader reader(bytes);
    if (ReadEntries(reader, results)) ReadCandidates(reader, candidates);
}

CString CutBrackets(const CString& line)
{
    std::u16string w = line.str();
    for (const auto& pair : kBracketPairs) {
        for (;;) {
            const std::size_t s = w.find(pair[0]);
            if (s == std::u16string::npos) break;
            // The nearest closing bracket counts, without nesting: "((a))" loses "((a)" and keeps
            // ")". Even "【" needs its closing bracket somewhere after it, else the line stays
            // uncut.
            const std::size_t e = w.find(pair[1], s + 1);
            if (e == std::u16string::npos) break;
            w.erase(s, pair[0] == kCutToEnd ? std::u16string::npos : e - s + 1);
        }
    }
    return CString(std::move(w));
}

CString CandidateWord(const CString& line)
{
    CString w = CutBrackets(line);
    if (w.GetAt(0) == u'○') return w.Mid(1);
    bool firstHalf = false;
    // The first character sets the width even when it is a dash that is dropped below.
    if (w.IsEmpty() || !ReadHalfWidth(w.GetAt(0), firstHalf)) return CString();
    std::u16string rest;
    rest.reserve(w.str().size());
    for (char16_t c : w.str())
        if (kDashes.find(c) == std::u16string_view::npos) rest += c;
    std::u16string word;
    for (char16_t c : rest) {
        bool half = false;
        if (ReadHalfWidth(c, half) && half != firstHalf) break;
        // Only the blank of the run's own width is skipped here; a blank of the other width has
        // already ended the run above.
        if (c != (firstHalf ? u' ' : u'\x3000')) word += c;
    }
    return CString(std::move(word));
}

} // namespace wordbook
