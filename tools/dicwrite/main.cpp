// dicwrite SOURCE OUTPUT: writes a .dic file from its text source.
#include "DicWriter.h"

#include <fstream>
#include <iostream>
#include <sstream>

// The output is opened only once all bytes are built, so a source that is refused leaves an
// existing output file as it was.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: dicwrite SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    dicwrite::DicSource source;
    std::string bytes, error;
    // An input that did not open stops the chain before the parser and leaves error empty, which
    // selects the text "cannot read".
    if (!in || !dicwrite::ParseDicSource(text.str(), source, error)
        || !dicwrite::WriteDic(source, bytes, error)) {
        std::cerr << argv[1] << ": " << (error.empty() ? "cannot read" : error) << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
