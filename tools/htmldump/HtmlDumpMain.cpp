// htmldump [--text] [--utf8] FILE: converts a page (or, with --text, a plain text) and
// prints its element list. The file is Shift-JIS, or UTF-8 with --utf8; the output is UTF-8.
#include "ElementDump.h"
#include "HtmlText.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    bool text = false, utf8 = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0)
            text = true;
        else if (std::strcmp(argv[i], "--utf8") == 0)
            utf8 = true;
        else
            path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: htmldump [--text] [--utf8] FILE\n");
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::perror(path);
        return 1;
    }
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (utf8) page = Utf8ToShiftJis(page);
    if (text)
        TextToElements(page.c_str());
    else
        HtmlToText(page.c_str());
    std::fputs(DumpElements().c_str(), stdout);
    HtmlFreeElements();
    return 0;
}
