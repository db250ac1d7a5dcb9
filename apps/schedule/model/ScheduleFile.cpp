/*
 * Writes the schedule book as comma-separated lines in the system's ANSI code page and rebuilds it
 * from them. Saving gathers the whole file in memory and puts it in place in one call. Loading
 * reads the bytes first, clears the book, then takes one line per day: the date opens an entry,
 * and the texts after it become the title, pool texts for days before today, or repeat rules from
 * today on. Days must come in ascending order, because loading appends them.
 */
#include "ScheduleFile.h"

#include "FolderPath.h"
#include "ScheduleBook.h"

#include <codepage.h>
#include <windows.h>
#include <winfile.h>

#include <limits>
#include <string>

namespace {

constexpr int kColumns = 11;

// One "%d" of the C library's scanf: blanks, a sign and digits; false without digits.
bool ScanInt(const CString& text, int& pos, int& value)
{
    const int length = text.GetLength();
    while (pos < length && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    bool negative = false;
    if (pos < length && (text[pos] == u'+' || text[pos] == u'-')) negative = text[pos++] == u'-';
    const int first = pos;
    long long n = 0;
    while (pos < length && text[pos] >= u'0' && text[pos] <= u'9') {
        // Stops the value at nine digits so that it fits an int, while the rest is still consumed:
        // 123456789012 reads as 123456789.
        if (n < 100000000) n = n * 10 + (text[pos] - u'0');
        ++pos;
    }
    if (pos == first) return false;
    value = static_cast<int>(negative ? -n : n);
    return true;
}

bool ScanChar(const CString& text, int& pos, char16_t ch)
{
    if (text[pos] != ch) return false;
    ++pos;
    return true;
}

void AppendLine(std::string& out, const CString& line)
{
    out += WideToMb(line.str(), CP_ACP);
    out += "\r\n";
}

} // namespace

CString EscapeScheduleText(const CString& text)
{
    CString out(text);
    // The comma step comes last, or its own backslash would be doubled: a\b,c becomes a\\b\commac.
    out.Replace(u"\\", u"\\YEN");
    out.Replace(u"\\YEN", u"\\\\");
    out.Replace(u",", u"\\comma");
    return out;
}

CString UnescapeScheduleText(const CString& text)
{
    CString out(text);
    // Pairs are parked as \YEN first; otherwise the escaped text \\comma would be taken for a
    // backslash and a comma.
    out.Replace(u"\\\\", u"\\YEN");
    out.Replace(u"\\comma", u",");
    out.Replace(u"\\YEN", u"\\");
    return out;
}

int ScheduleBook::Save(const CString& path, const CString& header, const CString* weekdayNames)
{
    CreateDirectoryPath(path);
    std::string out;
    AppendLine(out, header);
    for (const ScheduleEntry& entry : m_entries) {
        DateParts p;
        SplitDate(entry.GetDate(), p);
        DateParts named;
        SplitDate(MakeDate(p.year, p.month, p.day), named);
        CString line;
        // Names start at index 1 while weekdays start at 0: Wednesday 3 March 2027 takes name 4.
        // Without names the brackets stay empty.
        line.Format(u"%d/%d/%d(%s)", p.year, p.month, p.day,
            weekdayNames ? weekdayNames[named.weekday + 1] : CString());
        for (int field = 0; field < ScheduleEntry::FieldCount; ++field) {
            line += u',';
            // The code page writes the yen sign as the backslash byte; escaping it as
            // one keeps the columns intact (it reads back as that byte's character).
            CString text = entry.GetField(field);
            text.Replace(u'\u00A5', u'\\');
            // A line break (pasted Japanese input can hold one) would split the day's line.
            text.Replace(u'\r', u' ');
            text.Replace(u'\n', u' ');
            line += EscapeScheduleText(text);
        }
        AppendLine(out, line);
    }
    // Replaced in one step: a save stopped at any moment leaves either the old schedule or
    // the new one, never a cut or missing file.
    if (!ReplaceDeviceFile(path.str(), out)) return -1;
    m_modified = 0;
    return 0;
}

int ScheduleBook::Load(const CString& path)
{
    std::string bytes;
    if (!ReadDeviceFile(path.str(), bytes)) return -1;
    Clear();
    int status = 0;
    ScheduleDate lastDate = std::numeric_limits<ScheduleDate>::min();
    // Whole lines of any length: a long line is never cut into pieces that a later
    // save would write back shortened.
    std::size_t start = bytes.find('\n');
    // Starting at the first line break skips the header; the size test keeps a final line break
    // from opening one more, empty line.
    while (start != std::string::npos && start + 1 < bytes.size()) {
        ++start;
        std::size_t end = bytes.find('\n', start);
        const std::size_t stop = end == std::string::npos ? bytes.size() : end;
        CString line(MbToWide(std::string_view(bytes).substr(start, stop - start), CP_ACP));
        line.TrimRight(u"\r\n");
        LoadLine(line, lastDate, status);
        start = end;
    }
    // Adding the rules marks the book as changed, which a freshly loaded book is not.
    m_modified = 0;
    return status;
}

bool ScheduleBook::AcceptDate(const CString& column, ScheduleDate lastDate, ScheduleDate& date) const
{
    int pos = 0, year = 0, month = 0, day = 0;
    if (!ScanInt(column, pos, year) || !ScanChar(column, pos, u'/') || !ScanInt(column, pos, month)
        || !ScanChar(column, pos, u'/') || !ScanInt(column, pos, day))
        return false;
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) return false;
    date = MakeDate(year, month, day);
    DateParts p;
    // MakeDate lets days overflow: 30 February 2027 comes back as 2 March and is refused here.
    if (!SplitDate(date, p) || p.year != year || p.month != month || p.day != day) return false;
    // Strictly later keeps the entries ascending and unique without a search.
    return date > lastDate;
}

