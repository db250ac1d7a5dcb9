/*
 * Turns a text source of dictionary records into the bytes of an index file in two steps.
 * ParseDicSource fills a DicSource line by line; WriteDic checks its sizes, has Expand cut the
 * bodies into blocks and Groups count the runs of equal initials, then joins header, index records
 * and blocks. Index and blocks come from one list in one order, so the nth block belongs to the
 * nth index record. Failures travel as false with a message in error, and bytes is set only after
 * the checks have passed.
 */
#include "DicWriter.h"

#include <charconv>
#include <cstdint>
#include <map>

namespace dicwrite {
namespace {

constexpr int kHeaderCells = 4;
constexpr int kTrailingValues = 64;

// The bounds also keep out bytes above 127, which are negative where char is signed and above 95
// where it is not. PackCells relies on this range: ch - 32 then fits in six bits.
bool IsSign(char ch)
{
    return ch >= 32 && ch <= 95;
}

bool Fail(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

// The whole text must be the number: "64x" fails because the conversion stops before the end. A
// minus sign is accepted.
bool ReadInt(std::string_view text, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool SetHeaderValue(std::string_view key, std::string_view value, DicSource& out)
{
    static const std::map<std::string_view, int DicSource::*> keys = {
        { "dic", &DicSource::dicNo },
        { "serial", &DicSource::serial },
        { "mode", &DicSource::mode },
        { "cells", &DicSource::cellsPerBlock },
        { "width", &DicSource::recordWidth },
        { "k", &DicSource::k },
    };
    const auto found = keys.find(key);
    return found != keys.end() && ReadInt(value, out.*(found->second));
}

// "AB|3|XY" has its bars at 2 and 4 and gives word AB, flag 3 and body XY. A third bar would stay
// in the body, where Expand refuses it.
bool ParseRecord(std::string_view line, DicRecord& record)
{
    const std::size_t a = line.find('|');
    const std::size_t b = line.find('|', a + 1);
    if (b == std::string_view::npos) return false;
    record.word = line.substr(0, a);
    const std::string_view flag = line.substr(a + 1, b - a - 1);
    if (flag.size() > 1 || (flag.size() == 1 && (flag[0] < '0' || flag[0] > '9'))) return false;
    record.flag = flag.empty() ? -1 : flag[0] - '0';
    record.body = line.substr(b + 1);
    return true;
}

// Four 6-bit cells into every 3 bytes.
void PackCells(const std::string& cells, std::string& out)
{
    // The first cell takes the lowest bits, and the casts drop what runs over a byte. "AB" and two
    // blanks are 33, 34, 0, 0 and become A1 08 00. A rest of fewer than four cells is not packed,
    // so Block pads first.
    for (std::size_t i = 0; i + 4 <= cells.size(); i += 4) {
        const int c0 = cells[i] - 32, c1 = cells[i + 1] - 32, c2 = cells[i + 2] - 32, c3 = cells[i + 3] - 32;
        out += static_cast<char>(c0 | (c1 << 6));
        out += static_cast<char>((c1 >> 2) | (c2 << 4));
        out += static_cast<char>((c2 >> 4) | (c3 << 2));
    }
}

// One block: its header cells, the text padded with blanks to four cells, then FF FF FF when
// room is left, and FF up to the block's size.
std::string Block(const std::string& text, bool continued, int cellsPerBlock)
{
    std::string cells(kHeaderCells, ' ');
    if (continued) cells[0] = '0';
    cells += text;
    while (cells.size() % 4)
        cells += ' ';
    std::string out;
    PackCells(cells, out);
    // 64 cells take 48 bytes. The resize does not cut text off, since a chunk has at most
    // cellsPerBlock - 4 signs and WriteDic accepts only multiples of 4.
    out.resize(cellsPerBlock / 4 * 3, '\xFF');
    return out;
}

struct FileRecord {
    std::string text;
    std::string block;
};

// With 64 cells per block, a body of 130 signs is cut into 60, 60 and 10: three file records, the
// first two with blocks marked as continued. An empty body still gets one block.
bool Expand(const DicSource& source, std::vector<FileRecord>& out, std::string& error)
{
    const std::size_t room = source.cellsPerBlock - kHeaderCells;
    for (const DicRecord& record : source.records) {
        const std::string text
            = (record.flag >= 0 ? std::string(1, char('0' + record.flag)) : "") + record.word;
        // Groups takes a leading digit for a flag, so a bare word that starts with one would be
        // put under the wrong initial.
        if (record.flag < 0 && !record.word.empty() && record.word[0] >= '0' && record.word[0] <= '9')
            return Fail(error, "word \"" + record.word + "\" begins with a digit and has no flag");
        if (record.word.empty() || text.size() > static_cast<std::size_t>(source.recordWidth))
            return Fail(error, "record \"" + text + "\" is empty or wider than the record width");
        for (char ch : text)
            if (!IsSign(ch) || ch == '_')
                return Fail(error, "record \"" + text + "\" holds a sign outside the index");
        for (char ch : record.body)
            if (!IsSign(ch))
                return Fail(error, "body of \"" + text + "\" holds a character outside braille ASCII");
        std::size_t at = 0;
        do {
            const std::string chunk = record.body.substr(at, room);
            at += room;
            const bool continued = at < record.body.size();
            // at exceeds room from the second chunk on. The 9 stands in place of the record's own
            // flag, and a word as wide as the record loses its last sign to make space for it.
            const std::string owner = at > room ? ("9" + record.word).substr(0, source.recordWidth) : text;
            out.push_back({ owner, Block(chunk, continued, source.cellsPerBlock) });
        } while (at < record.body.size());
    }
    return true;
}

// Runs of records with the same initial (the first sign after the flag).
bool Groups(const std::vector<FileRecord>& records, std::vector<int>& counts, std::vector<int>& initials,
    std::string& error)
{
    for (const FileRecord& record : records) {
        const bool flagged = record.text[0] >= '0' && record.text[0] <= '9';
        const int initial = static_cast<unsigned char>(record.text[flagged ? 1 : 0]);
        if (!initials.empty() && initials.back() == initial) {
            ++counts.back();
            continue;
        }
        for (int seen : initials)
            if (seen == initial)
                return Fail(
                    error, "records of initial '" + std::string(1, char(initial)) + "' are not together");
        initials.push_back(initial);
        counts.push_back(1);
    }
    return true;
}

std::string Header(const DicSource& source, int recordCount, const std::vector<int>& counts,
    const std::vector<int>& initials)
{
    std::string fields;
    auto add = [&fields](long long value) { fields += std::to_string(value) + "_"; };
    add(source.k);
    add(source.serial);
    add(source.dicNo);
    add(0);
    add(source.cellsPerBlock);
    // 123456 records are written as 12 and 3456; the limit in WriteDic keeps each part to four
    // digits.
    add(recordCount / 10000);
    add(recordCount % 10000);
    add(source.recordWidth);
    add(0);
    add(source.mode);
    // Counting "DIC" as field 0, mode is field 11. The zeros fill the fields up to k, which puts
    // the group count in field k + 1; with k = 11 none are added.
    for (int field = 12; field <= source.k; ++field)
        add(0);
    add(static_cast<long long>(counts.size()));
    for (int count : counts)
        add(count);
    for (int initial : initials)
        add(initial);
    for (int i = 0; i < kTrailingValues; ++i)
        add(i);
    // "DIC_" and the header length in five digits take the first 10 bytes.
    const std::size_t length = 10 + fields.size();
    // The length includes these digits themselves, so it is also the offset of the first index
    // record. 253 bytes of fields give 263, written as 00263.
    std::string digits = std::to_string(length);
    digits.insert(0, 5 - digits.size(), '0');
    return "DIC_" + digits + "_" + fields;
}

} // namespace

bool ParseDicSource(std::string_view text, DicSource& out, std::string& error)
{
    out = DicSource();
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.starts_with("//")) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // Tested before the record form, which would take this line for a record with an empty
        // word. The text is joined on without a separator.
        if (line[0] == '|') {
            if (out.records.empty()) return Fail(error, where + "continuation without a record");
            out.records.back().body += line.substr(1);
        } else if (line.find('|') != std::string_view::npos) {
            DicRecord record;
            if (!ParseRecord(line, record)) return Fail(error, where + "record is not word|flag|body");
            out.records.push_back(std::move(record));
        } else {
            const std::size_t blank = line.find(' ');
            if (blank == std::string_view::npos
                || !SetHeaderValue(line.substr(0, blank), line.substr(blank + 1), out))
                return Fail(error, where + "unknown setting");
        }
    }
    return true;
}

bool WriteDic(const DicSource& source, std::string& bytes, std::string& error)
{
    // Expand subtracts the header cells and keeps the result unsigned, so a block smaller than the
    // header would give a huge room.
    if (source.cellsPerBlock <= kHeaderCells || source.cellsPerBlock % 4)
        return Fail(error, "cells per block must be a multiple of 4 above 4");
    if (source.recordWidth < 1 || source.k < 11) return Fail(error, "record width below 1 or k below 11");
    std::vector<FileRecord> records;
    std::vector<int> counts, initials;
    if (!Expand(source, records, error) || !Groups(records, counts, initials, error)) return false;
    if (records.size() > 99999999) return Fail(error, "too many records");
    bytes = Header(source, static_cast<int>(records.size()), counts, initials);
    for (const FileRecord& record : records) {
        bytes += record.text;
        bytes.append(source.recordWidth - record.text.size(), '\0');
    }
    for (const FileRecord& record : records)
        bytes += record.block;
    return true;
}

} // namespace dicwrite
