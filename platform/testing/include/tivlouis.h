// liblouis's command-line translator as an oracle of the braille tests: lines through
// lou_translate (its path is LOU_TRANSLATE, given by the tiv_louis target) with the given
// options and tables.
#pragma once

#include "tivtest.h"
#include "winfile.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tiv::test {

// One output line per input line, in capitals unless keepCase is set; empty when
// lou_translate did not run.
inline std::vector<std::string> LouTranslate(
    const std::string& arguments, const std::vector<std::string>& lines, bool keepCase = false)
{
    const std::filesystem::path dir = std::filesystem::path(DevicePathToHost(u"\\temp")) / "louis";
    std::filesystem::create_directories(dir);
    {
        std::ofstream in(dir / "in.txt");
        // lou_translate reads "\" as an escape: the sign for dots 1-2-5-6 goes doubled.
        for (std::string line : lines) {
            for (std::size_t at = 0; (at = line.find('\\', at)) != std::string::npos; at += 2)
                line.insert(at, 1, '\\');
            in << line << "\n";
        }
    }
    const std::string command = std::string(LOU_TRANSLATE) + " " + arguments + " < \""
        + (dir / "in.txt").string() + "\" > \"" + (dir / "out.txt").string() + "\"";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream out(dir / "out.txt");
    std::vector<std::string> result;
    for (std::string line; std::getline(out, line);) {
        if (!keepCase)
            for (char& ch : line)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        result.push_back(line);
    }
    return result;
}

} // namespace tiv::test
