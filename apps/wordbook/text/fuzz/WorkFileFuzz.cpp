// The engine's work file on arbitrary bytes: entries, candidates and their words, then the
// catalog list reader on the same bytes.
#include "CatalogList.h"
#include "WorkFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<wordbook::ResultEntry> results;
    std::vector<wordbook::CandidateEntry> candidates;
    wordbook::ParseWorkFile(bytes, results, candidates);
    for (const wordbook::CandidateEntry& c : candidates)
        if (c.Word.IsEmpty()) __builtin_trap();
    for (const std::string& line : wordbook::CatalogLines(bytes))
        if (line.size() > 511)
            __builtin_trap();
        else
            wordbook::CatalogTitle(line);
    return 0;
}
