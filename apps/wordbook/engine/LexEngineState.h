// The engine's process-wide state and its operations, by the names of its design: front end,
// book volume, catalog and index table, keyword search, text decoder, gaiji and diagnostics.
// Internal to the engine and its tests; callers use LexEngine.h.
#pragma once

#include "LexEngine.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HKEY__;

namespace lex {

using Position = std::int64_t;
// Book positions are signed 32-bit: anything beyond is a failed seek.
inline constexpr Position kMaxPosition = 0x7FFFFFFF;
inline constexpr int kPageSize = 2048;

// EngineFlags: option bits 0x1 to 0x20000, mode bits 0x40000 to 0x800000.
enum EngineBit : std::uint32_t {
    kSuppressItemBreak = 0x1,
    kKanaFullWidth = 0x2,
    kDropSymbols = 0x4,
    kHideLinks = 0x8,
    kLeftEdgeBreak = 0x10,
    kKeywordBreak = 0x20,
    kKatakanaAsHiragana = 0x100,
    kAppendDot = 0x200,
    kColour = 0x400,
    kMarkup = 0x800,
    kNoStop = 0x1000,
    kHexDump = 0x2000,
    kDebug = 0x4000,
    kIgnoreErrors = 0x8000,
    kTInitial = 0x10000,
    kKeepBackslash = 0x20000,
    kEnglish = 0x40000,
    kSynonym = 0x80000,
    kEncyclopedia = 0x100000,
    kEbCatalog = 0x200000,
    kFileTable = 0x400000,
    kCondition = 0x800000,
};
inline constexpr std::uint32_t kModeBits = 0xFC0000;

// One open book file, read through a few cached 4 KB blocks. Positions are file offsets;
// a seek past the end succeeds and the reads there fail, as with a C stream.
class BookFile {
public:
    // Opens a device or host path for reading raw bytes; null with errno set on failure.
    static std::unique_ptr<BookFile> Open(const std::string& path);
    ~BookFile();
    BookFile(const BookFile&) = delete;
    BookFile& operator=(const BookFile&) = delete;

    Position Tell() const { return pos_; }
    bool Seek(Position pos)
    {
        if (pos < 0) return false;
        pos_ = pos;
        return true;
    }
    // The byte at the position, which moves on; -1 at the end.
    int GetByte()
    {
        if (pos_ >= blockStart_ && pos_ < blockEnd_) return block_[pos_++ - blockStart_];
        return GetByteSlow();
    }
    Position Size() const { return size_; }
    int Id() const { return id_; }

private:
    BookFile(std::FILE* file, int id);
    int GetByteSlow();

    static constexpr int kSlots = 8;
    static constexpr int kSlotBytes = 4096;
    struct Slot {
        Position start = -1;
        int length = 0;
        unsigned lastUse = 0;
        std::unique_ptr<unsigned char[]> bytes;
    };

    std::FILE* file_;
    int id_;
    Position size_ = 0;
    Position pos_ = 0;
    Slot slots_[kSlots];
    unsigned uses_ = 0;
    const unsigned char* block_ = nullptr;
    Position blockStart_ = 0;
    Position blockEnd_ = 0;
};

// A row of file_table: the volume from StartPage * 2048 on is this file.
struct FileRow {
    std::uint32_t startPage;
    std::string name;
    std::unique_ptr<BookFile> file;
};

// A gaiji definition table: records of a 16-bit code (low byte first) and a zero-ended text,
// in code order, ended by the record 0xFFFF.
struct GaijiTable {
    std::vector<unsigned char> bytes;
    bool Loaded() const { return bytes.size() > 3; }
};

struct PendingHit {
    Position text;
    Position heading;
};

class Engine {
public:
    Engine();
    ~Engine();

    // ---- front end ----
    // Runs one engine run; with `word`, it is searched after the arguments (LexSearchToFile).
    void Main(int argc, const char* const* argv, const char* word = nullptr);
    void LexRunArgument(const char* argument);
    void LexPrintUsage(const char* programPath);
    std::int32_t cdstrtol(const char* text);
    std::optional<std::string> cdgetenv(const char* name);
    void cdpath(std::string& path) const;
    void Reset();
    void SetConsole(LexConsole* console) { console_ = console; }
    LexConsole& Console();

    // ---- book volume ----
    std::unique_ptr<BookFile> cdopen(std::string_view name);
    void cdclose();
    Position cdtell();
    Position cdseek(Position position, bool relative);
    Position cdpage(Position page);
    int cdgetc()
    {
        if (current_) {
            const int b = current_->GetByte();
            if (b >= 0) return b;
        }
        return RetryGetc();
    }
    int cdgetw();
    Position cdgetaddr();
    Position ReadNumericAddress();
    std::uint32_t ReadLong();
    void Skip(Position bytes);
    void cdfiletable(const char* path);
    const std::vector<FileRow>& FileTable() const { return table_; }

    // ---- catalog and index table ----
    std::optional<std::string> cdcatalog(int n);
    BookFile* cdbook();
    Position cdindex(int kind);
    void cdindex_name(int kind);
    void cdlist_index();
    static std::uint16_t cdjis2sjis(std::uint16_t code);

    // ---- keyword search ----
    int cdsearch(const char* word);
    std::optional<std::string> cdnormalize(const char* word);
    std::string cdkana_fold(std::string& key);
    int cdcompare(int k, const std::string& key);
    int cdwalk(Position page);
    void cdflush_hits();
    static bool cdis_kana(const std::string& key);
    static bool cdis_alnum(const std::string& key);
    static std::uint16_t cdsjis2jis(unsigned char lead, unsigned char trail);

