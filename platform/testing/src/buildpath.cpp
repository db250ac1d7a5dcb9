// The build's table of paths, "tiv-build-paths.txt" at the top of the build folder: found
// upward from the running executable, read once, NAME=VALUE a line.
#include "tivbuildpath.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTableName = "tiv-build-paths.txt";

struct PathTable {
    std::map<std::string, std::string> paths;
    bool found = false;
};

// Tries the executable's own folder first and then each parent, so the nearest table wins. When
// the link cannot be read or no folder has a table, found stays false.
PathTable ReadPathTable()
{
    PathTable table;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return table;
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        std::ifstream in(dir / kTableName);
        if (in) {
            table.found = true;
            std::string line;
            while (std::getline(in, line)) {
                std::size_t eq = line.find('=');
                // Splits at the first '=', so "A=b=c" gives A the value "b=c". Lines without '='
                // are skipped, and a repeated name keeps its last value.
                if (eq != std::string::npos) table.paths[line.substr(0, eq)] = line.substr(eq + 1);
            }
            break;
        }
        // The root's parent path is the root itself, so without this stop the loop would never
        // end.
        if (dir == dir.root_path()) break;
    }
    return table;
}

} // namespace

extern "C" const char* tiv_build_path(const char* name)
{
    // Static, so the returned pointers stay valid after the call.
    static const PathTable table = ReadPathTable();
    auto it = table.paths.find(name);
    if (it != table.paths.end()) return it->second.c_str();
    if (table.found)
        std::fprintf(stderr, "%s: the build gave no such path (%s)\n", name, kTableName);
    else
        std::fprintf(stderr, "%s: no %s in a folder above this executable\n", name, kTableName);
    std::abort();
}