void ScheduleBook::LoadLine(const CString& line, ScheduleDate& lastDate, int& status)
{
    int column = 0;
    int from = 0;
    while (column < kColumns && from <= line.GetLength()) {
        int comma = line.Find(u',', from);
        const int to = comma < 0 ? line.GetLength() : comma;
        const CString text = line.Mid(from, to - from);
        if (column == 0) {
            ScheduleDate date = 0;
            // An unusable date drops the whole line; lastDate stays, so later lines are still
            // measured against the last accepted day.
            if (!AcceptDate(text, lastDate, date)) return;
            lastDate = date;
            m_entries.Add(ScheduleEntry(date));
        } else if (!text.IsEmpty()) {
            LoadText(
                static_cast<int>(m_entries.GetSize()) - 1, column - 1, UnescapeScheduleText(text), status);
        }
        if (comma < 0) break;
        from = comma + 1;
        ++column;
    }
}

void ScheduleBook::LoadText(int position, int field, const CString& text, int& status)
{
    const ScheduleDate date = m_entries[position].GetDate();
    if (field == 0) {
        m_titleDates.Add(date);
        m_entries[position].SetTitle(text);
        return;
    }
    // Past days point into the pool, so their texts do not occupy slots of the rules.
    if (date < m_today) {
        m_entries[position].SetReference(field, m_pool.Intern(text));
        return;
    }
    int result = 0;
    // Each kind spans three fields: field 6 gives 5 % 3, weekly slot 2.
    const int slot = (field - 1) % Slots;
    if (field < ScheduleEntry::WeeklyField)
        result = AddDaily(date, date, text, slot);
    else if (field < ScheduleEntry::MonthlyField)
        result = AddWeekly(date, date, text, slot);
    else
        result = AddMonthly(date, date, text, slot);
    // Other codes are passed over, and once set the status stays for the rest of the load.
    if (result == -1) status = -2;
}
