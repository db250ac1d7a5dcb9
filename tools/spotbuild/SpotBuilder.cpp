/*
 * Turns a CSV of spots into little-endian column files and writes them to a folder. ParseSpotCsv
 * passes each line it does not skip through ParseLine, so its records have a code with a slot and
 * a name free of control bytes; the later steps rely on both. Each record goes to its category's
 * slot and to slot 64. BuildSlot sorts a slot's spots and links its columns by row number,
 * BuildNameFile shortens the names with listed words, and WriteSpotDatabase replaces an earlier
 * build's files.
 */
#include "SpotBuilder.h"

#include "codepage.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace spotbuild {
namespace {

constexpr std::uint32_t kMaxRows = 1u << 24; // row numbers have 24 bits in the lon entries

// Lowest byte first on every host: 0x01020304 becomes 04 03 02 01. Negative positions keep their
// two's complement bits.
void PutInt(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string_view Trim(std::string_view s)
{
    size_t first = s.find_first_not_of(" \t\r");
    return first == std::string_view::npos ? std::string_view()
                                           : s.substr(first, s.find_last_not_of(" \t\r") + 1 - first);
}

template <class T> bool ParseNumber(std::string_view s, T& value)
{
    s = Trim(s);
    // from_chars does not skip spaces, hence the Trim. It stops at the first character that does
    // not fit, so end must be the end of the text: "12x" fails.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseLine(std::string_view line, SpotRecord& record, std::string& error)
{
    // Only the first three commas separate fields; the rest is the name, commas included:
    // "1,100,200,A,B" gives "A,B".
    std::string_view fields[3];
    for (auto& field : fields) {
        size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            error = "expected code,latitude,longitude,name";
            return false;
        }
        field = line.substr(0, comma);
        line.remove_prefix(comma + 1);
    }
    if (!ParseNumber(fields[0], record.code) || SlotOfCode(record.code) < 0) {
        error = "bad category code";
        return false;
    }
    if (!ParseNumber(fields[1], record.lat) || !ParseNumber(fields[2], record.lon)) {
        error = "bad position";
        return false;
    }
    std::string_view name = Trim(line);
    // The name file reserves bytes below 0x20: 0 ends a text and 1 to 31 stand for words. Without
    // the cast, UTF-8 bytes from 0x80 up would be negative where char is signed.
    bool control
        = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (name.empty() || control || !Utf8ToCp932(name, record.name)) {
        error = "empty name, a control character or a character without a CP932 form";
        return false;
    }
    return true;
}

// Replaces every occurrence of each word by its code byte, words in list order.
std::string EncodeName(std::string text, const std::vector<std::string>& words)
{
    // Earlier words win overlaps: with "AB" and "BC", "ABC" becomes byte 1 and "C", and "BC" no
    // longer matches. A code byte cannot match a later word, because WordsUsed passes no word with
    // bytes below 0x20. It also drops empty words, on which this loop would never end.
    for (size_t w = 0; w < words.size(); ++w) {
        for (size_t at = text.find(words[w]); at != std::string::npos; at = text.find(words[w], at + 1))
            text.replace(at, words[w].size(), 1, static_cast<char>(w + 1));
    }
    return text;
}

// Searches the names before any coding, so a word can take a place although earlier words then
// consume all its occurrences. The cap keeps the codes below 0x20.
std::vector<std::string> WordsUsed(
    const std::vector<std::string>& rowNames, const std::vector<std::string>& words)
{
    std::vector<std::string> used;
    for (const auto& word : words) {
        if (used.size() == static_cast<size_t>(kMaxWords)) break;
        bool usable = !word.empty() && std::none_of(word.begin(), word.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20;
        });
        if (usable && std::any_of(rowNames.begin(), rowNames.end(), [&](const std::string& name) {
                return name.find(word) != std::string::npos;
            }))
            used.push_back(word);
    }
    return used;
}

SlotFiles BuildSlot(
    const std::vector<const SpotRecord*>& spots, bool allSpots, const std::vector<std::string>& words)
{
    std::vector<const SpotRecord*> rows(spots);
    std::stable_sort(
        rows.begin(), rows.end(), [](const SpotRecord* a, const SpotRecord* b) { return a->lat > b->lat; });
    std::vector<std::uint32_t> byLon(rows.size());
    std::iota(byLon.begin(), byLon.end(), 0u);
    std::stable_sort(byLon.begin(), byLon.end(),
        [&](std::uint32_t a, std::uint32_t b) { return rows[a]->lon > rows[b]->lon; });

    SlotFiles files;
    std::vector<std::string> names;
    for (const SpotRecord* spot : rows) {
        PutInt(files.lat, static_cast<std::uint32_t>(spot->lat));
        names.push_back(spot->name);
    }
    // The inverse of byLon: where each row stands in the lon column. Longitudes 10, 30, 20 in rows
    // 0 to 2 give byLon 1, 2, 0 and lonPosition 2, 0, 1.
    std::vector<std::uint32_t> lonPosition(rows.size());
    for (std::uint32_t pos = 0; pos < byLon.size(); ++pos) {
        std::uint32_t row = byLon[pos];
        lonPosition[row] = pos;
        PutInt(files.lon, static_cast<std::uint32_t>(rows[row]->lon));
        // The row takes the low 24 bits and the code the top 8, so row 5 of code 12 is stored as
        // 0x0C000005.
        PutInt(files.lon, row | static_cast<std::uint32_t>(rows[row]->code) << 24);
    }
    if (allSpots) {
        for (std::uint32_t row = 0; row < rows.size(); ++row)
            PutInt(files.latlon, lonPosition[row] | static_cast<std::uint32_t>(rows[row]->code) << 24);
    }
    files.name = BuildNameFile(names, words);
    return files;
}

// lat.dat, lat07.dat, latlon.dat and the like, as an earlier build wrote them.
bool IsColumnFile(const std::string& leaf)
{
    for (int slot = 0; slot <= kAllSpotsSlot; ++slot)
        for (const char* column : { "lat", "lon", "name", "latlon" })
            if (leaf == ColumnFileName(column, slot)) return true;
    return false;
}

bool WriteFile(const std::filesystem::path& path, const std::string& data, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffer, so an error that shows only then, such as a full disk, is still
    // reported.
    out.close();
    if (!out) error = "cannot write " + path.string();
    return static_cast<bool>(out);
}

} // namespace