    // ---- decoder ----
    void cddecode(int n);
    void cdputchar(std::uint16_t code, std::string& buffer);
    void cdcolor(unsigned attributes);

    // ---- gaiji and diagnostics ----
    void cdgaiji_load(const char* path, GaijiTable& table);
    const char* cdgaiji_find(std::uint16_t code) const;
    void cddump_gaiji();
    void ListSettings();
    void DumpIndexPages(int kind);
    void ScanControlCodes(int kind);

    // ---- output ----
    void Out(std::string_view text);
    // Raw bytes to the output stream; the count written.
    std::size_t OutRaw(const char* bytes, std::size_t size);
    void OutF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Std(std::string_view text);
    void StdF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Message(const char* text);
    void Error(int number);
    void FileError(std::string_view name, int error);

    // The state, by the names of the design.
    std::string drivePath;
    std::string cdfilePath;
    std::int32_t book = 0;
    std::int32_t keyKind = -1;
    std::int32_t compoundNumber = 0;
    std::int32_t lines = 20;
    std::int32_t width = 0;
    std::int32_t length = 0;
    std::uint32_t flags = 0;
    std::int32_t cutLength = 0;
    std::vector<Position> visitedPositions;
    struct {
        char* buffer = nullptr;
        int size = 0;
        int used = 0;
    } memorySink;
    int forwardIndexSeen = 0;
    const char* strtolEnd = nullptr;
    std::string searchKey;
    std::string matchKey;
    Position textPosition = 0;
    Position listPosition = 0;
    std::vector<PendingHit> pendingHits;
    unsigned attributeState = 0;
    unsigned lastColour = 0;
    GaijiTable fullGaiji;
    GaijiTable halfGaiji;
    long indexPages = 0;
    // Read failures so far: loops over dictionary data stop at the end of the data.
    unsigned readFailures = 0;

private:
    // One keyword's walk over its index: the index's pages bound it, a descent never enters a
    // page on its own path (`path`), and the pages visited are counted.
    struct Walk {
        Position firstPage = 0;
        Position lastPage = 0;
        int visits = 0;
        int maxVisits = 0;
        bool stopped = false;
        int group = 1; // the last single entry's or group head's comparison
        bool lastMatched = false; // the last entry read matched the word
        bool startedOnNode = false; // the first page walked was a node page
        std::vector<Position> path;
    };
    using OptionHandler = void (Engine::*)(const char* value, bool given);
    struct OptionRow {
        char letter;
        OptionHandler handler;
    };
    static const OptionRow kOptions[];

    void Configure();
    void PromptLoop();
    void OpenOutput(const char* path);
    void CloseOutput();
    int RetryGetc();
    BookFile* MakeCurrent(std::unique_ptr<BookFile> file);
    FileRow* RowOfCurrent();
    Position TableSeek(Position position);
    void UseBuiltinLayout(bool inForce);
    std::string CatalogTitle(int codes, bool eb);
    void RecordIndexPages(std::uint32_t pages) { lastIndexPages_ = pages; }
    Position CompoundLookup(Position page);
    void ListCompound(Position page);
    void PrintLabel(int bytes);

    int WalkNode();
    int WalkPlainLeaf();
    int WalkGroupLeaf(Position page);
    void DecodeAt(Position text);
    void AddPendingHit(PendingHit hit);
    void PrintList(Position heading);
    std::optional<std::string> NormalizeJapanese(const char* word, bool backward);

    void TextPositionDecode(const char* argument);
    void CopyRaw();
    void ShowIndexText(int kind);
    void DumpFontFile(const char* path);

    // Options, one handler each.
    void OptGaijiDump(const char* v, bool given);
    void OptFontFile(const char* v, bool given);
    void OptSettings(const char* v, bool given);
    void OptBook(const char* v, bool given);
    void OptCatalog(const char* v, bool given);
    void OptDrive(const char* v, bool given);
    void OptEnglish(const char* v, bool given);
    void OptFileTable(const char* v, bool given);
    void OptFullGaiji(const char* v, bool given);
    void OptHalfGaiji(const char* v, bool given);
    void OptSynonym(const char* v, bool given);
    void OptCondition(const char* v, bool given);
    void OptKind(const char* v, bool given);
    void OptLines(const char* v, bool given);
    void OptMenu(const char* v, bool given);
    void OptTextFile(const char* v, bool given);
    void OptOutput(const char* v, bool given);
    void OptPage(const char* v, bool given);
    void OptPageDump(const char* v, bool given);
    void OptBackward(const char* v, bool given);
    void OptFlags(const char* v, bool given);
    void OptScan(const char* v, bool given);
    void OptRights(const char* v, bool given);
    void OptIndexList(const char* v, bool given);
    void OptWidth(const char* v, bool given);
    void OptCompound(const char* v, bool given);
    void OptCut(const char* v, bool given);
    void OptLength(const char* v, bool given);

    LexConsole* console_ = nullptr;
    std::FILE* outFile_ = nullptr;
    BookFile* current_ = nullptr;
    std::unique_ptr<BookFile> single_;
    std::vector<FileRow> table_;
    bool tableBuiltin_ = true;
    std::uint32_t lastIndexPages_ = 0;
    Walk walk_;
    friend class TextDecoder;
    std::vector<char16_t> envValue_;
    ::HKEY__* envKey_ = nullptr;
};

// The one engine of the process.
Engine& TheEngine();

// An entry's path argument fits its 512-byte buffer with the option letters.
inline constexpr std::size_t kMaxEntryPath = 509;
inline constexpr std::size_t kMaxDrivePath = 511;

} // namespace lex
