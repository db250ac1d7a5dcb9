/*
 * Builds the chosen table's source in memory and opens the output only afterwards, so a failed
 * generator leaves an existing file untouched.
 */
#include "TableSource.h"

#include <cstdio>
#include <string_view>

namespace jistable {

std::string Hex(unsigned value, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
    return buf;
}

} // namespace jistable

// The source is written whole or not at all.
int main(int argc, char** argv)
{
    // A wrong argument count gives an empty name, which the next test refuses.
    const std::string_view table = argc == 3 ? argv[1] : "";
    if (table != "jis" && table != "sjis") {
        std::fprintf(stderr, "usage: jistable jis|sjis OUTPUT.cpp\n");
        return 2;
    }
    std::string source;
    if (!(table == "jis" ? jistable::MakeJisSource(source) : jistable::MakeSjisSource(source))) return 1;
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    bool ok = std::fwrite(source.data(), 1, source.size(), file) == source.size();
    // fclose stands first so that it runs even after a short write; buffered data may fail only
    // here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(argv[2]);
    return ok ? 0 : 1;
}