// No two codes share a slot: 22 goes to 21, 99 fills 22, and 64 stays free for all spots.
int SlotOfCode(int code)
{
    if (code >= 1 && code <= 22) return code - 1;
    if (code == 99) return 22;
    if (code >= 23 && code <= 63) return code;
    return -1;
}

std::string ColumnFileName(std::string_view column, int slot)
{
    std::string name(column);
    if (slot < kAllSpotsSlot) {
        name += static_cast<char>('0' + slot / 10);
        name += static_cast<char>('0' + slot % 10);
    }
    return name + ".dat";
}

bool Utf8ToCp932(std::string_view utf8, std::string& cp932)
{
    std::u16string wide = MbToWide(utf8, CP_UTF8);
    cp932 = WideToMb(wide, CP_ACP);
    // A character without a CP932 form does not survive the way back unchanged. The output is
    // filled even when the result is false.
    return MbToWide(cp932, CP_ACP) == wide && wide.find(u'\uFFFD') == std::u16string::npos;
}

bool ParseSpotCsv(std::string_view text, std::vector<SpotRecord>& records, std::string& error)
{
    records.clear();
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (line.empty() || line.front() == '#' || line.starts_with("code")) continue;
        SpotRecord record;
        record.line = number;
        if (!ParseLine(line, record, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
        records.push_back(std::move(record));
    }
    // Slot 64 holds every record, so checking the total bounds the row numbers of all slots.
    if (records.size() >= kMaxRows) {
        error = "too many spots";
        return false;
    }
    return true;
}

std::vector<std::string> ParseWordList(std::string_view text)
{
    std::vector<std::string> words;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string word;
        if (!line.empty() && line.front() != '#' && Utf8ToCp932(line, word)) words.push_back(word);
    }
    return words;
}

// The file holds four counts (rows, distinct texts, words, dictionary bytes), word offsets,
// dictionary, row offsets and texts; offsets count from the start of their own area. Names "ABC",
// "ABC", "D" with the word "AB" give counts 3, 2, 1, 3 and row offsets 0, 0, 3.
std::string BuildNameFile(const std::vector<std::string>& rowNames, const std::vector<std::string>& words)
{
    std::vector<std::string> used = WordsUsed(rowNames, words);
    std::string dictionary, textArea;
    std::vector<std::uint32_t> wordOffsets, rowOffsets;
    for (const auto& word : used) {
        wordOffsets.push_back(static_cast<std::uint32_t>(dictionary.size()));
        dictionary += word;
        dictionary += '\0';
    }
    std::map<std::string, std::uint32_t> stored;
    for (const auto& name : rowNames) {
        std::string coded = EncodeName(name, used);
        // The offset is the text area's current end, where a new text goes next; for a repeated
        // text emplace keeps the first offset.
        auto [it, added] = stored.emplace(coded, static_cast<std::uint32_t>(textArea.size()));
        if (added) {
            textArea += coded;
            textArea += '\0';
        }
        rowOffsets.push_back(it->second);
    }
    std::string file;
    for (size_t value : { rowNames.size(), stored.size(), used.size(), dictionary.size() })
        PutInt(file, static_cast<std::uint32_t>(value));
    for (auto offset : wordOffsets)
        PutInt(file, offset);
    file += dictionary;
    for (auto offset : rowOffsets)
        PutInt(file, offset);
    return file + textArea;
}

std::map<int, SlotFiles> BuildSpotColumns(
    const std::vector<SpotRecord>& records, const std::vector<std::string>& words)
{
    // The pointers refer into records, which must stay unchanged until the columns are built.
    // Words are chosen per slot, so a code byte's meaning can differ between name files.
    std::map<int, std::vector<const SpotRecord*>> bySlot;
    for (const auto& record : records) {
        bySlot[SlotOfCode(record.code)].push_back(&record);
        bySlot[kAllSpotsSlot].push_back(&record);
    }
    std::map<int, SlotFiles> slots;
    for (const auto& [slot, spots] : bySlot)
        slots[slot] = BuildSlot(spots, slot == kAllSpotsSlot, words);
    return slots;
}

bool WriteSpotDatabase(const std::string& folder, const std::map<int, SlotFiles>& slots, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "cannot make the folder " + folder;
        return false;
    }
    // A slot without spots in this build would otherwise keep its earlier columns. IsColumnFile
    // compares whole names, so other files stay.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (IsColumnFile(entry.path().filename().string())) fs::remove(entry.path(), ec);
    for (const auto& [slot, files] : slots) {
        const std::pair<const char*, const std::string*> columns[] = { { "lat", &files.lat },
            { "lon", &files.lon }, { "name", &files.name }, { "latlon", &files.latlon } };
        for (const auto& [column, data] : columns) {
            if (slot != kAllSpotsSlot && data == &files.latlon) continue;
            if (!WriteFile(fs::path(folder) / ColumnFileName(column, slot), *data, error)) return false;
        }
    }
    return true;
}

} // namespace spotbuild
