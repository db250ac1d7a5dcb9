// The catalog (EPWING, EB and the encyclopedia disc), the selected book's text file, the index
// table with its compound search definitions, and the index listing.
#include "LexEngineState.h"
#include "LexTables.h"
#include "LexTexts.h"

#include <cstring>

namespace lex {

std::uint16_t Engine::cdjis2sjis(std::uint16_t code)
{
    if (code == 0) return 0x2020;
    const int row = code >> 8, cell = code & 0xFF;
    if (code < 0x2121 || code > 0x7E7E || cell < 0x21 || cell > 0x7E) return 0x3F3F;
    int lead = (row - 0x21) / 2 + 0x81;
    if (lead > 0x9F) lead += 0x40;
    int trail;
    if (row & 1) {
        trail = cell + 0x1F;
        if (trail >= 0x7F) ++trail;
    } else {
        trail = cell + 0x7E;
    }
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

// A title of `codes` JIS codes (Japanese) or twice as many bytes (English), as the listing
// prints it.
std::string Engine::CatalogTitle(int codes, bool)
{
    std::string title;
    if (flags & kEnglish) {
        for (int i = 0; i < codes * 2; ++i)
            title += static_cast<char>(cdgetc());
    } else {
        for (int i = 0; i < codes; ++i) {
            const std::uint16_t s = cdjis2sjis(static_cast<std::uint16_t>(cdgetw()));
            title += static_cast<char>(s >> 8);
            title += static_cast<char>(s & 0xFF);
        }
    }
    // The C text ends at its first zero byte (an English title may hold one).
    title.resize(std::strlen(title.c_str()));
    return title;
}

std::optional<std::string> Engine::cdcatalog(int n)
{
    cdclose();
    if (flags & kFileTable) return std::nullopt;
    flags &= ~(kEncyclopedia | kEbCatalog);
    struct Candidate {
        const char* name;
        std::uint32_t bits;
    };
    static constexpr Candidate kCatalogs[] = { { "catalogs", 0 }, { "titles", 0 }, { "catalog", kEbCatalog },
        { "title", kEbCatalog }, { "catalog/catalog1", kEncyclopedia }, { "catalog/title1", kEncyclopedia } };
    std::unique_ptr<BookFile> file;
    for (const Candidate& candidate : kCatalogs) {
        flags = (flags & ~(kEncyclopedia | kEbCatalog)) | candidate.bits;
        if ((file = cdopen(candidate.name))) break;
        if (drivePath.empty()) break; // the drive message once
    }
    if (!file) {
        flags &= ~(kEncyclopedia | kEbCatalog);
        Message(Sj(Tx::NoCatalog));
        Error(16);
        return std::nullopt;
    }
    const Position size = file->Size();
    MakeCurrent(std::move(file));
    const bool encyclopedia = flags & kEncyclopedia, eb = flags & kEbCatalog;
    int count = 1;
    if (encyclopedia) {
        cdseek(6, false);
    } else {
        count = cdgetw();
        cdseek(18, false);
        if (count == 0) {
            cdclose();
            return std::nullopt;
        }
    }
    const int codes = eb ? 15 : 40;
    for (int i = 0; i < count; ++i) {
        // The catalog is read only as far as it goes.
        const Position start = current_->Tell();
        if (start + codes * 2 + (encyclopedia ? 0 : 8) > size) break;
        const std::string title = CatalogTitle(codes, eb);
        if (n < 0) {
            const int length = static_cast<int>(title.size());
            if (memorySink.buffer && length + memorySink.used + 1 < memorySink.size) {
                std::memcpy(memorySink.buffer + memorySink.used, title.c_str(), title.size());
                std::memcpy(memorySink.buffer + memorySink.used + length, "\n", 2);
            }
            memorySink.used += length + 1;
        }
        if (encyclopedia) {
            cdclose();
            if (n < 0) OutF("%s\n", title.c_str());
            UseBuiltinLayout(true);
            return std::string("start");
        }
        if (n < 0) OutF("-B%d ; %s : ", i, title.c_str());
        char directory[9] = {};
        for (int b = 0; b < 8; ++b)
            directory[b] = static_cast<char>(cdgetc());
        directory[std::strcspn(directory, " ")] = '\0';
        if (n < 0) OutF("%s\n", directory);
        if (i == n) {
            cdclose();
            return std::string(directory) + (eb ? "/start" : "/data/honmon");
        }
        Skip(eb ? 2 : 76);
    }
    cdclose();
    return std::nullopt;
}

BookFile* Engine::cdbook()
{
    if (!cdfilePath.empty()) {
        single_ = BookFile::Open(cdfilePath);
        current_ = single_.get();
        return current_;
    }
    if (flags & kFileTable) {
        cdseek(0, false);
        return current_;
    }
    const auto name = cdcatalog(book);
    if (!name) {
        Message(Sj(Tx::BadBook));
        Error(17);
        return nullptr;
    }
    MakeCurrent(cdopen(*name));
    // The encyclopedia's text file is the first row of its layout.
    if (current_ && (flags & kFileTable) && !table_.empty() && !table_[0].file) {
        table_[0].file = std::move(single_);
        current_ = table_[0].file.get();
    }
    return current_;
}

Position Engine::cdindex(int kind)
{
    if (current_)
        cdseek(0, false);
    else if (!cdbook())
        return 0;
    if (kind < 0) return 0;
    const unsigned failures = readFailures;
    const int count = cdgetw();
    Skip(14);
    for (int i = 0; i < count && readFailures == failures; ++i) {
        const int recordKind = cdgetc();
        if (recordKind != kind) {
            Skip(15);
            continue;
        }
        Skip(1);
        const std::uint32_t page = ReadLong();
        const std::uint32_t pages = ReadLong();
        if (kind != 0xFF) {
            RecordIndexPages(pages);
            return page;
        }
        // Definitions that give nothing: on to a further 0xFF record.
        const Position resume = cdtell() + 6;
        const Position found = CompoundLookup(page);
        if (found > 0) return found;
        if (found < 0) return 0;
        cdseek(resume, false);
    }
    return 0;
}

// The start page of compound search CompoundNumber on the definitions page; 0 when no
// definition has that number, -1 when it has no sub-entry of kind 0x80 or more.
Position Engine::CompoundLookup(Position page)
{
    cdpage(page);
    const unsigned failures = readFailures;
    const int definitions = cdgetw();
    Skip(14);
    for (int k = 1; k <= definitions && readFailures == failures; ++k) {
        const int entries = cdgetc();
        Skip(31);
        if (k != compoundNumber) {
            Skip(entries * 16);
            continue;
        }
        for (int e = 0; e < entries && readFailures == failures; ++e) {
            keyKind = cdgetc();
            if (keyKind < 0x80) {
                Skip(15);
                continue;
            }
            Skip(1);
            const std::uint32_t start = ReadLong();
            RecordIndexPages(ReadLong());
            return start;
        }
        return -1;
    }
    return 0;
}

void Engine::cdindex_name(int kind)
{
    Out(KindName(kind));
    if (IsForwardKind(kind)) forwardIndexSeen = 1;
}

void Engine::PrintLabel(int codes)
{
    std::string label;
    if (flags & kEnglish) {
        for (int i = 0; i < codes * 2; ++i) {
            const int c = cdgetc();
            label += c ? static_cast<char>(c) : ' ';
        }
    } else {
        for (int i = 0; i < codes; ++i) {
            const std::uint16_t s = cdjis2sjis(static_cast<std::uint16_t>(cdgetw()));
            label += static_cast<char>(s >> 8);
            label += static_cast<char>(s & 0xFF);
        }
    }
    Out(label);
}

void Engine::ListCompound(Position page)
{
    cdpage(page);
    const unsigned failures = readFailures;
    const int definitions = cdgetw();
    Skip(14);
    for (int j = 1; j <= definitions && readFailures == failures; ++j) {
        const int entries = cdgetc();
        cdgetc();
        OutF("+\t\t  -X%d:\t", j);
        PrintLabel(15);
        Out("\n");
        for (int e = 0; e < entries && readFailures == failures; ++e) {
            const int kind = cdgetc();
            OutF("|0x%02X:", kind);
            cdgetc();
            const std::uint32_t start = ReadLong();
            const std::uint32_t pages = ReadLong();
            OutF("%6ld-", static_cast<long>(start));
            OutF("%5ld\t", static_cast<long>(start) + static_cast<long>(pages) - 1);
            Skip(6);
            cdindex_name(kind);
        }
    }
}

void Engine::cdlist_index()
{
    if (current_)
        cdseek(0, false);
    else if (!cdbook())
        return;
    const unsigned failures = readFailures;
    const int count = cdgetw();
    Skip(14);
    Out(Sj(Tx::ListTitle));
    for (int i = 0; i < count && readFailures == failures; ++i) {
        const int kind = cdgetc();
        OutF(" 0x%02X:", kind);
        cdgetc();
        const std::uint32_t start = ReadLong();
        OutF("%6ld-", static_cast<long>(start));
        const std::uint32_t pages = ReadLong();
        OutF("%5ld\t", static_cast<long>(start) + static_cast<long>(pages) - 1);
        cdindex_name(kind);
        if (kind == 0xFF) {
            const Position back = cdtell();
            ListCompound(start);
            cdseek(back, false);
        }
        Skip(6);
    }
}

} // namespace lex
