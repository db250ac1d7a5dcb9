/*
 * Turns CSV text into the rows that BuildIndex takes. ReadRows filters and splits the lines and
 * checks the field count; each public reader then converts names to CP932 and positions to
 * micro-degrees, field by field. The first bad line or row ends the run with a message in error,
 * and the caller's vector then still holds the rows appended before it.
 */
#include "SourceCsv.h"

#include "Geodesy.h"
#include "codepage.h"

#include <cmath>
#include <fstream>
#include <utility>

namespace geodexbuild {

namespace {

// Starts with one open field, so N commas outside quotes give N + 1 fields: a,"b,c", yields "a",
// "b,c" and an empty one. ReadRows passes a single line, so a quoted field cannot run over a line
// break.
std::vector<std::string> SplitCsvLine(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Must come before the toggle below: inside quotes a doubled quote stands for one, so
        // "a""b" gives a"b.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The data lines of a CSV file: without the first line, blank lines and comments; each line
// with columns fields, or up to optional more.
bool ReadRows(const std::string& path, std::size_t columns, std::size_t optional,
    std::vector<std::vector<std::string>>* rows, std::string* error)
{
    // Binary mode leaves line ends as stored; the '\r' of a CRLF file is removed below.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    bool header = true;
    for (int number = 1; std::getline(in, line); ++number) {
        // Done before the blank test, so that a line holding only '\r' counts as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // True just once: the first line that is neither blank nor a comment is the header, even
        // when comments stand above it.
        if (std::exchange(header, false)) continue;
        auto fields = SplitCsvLine(line);
        // Addresses pass 8 and 1, so 8 or 9 fields are accepted. The number in the message counts
        // skipped lines too, to match an editor.
        if (fields.size() < columns || fields.size() > columns + optional) {
            const std::string most = optional ? " to " + std::to_string(columns + optional) : "";
            *error = path + ":" + std::to_string(number) + ": " + std::to_string(columns) + most
                + " fields expected";
            return false;
        }
        rows->push_back(std::move(fields));
    }
    return true;
}

// Converts there and back: a character the code page cannot hold comes back different, and the
// comparison fails. The output is written in either case.
bool ToCp932(const std::string& utf8, std::string* cp932)
{
    std::u16string wide = MbToWide(utf8, CP_UTF8);
    *cp932 = WideToMb(wide, 932);
    return MbToWide(*cp932, 932) == wide;
}

// Degrees of the source, in the Tokyo datum, as micro-degrees.
bool ReadPosition(
    const std::string& latText, const std::string& lonText, bool wgs84, std::int32_t* lat, std::int32_t* lon)
{
    // strtod stops at the first character it cannot use, so both an empty field and a tail as in
    // "35.5x" are refused.
    char* end = nullptr;
    double la = std::strtod(latText.c_str(), &end);
    if (end == latText.c_str() || *end) return false;
    double lo = std::strtod(lonText.c_str(), &end);
    if (end == lonText.c_str() || *end) return false;
    if (wgs84) {
        double z = 0;
        // Must precede the scaling, which truncates. The third coordinate goes in as 0 and its
        // result is dropped.
        ConvertWgsToTokyo(la, lo, 0, &la, &lo, &z);
    }
    return ToMicroDegrees(la, lat) && ToMicroDegrees(lo, lon);
}

// Rows are counted from 1 among the data rows only, unlike the line numbers ReadRows reports.
std::string Where(const std::string& path, std::size_t row)
{
    return path + ": row " + std::to_string(row + 1) + ": ";
}

} // namespace

bool ToMicroDegrees(double degrees, std::int32_t* micro)
{
    // 35.6812345 becomes 35681234, and -0.0000019 becomes -1.
    double value = std::trunc(degrees * 1000000);
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // cast below is undefined for values outside the range.
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) return false;
    *micro = static_cast<std::int32_t>(value);
    return true;
}

bool ReadAddressCsv(const std::string& path, bool wgs84, std::vector<AddressRow>* rows, std::string* error)
{
    std::vector<std::vector<std::string>> lines;
    if (!ReadRows(path, 8, 1, &lines, error)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        AddressRow row;
        for (int level = 0; level < 6; ++level) {
            if (!ToCp932(lines[i][level], &row.names[level])) {
                *error = Where(path, i) + "a name that CP932 cannot hold";
                return false;
            }
        }
        if (!ReadPosition(lines[i][6], lines[i][7], wgs84, &row.latitude, &row.longitude)) {
            *error = Where(path, i) + "a bad position";
            return false;
        }
        // With only eight fields, positionEntry keeps the default of AddressRow.
        if (lines[i].size() > 8) {
            const std::string& entry = lines[i][8];
            if (entry != "0" && entry != "1") {
                *error = Where(path, i) + "an entry field other than 0 or 1";
                return false;
            }
            row.positionEntry = entry == "1";
        }
        rows->push_back(std::move(row));
    }
    return true;
}

bool ReadEstabCsv(const std::string& path, bool wgs84, std::vector<EstabRow>* rows, std::string* error)
{
    std::vector<std::vector<std::string>> lines;
    if (!ReadRows(path, 3, 0, &lines, error)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EstabRow row;
        if (!ToCp932(lines[i][0], &row.name)) {
            *error = Where(path, i) + "a name that CP932 cannot hold";
            return false;
        }
        if (!ReadPosition(lines[i][1], lines[i][2], wgs84, &row.latitude, &row.longitude)) {
            *error = Where(path, i) + "a bad position";
            return false;
        }
        rows->push_back(std::move(row));
    }
    return true;
}

} // namespace geodexbuild
