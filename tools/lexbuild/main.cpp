// lexbuild SOURCE FOLDER: writes the dictionary folder that the source describes.
#include "LexBuild.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Exit status is 2 for a wrong argument count, 1 for a failed read, parse or write, and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lexbuild SOURCE FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "lexbuild: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    lexbuild::Source source;
    std::string error;
    // The || starts the writer only after a successful parse; both steps share error, so one
    // message serves either.
    if (!lexbuild::ParseSource(text.str(), source, error)
        || !lexbuild::WriteDictionary(source, argv[2], nullptr, error)) {
        std::fprintf(stderr, "lexbuild: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
