// Runs an outside command-line tool for cross-checks: the input goes through a file,
// the output comes back as text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline bool ToolExists(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::filesystem::path ToolScratchFolder()
{
    const char* root = std::getenv("TIV_DEVICE_ROOT");
    std::filesystem::path folder
        = root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    folder /= "toolrun";
    std::filesystem::create_directories(folder);
    return folder;
}

// Output of `command < input`, or an empty text when it could not run.
inline std::string RunTool(const std::string& command, const std::string& input, const std::string& tag)
{
    std::filesystem::path inputFile = ToolScratchFolder() / (tag + ".in");
    std::ofstream(inputFile, std::ios::binary) << input;
    std::string full = command + " < '" + inputFile.string() + "'";
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return {};
    std::string output;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, n);
    pclose(pipe);
    return output;
}
