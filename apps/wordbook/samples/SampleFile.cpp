// wordbook_samplefile SOURCE NAME FOLDER: writes the UTF-8 text file SOURCE as FOLDER/NAME in the
// device's code page (Shift-JIS), for the text files that sample dictionaries carry.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "codepage.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: wordbook_samplefile SOURCE NAME FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream out(std::string(argv[3]) + "/" + argv[2], std::ios::binary | std::ios::trunc);
    out << WideToMb(MbToWide(text.str(), CP_UTF8), CP_ACP);
    if (!in || !out) {
        std::fprintf(stderr, "wordbook_samplefile: cannot write %s/%s from %s\n", argv[3], argv[2], argv[1]);
        return 1;
    }
    return 0;
}
