#include "TableSource.h"

#include <cstdio>

namespace jistable {

std::string Hex(unsigned value, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
    return buf;
}

int WriteTableSource(int argc, char** argv, const char* tool, bool (*make)(std::string& source))
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", tool);
        return 2;
    }
    std::string source;
    if (!make(source)) return 1;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = std::fwrite(source.data(), 1, source.size(), file) == source.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(argv[1]);
    return ok ? 0 : 1;
}

} // namespace jistable
