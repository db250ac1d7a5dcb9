// Prints the fields a feed parses to, one line each in UTF-8, for the comparison with
// Python's feedparser: "channel", then "item" lines, each "kind<TAB>title<TAB>link<TAB>description".
#include <cstdio>
#include <fstream>
#include <sstream>

#include "FeedParser.h"
#include "codepage.h"

namespace {

std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

void Print(const char* kind, const FeedItem& item)
{
    std::printf("%s\t%s\t%s\t%s\n", kind, Utf8(item.title).c_str(), Utf8(item.link).c_str(),
        Utf8(item.description).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string body = bytes.str();
    FeedDocument document;
    if (!ParseFeed(body.data(), body.size(), document)) return 1;
    Print("channel", document.channel);
    for (const FeedItem& item : document.items)
        Print("item", item);
    return 0;
}
