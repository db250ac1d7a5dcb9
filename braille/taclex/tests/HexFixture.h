// Reads a hand-written hex fixture: hex byte pairs, "quoted ASCII text" and // comments.
#pragma once

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace taclex::test {

// A whole host file; an exception when it cannot be read.
inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string LoadHexFixture(const std::string& path)
{
    const std::string s = ReadTextFile(path);
    std::string bytes;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (s[i] == '"') {
            const std::size_t end = s.find('"', i + 1);
            if (end == std::string::npos) throw std::runtime_error("open quote in " + path);
            bytes += s.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (std::isxdigit(static_cast<unsigned char>(s[i]))) {
            bytes += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
            i += 2;
        } else {
            ++i;
        }
    }
    return bytes;
}

} // namespace taclex::test
