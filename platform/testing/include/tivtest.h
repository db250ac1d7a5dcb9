// Helpers shared by the suite's tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tiv::test {

// The seed of a randomised test: TIV_TEST_SEED when set, else a random one. Printed once
// per executable, so that a failing run can be repeated.
inline std::uint32_t Seed()
{
    static const std::uint32_t seed = [] {
        std::uint32_t s;
        if (const char* env = std::getenv("TIV_TEST_SEED"))
            s = static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10));
        else
            s = std::random_device {}();
        std::printf("TIV_TEST_SEED=%u\n", s);
        return s;
    }();
    return seed;
}

// UTF-16 to UTF-8 for test messages and comparisons; an unpaired surrogate becomes U+FFFD.
inline std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A table of test cases: one row a line, cells separated by tabs; lines starting with '#'
// and empty lines are skipped. Cells take the escapes \xHH, \r, \n, \t and \\.
inline std::vector<std::vector<std::string>> ReadCaseTable(const std::string& path)
{
    auto unescape = [](std::string_view cell) {
        std::string out;
        for (std::size_t i = 0; i < cell.size(); ++i) {
            if (cell[i] != '\\' || i + 1 == cell.size()) {
                out += cell[i];
                continue;
            }
            const char c = cell[++i];
            if (c == 'x' && i + 2 < cell.size()) {
                out += static_cast<char>(std::stoi(std::string(cell.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
        }
        return out;
    };
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(unescape(std::string_view(line).substr(start, tab - start)));
        cells.push_back(unescape(std::string_view(line).substr(start)));
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace tiv::test
