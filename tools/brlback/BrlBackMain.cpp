// brlback [FILE]: each braille ASCII line of the file (or of standard input) back-translated
// as the converter does it, with one translation state for the whole file, printed as UTF-8.
#include "BackTranslation.h"

#include "codepage.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: brlback [FILE]\n");
        return 2;
    }
    std::ifstream file;
    if (argc == 2) {
        file.open(argv[1], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "brlback: cannot open %s\n", argv[1]);
            return 1;
        }
    }
    std::istream& in = argc == 2 ? file : std::cin;
    daisy::TranslationState state;
    char text[2050];
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        daisy::BackTranslateLine(line.c_str(), text, sizeof text, state);
        std::cout << WideToMb(MbToWide(text, CP_ACP), CP_UTF8) << '\n';
    }
    return 0;
}
