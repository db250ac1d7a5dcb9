// Gaiji definition tables and font dumps, the settings listing and the index diagnostics.
#include "LexEngineState.h"
#include "LexTexts.h"

#include "winfile.h"

#include <cerrno>

namespace lex {

namespace {

// A file of exactly 65500 bytes still loads. With the at most four bytes cdgaiji_load appends, a
// table holds no more than 65504 bytes.
constexpr long kMaxGaijiFile = 65500;
// One record in the table's own form: code 0xFFFF, low byte first, then an empty text. No code is
// larger, so a search for any smaller code stops here at the latest.
const unsigned char kEmptyTable[] = { 0xFF, 0xFF, 0x00 };

} // namespace

// Replaces the table with a file of records, each a two-byte code and a zero-ended text. The table
// is reset to the lone end record first and filled only after a full read, so an empty path or a
// failure leaves no old definitions behind. An empty path is not an error.
void Engine::cdgaiji_load(const char* path, GaijiTable& table)
{
    table.bytes.assign(std::begin(kEmptyTable), std::end(kEmptyTable));
    if (!path || !*path) return;
    std::FILE* file = DeviceFopen(path, "rb");
    if (!file) {
        Message(Sj(Tx::GaijiMissing));
        FileError(path, errno);
        Error(11);
        return;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // A failed seek leaves size at -1 and ftell also reports failure as -1, so both are turned
    // away here, before the value becomes a vector size.
    if (size < 0 || size > kMaxGaijiFile) {
        std::fclose(file);
        Message(Sj(Tx::GaijiTooLarge));
        Error(12);
        return;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // Measuring left the file at its end, so the read has to start over from the beginning.
    std::rewind(file);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    // fclose may change errno, so the value from the read is kept for FileError.
    const int error = errno;
    std::fclose(file);
    if (got != bytes.size()) {
        Message(Sj(Tx::GaijiUnreadable));
        FileError(path, error);
        Error(13);
        return;
    }
    // A table whose last record is not 0xFFFF still ends: a cut text is closed first.
    if (!bytes.empty() && bytes.back() != 0) bytes.push_back(0);
    // For example, a file of 41 A1 78 becomes 41 A1 78 00 FF FF 00: code 0xA141 with the text "x",
    // then the end record.
    bytes.insert(bytes.end(), std::begin(kEmptyTable), std::end(kEmptyTable));
    table.bytes = std::move(bytes);
}

// Looks a code up record by record and returns its zero-ended text, or null. The half-width table
// comes first, but only while kSuppressItemBreak is set. The pointer leads into the table's own
// bytes, so loading that table again makes it invalid.
const char* Engine::cdgaiji_find(std::uint16_t code) const
{
    const GaijiTable* tables[] = { &halfGaiji, &fullGaiji };
    for (const GaijiTable* table : tables) {
        if (table == &halfGaiji && !(flags & kSuppressItemBreak)) continue;
        const std::vector<unsigned char>& b = table->bytes;
        for (std::size_t p = 0; p + 2 <= b.size();) {
            const unsigned recordCode = b[p] | b[p + 1] << 8;
            std::size_t end = p + 2;
            // The search for the closing zero starts after the two code bytes, since a code such
            // as 0xA100 holds a zero itself.
            while (end < b.size() && b[end] != 0)
                ++end;
            if (end == b.size()) break; // a text cut off by the end of the bytes
            if (recordCode == code) return reinterpret_cast<const char*>(&b[p + 2]);
            // Records must stand in ascending code order: the first larger code ends the search of
            // this table, and a record out of order behind it is not found.
            if (recordCode > code) break;
            p = end + 1;
        }
    }
    return nullptr;
}

// Prints each character of a font as rows of O and blanks. It reads from the current position of
// current_, which has to be the start of the font's header page.
void Engine::cddump_gaiji()
{
    if (!current_) return;
    Skip(8);
    const int w = cdgetc(), h = cdgetc();
    unsigned code = static_cast<unsigned>(cdgetw());
    const int count = cdgetw();
    // The header fields took 14 bytes (8 skipped, 1 + 1 + 2 + 2 read), so this moves on to the
    // next page, where the patterns begin.
    Skip(kPageSize - 14);
    OutF("* GAIJI width=%d, hight=%d, code=%X-, %d chars", w, h, code, count);
    // Rows are padded to whole bytes: a width of 16 takes 2 bytes, a width of 9 also 2.
    const int rowBytes = (w + 7) / 8;
    const unsigned failures = readFailures;
    std::string row;
    for (int i = 0; i < count && readFailures == failures; ++i) {
        if (flags & kDebug)
            OutF("\n*%X:(%ld)\n", code, static_cast<long>(cdtell()));
        else
            OutF("\n*%X\t\n", code);
        ++code;
        // Low bytes run from 0x21 to 0x7E outside English mode. After 0xA17E the code becomes
        // 0xA17F, and adding 0xA2 gives 0xA221, the start of the next row.
        if (!(flags & kEnglish) && (code & 0xFF) == 0x7F) code += 0xA2;
        for (int y = 0; y < h && readFailures == failures; ++y) {
            row.clear();
            for (int x = 0; x < rowBytes; ++x) {
                const int b = cdgetc();
                // The highest bit is the leftmost dot, so 0x81 prints an O at both ends with six
                // blanks between.
                for (int bit = 0x80; bit; bit >>= 1)
                    row += (b & bit) ? 'O' : ' ';
            }
            row += '\n';
            Out(row);
        }
        // A character never crosses a 1024-byte block.
        if (!current_) break;
        // A 24 by 24 character takes 72 bytes, so 14 of them fill 1008. A fifteenth would reach
        // 1080, and the last 16 bytes of the block are skipped.
        const Position inBlock = current_->Tell() % 1024;
        if (inBlock + w * h / 8 > 1024) Skip(1024 - inBlock);
    }
    OutF("* GAIJI code=-%X\n", code - 1);
}

// Lends the opened font to the reading helpers by way of current_, then puts the previous book
// back. That must happen before return, because the file is closed there and current_ would point
// at a destroyed object.
void Engine::DumpFontFile(const char* path)
{
    std::unique_ptr<BookFile> file = BookFile::Open(path);
    if (!file) {
        Message(Sj(Tx::FontMissing));
        FileError(path, errno);
        Error(25);
        return;
    }
    BookFile* previous = current_;
    current_ = file.get();
    cddump_gaiji();
    current_ = previous;
}

void Engine::ListSettings()
{
    // A file path takes the place of the drive and book settings, so only the one in force is
    // listed.
    if (cdfilePath.empty()) {
        OutF("-D/CDDRIVE = %s\n", drivePath.c_str());
        OutF("-B/CDBOOK  = %d\n", book);
    } else {
        OutF("-N/CDFILE = %s\n", cdfilePath.c_str());
    }
    if (compoundNumber < 1) {
        switch (keyKind) {
        case -1:
            Out(Sj(Tx::KindForward));
            break;
        case -2:
            Out(Sj(Tx::KindBackward));
            break;
        case 0x80:
            Out(Sj(Tx::KindCondition));
            break;
        case 0xA0:
            Out(Sj(Tx::KindSynonym));
            break;
        default:
            OutF("-K/CDKEY = 0x%X\n", static_cast<unsigned>(keyKind));
        }
    } else {
        OutF(Sj(Tx::KindCompound), compoundNumber);
        // A negative kind stands for a default search and has no index number to show, so only the
        // line is ended.
        if (keyKind < 0)
            Out("\n");
        else
            OutF("(0x%X)\n", static_cast<unsigned>(keyKind));
    }
    OutF("-L/CDLINES = %d\n", lines);
    OutF("-W/CDWIDTH = %d\n", width);
    OutF("-Z/CDLENGTH = %d\n", length);
    if (fullGaiji.Loaded()) Out("-G/CDGAIJI is defined.\n");
    if (halfGaiji.Loaded()) Out("-H/CDHGAIJI is defined.\n");
    if (!tableBuiltin_) Out("-F/CDFILES is defined.\n");
    OutF(Sj(Tx::ModeLine), Sj((flags & kEnglish) ? Tx::English : Tx::Japanese));
    OutF(Sj(Tx::SearchKeyLine), searchKey.c_str());
    OutF(Sj(Tx::MatchKeyLine), matchKey.c_str());
    OutF("Index Pages=%ld\n", indexPages);
    OutF(Sj(Tx::CutLine), static_cast<long>(cutLength));
    OutF("-S/CDDEBUG=0x%08lX\n", static_cast<unsigned long>(flags));
    // The EB bit wins when both catalog bits are set.
    Out(Sj((flags & kEbCatalog)       ? Tx::CatalogEb
            : (flags & kEncyclopedia) ? Tx::CatalogEncyclopedia
                                      : Tx::CatalogEpwing));
    // One line of the flag listing. The format receives the bit value and then one of two words,
    // set or clear, by the state of that bit.
    struct Row {
        std::uint32_t bit;
        Tx format;
        Tx set;
        Tx clear;
    };
    // Some bits switch a thing off, so their words are swapped: 0x2 prints DoNot when set, while
    // 0x1 prints Do.
    static constexpr Row kRows[] = {
        { 0x1, Tx::Bit1, Tx::Do, Tx::DoNot },
        { 0x2, Tx::Bit2, Tx::DoNot, Tx::Do },
        { 0x4, Tx::Bit4, Tx::SaNai, Tx::Su },
        { 0x8, Tx::Bit8, Tx::DoNot, Tx::Do },
        { 0x10, Tx::Bit10, Tx::Su, Tx::SaNai },
        { 0x20, Tx::Bit20, Tx::Su, Tx::SaNai },
        { 0x100, Tx::Bit100, Tx::Do, Tx::DoNot },
        { 0x200, Tx::Bit200, Tx::Do, Tx::DoNot },
        { 0x400, Tx::Bit400, Tx::Do, Tx::DoNot },
        { 0x800, Tx::Bit800, Tx::Do, Tx::DoNot },
        { 0x1000, Tx::Bit1000, Tx::RaNai, Tx::Ru },
        { 0x2000, Tx::Bit2000, Tx::Dump, Tx::Prose },
        { 0x4000, Tx::Bit4000, Tx::Do, Tx::DoNot },
        { 0x8000, Tx::Bit8000, Tx::Do, Tx::DoNot },
        { 0x10000, Tx::Bit10000, Tx::DoNot, Tx::Do },
        { 0x20000, Tx::Bit20000, Tx::SaNai, Tx::Su },
    };
    for (const Row& row : kRows)
        OutF(
            Sj(row.format), static_cast<unsigned long>(row.bit), Sj((flags & row.bit) ? row.set : row.clear));
}

void Engine::DumpIndexPages(int kind)
{
    const std::int32_t savedKind = keyKind;
    // Only the condition bit is saved and put back, so a change to another flag during the call
    // stays in force.
    const std::uint32_t savedCondition = flags & kCondition;
    keyKind = kind;
    cdindex(compoundNumber > 0 ? 0xFF : kind);
    if (keyKind != 0xA0 && (keyKind & 0xD0) == 0x80) flags |= kCondition;
    // The page count is never set above 0, so no page is ever dumped; each -Q lowers it.
    --indexPages;
    keyKind = savedKind;
    flags = (flags & ~kCondition) | savedCondition;
}

void Engine::ScanControlCodes(int kind)
{
    const std::int32_t savedKind = keyKind;
    keyKind = kind;
    const Position page = cdindex(kind);
    cdpage(page);
    OutF("ID=%02X, from %ld(%ld pages), flag=%lx\n", kind, static_cast<long>(page), indexPages,
        static_cast<unsigned long>(flags));
    // The scan covers the page count times 1024 words: none while the count is not positive.
    keyKind = savedKind;
}

} // namespace lex
