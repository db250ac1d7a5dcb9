#include "TacLex.h"

#include "winfile.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kHeaderLine = "// taclex history file ver 1.0\n";
constexpr std::size_t kLineLimit = 499;

// One byte a character: the low byte of each UTF-16 unit. A control character ends the word, as
// it does when the file is read, so a line break in a word never makes a line of its own.
std::string LowBytes(const std::u16string& text, std::size_t limit)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit && (text[i] & 0xFF) >= 32; ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

// Replaced in one step, so a failed write keeps the old file. The folder is made when missing.
bool ReplaceHistoryFile(const CString& path, std::string_view bytes)
{
    const int slash = path.ReverseFind(u'\\');
    if (slash > 0) CreateDirectoryW(path.Left(slash), nullptr);
    return ReplaceDeviceFile(path.str(), bytes);
}

int DigitsValue(std::string_view digits)
{
    int value = 0;
    for (char ch : digits)
        value = value * 10 + (ch >= '0' && ch <= '9' ? ch - '0' : 0);
    return value;
}

// "h<d>:<word>" or "h<dd>?<word>"; false for a line too short to hold the number.
bool ParseLine(std::string_view line, int& dicNo, CString& word)
{
    if (line.size() < 3 || line[0] != 'h') return false;
    const bool oneDigit = line[2] == ':';
    if (!oneDigit && line.size() < 4) return false;
    dicNo = DigitsValue(line.substr(1, oneDigit ? 1 : 2));
    std::u16string text;
    for (char ch : line.substr(oneDigit ? 3 : 4)) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 32 || b > 127) break;
        text += static_cast<char16_t>(b);
    }
    word = CString(std::move(text));
    return true;
}

} // namespace

CTacLex_History::CTacLex_History()
    : CTacLex_History(20)
{
}

// Entries are allocated as they come, so a large capacity costs nothing until used.
CTacLex_History::CTacLex_History(int capacity)
    : m_capacity(std::max(capacity, 1))
    , m_current(0)
    , m_count(0)
{
}

CTacLex_History::CTacLex_History(const CTacLex_History& other) = default;
CTacLex_History& CTacLex_History::operator=(const CTacLex_History& other) = default;
CTacLex_History::~CTacLex_History() = default;

int CTacLex_History::push(int dicNo, CString word)
{
    if (m_count == m_capacity) {
        m_words.erase(m_words.begin());
        m_dicNos.erase(m_dicNos.begin());
        m_count = m_capacity - 1;
    }
    m_words.push_back(std::move(word));
    m_dicNos.push_back(dicNo);
    m_current = ++m_count;
    return m_count;
}

int CTacLex_History::popdic()
{
    return m_current >= 0 && m_current < m_count ? m_dicNos[m_current] : -1;
}

CString CTacLex_History::popword()
{
    return m_current >= 0 && m_current < m_count ? m_words[m_current] : CString();
}

bool CTacLex_History::enablepop(int direction)
{
    if (m_count == 0) return false;
    switch (direction) {
    case 0:
        return m_current >= 0 && m_current < m_count;
    case 1:
        if (m_current < 0 || m_current >= m_count - 1) return false;
        ++m_current;
        return true;
    case -1:
        if (m_current < 1 || m_current > m_count) return false;
        --m_current;
        return true;
    default:
        return false;
    }
}

bool CTacLex_History::save(CString path)
{
    if (m_count == 0) return false;
    std::string out = kHeaderLine;
    for (int i = 0; i < m_count; ++i)
        out += "h" + std::to_string(m_dicNos[i]) + ":" + LowBytes(m_words[i].str(), kLineLimit) + "\n";
    return ReplaceHistoryFile(path, out);
}

// A line is read up to 499 characters; the rest of a longer line is passed over, never read
// as a line of its own.
bool CTacLex_History::load(CString path)
{
    std::string contents;
    if (!ReadDeviceFile(path.str(), contents)) return false;
    m_words.clear();
    m_dicNos.clear();
    m_count = m_current = 0;
    std::size_t at = 0;
    while (at < contents.size()) {
        std::size_t end = contents.find('\n', at);
        if (end == std::string::npos) end = contents.size();
        const std::string_view line = std::string_view(contents).substr(at, std::min(end - at, kLineLimit));
        int dicNo = 0;
        CString word;
        if (ParseLine(line, dicNo, word)) push(dicNo, word);
        at = end + 1;
    }
    m_current = m_count;
    return true;
}

bool CTacLex_History::delete_history(CString path)
{
    const bool written = ReplaceHistoryFile(path, kHeaderLine);
    m_words.clear();
    m_dicNos.clear();
    m_count = m_current = 0;
    return written;
}
