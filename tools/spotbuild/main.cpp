// spotbuild SPOTS.csv WORDS.txt FOLDER: writes the spot database's column files.
#include "SpotBuilder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Replaces `text` with the file's bytes, unchanged because of binary mode. The iterators read the
// buffer directly and leave the stream's state alone, so the result tells whether the file opened;
// an empty file gives true and an empty text.
bool ReadText(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return static_cast<bool>(in) || in.eof();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: spotbuild SPOTS.csv WORDS.txt FOLDER\n");
        return 2;
    }
    std::string csv, words, error;
    if (!ReadText(argv[1], csv) || !ReadText(argv[2], words)) {
        std::fprintf(stderr, "spotbuild: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::vector<spotbuild::SpotRecord> records;
    // The || stops at a CSV that does not parse, so the word list is split and the columns are
    // built only after ParseSpotCsv succeeds.
    if (!spotbuild::ParseSpotCsv(csv, records, error)
        || !spotbuild::WriteSpotDatabase(
            argv[3], spotbuild::BuildSpotColumns(records, spotbuild::ParseWordList(words)), error)) {
        std::fprintf(stderr, "spotbuild: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
