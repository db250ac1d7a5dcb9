/*
 * Turns the text header of a dictionary file, numbers each closed by "_", into a DicHeader.
 * DicHeaderLength needs just the first ten characters to tell how long the header is;
 * ParseDicHeader then takes the header text and checks it against the file size. On failure it
 * returns false with a reason, and the output may already be partly filled.
 */
#include "DicHeader.h"

#include <algorithm>

namespace taclex {
namespace {

constexpr int kFieldCap = 999999999;
constexpr int kTrailingValues = 64;

// Field n is the digits between the n-th and the (n+1)-th "_"; other characters are ignored.
// Only fields closed by their "_" count as present.
std::vector<int> SplitFields(std::string_view text)
{
    std::vector<int> fields;
    long long value = 0;
    for (char ch : text) {
        if (ch == '_') {
            fields.push_back(static_cast<int>(value));
            // Two "_" in a row give a field of 0, so later fields keep their numbers.
            value = 0;
        } else if (ch >= '0' && ch <= '9') {
            value = value * 10 + (ch - '0');
            // Capping after each digit keeps the next multiplication in range and the result
            // within an int.
            if (value > kFieldCap) value = kFieldCap;
        }
    }
    return fields;
}

bool Fail(std::string& why, const char* reason)
{
    why = reason;
    return false;
}

} // namespace

int DicHeaderLength(std::string_view first10)
{
    // "1_2048_12_" gives 2048; "1_20480000" gives -1, as its second field is not closed.
    const std::vector<int> fields = SplitFields(first10.substr(0, 10));
    return fields.size() >= 2 ? fields[1] : -1;
}

bool ParseDicHeader(std::string_view header, std::uint64_t fileSize, DicHeader& out, std::string& why)
{
    const std::vector<int> f = SplitFields(header);
    if (f.size() < 12) return Fail(why, "header has fewer than 12 fields");
    out.headerLength = f[1];
    if (out.headerLength < 10 || static_cast<std::uint64_t>(out.headerLength) > fileSize)
        return Fail(why, "header length outside the file");
    out.k = f[2];
    out.serial = f[3];
    out.field4 = f[4];
    out.field5 = f[5];
    out.cellsPerBlock = f[6];
    // The count comes in two parts: 3 and 4567 make 34567.
    out.recordCount = static_cast<int>(std::min<long long>(f[7] * 10000LL + f[8], kFieldCap));
    out.recordWidth = f[9];
    out.field10 = f[10];
    out.searchMode = f[11];
    if (out.recordWidth < 1) return Fail(why, "record width below 1");
    if (out.cellsPerBlock <= 4 || out.cellsPerBlock % 4 != 0)
        return Fail(why, "cells per block not a multiple of 4 above 4");

    // Field k + 1 holds the group count n, followed by n counts, n initials and the trailing
    // values. With k = 11 and n = 2 the last one needed is field 80.
    const long long nField = static_cast<long long>(out.k) + 1;
    if (nField >= static_cast<long long>(f.size())) return Fail(why, "group count field missing");
    const int n = f[nField];
    if (n < 1) return Fail(why, "no initial groups");
    if (nField + 2LL * n + kTrailingValues >= static_cast<long long>(f.size()))
        return Fail(why, "group fields missing");

    out.groupCounts.assign(f.begin() + nField + 1, f.begin() + nField + 1 + n);
    out.initials.assign(f.begin() + nField + 1 + n, f.begin() + nField + 1 + 2 * n);
    out.values.clear();
    for (int i = 0; i < kTrailingValues; ++i)
        out.values += static_cast<char16_t>((f[nField + 1 + 2 * n + i] + 10) & 0xFFFF);

    long long sum = 0;
    for (int count : out.groupCounts)
        sum += count;
    if (sum != out.recordCount) return Fail(why, "group counts do not add up to the record count");

    const std::uint64_t records = static_cast<std::uint64_t>(out.recordWidth) * out.recordCount;
    const std::uint64_t blocks = static_cast<std::uint64_t>(out.BlockBytes()) * out.recordCount;
    // A single block must fit even when the record count is 0 and both products vanish.
    if (static_cast<std::uint64_t>(out.BlockBytes()) > fileSize
        || out.headerLength + records + blocks > fileSize)
        return Fail(why, "records or blocks outside the file");
    return true;
}

} // namespace taclex
