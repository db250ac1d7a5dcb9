// The book volume: book files, the position, seek and read operations, the two address forms
// and file_table.
#include "LexEngineState.h"
#include "LexTables.h"
#include "LexTexts.h"

#include "codepage.h"
#include "winfile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace lex {

// ---- BookFile ----

BookFile::BookFile(std::FILE* file, int id)
    : file_(file)
    , id_(id)
{
    // The size is taken once, at opening, and GetByteSlow treats it as the end of the file. A
    // failed ftell gives -1, which becomes 0, so such a file reads as empty.
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        const long end = std::ftell(file_);
        size_ = end > 0 ? end : 0;
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

BookFile::~BookFile()
{
    std::fclose(file_);
}

namespace {

// A missed name is looked up again without regard to case, folder by folder: every run opens
// the same few book files, so the host paths found are kept while they still open.
std::string* KnownHostPath(const std::string& path, std::unique_lock<std::mutex>& lock)
{
    // The caller receives the lock along with the pointer and has to keep it for as long as it
    // uses the entry, since another thread could otherwise clear the map under it.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> known;
    lock = std::unique_lock(mutex);
    // Clearing comes before the lookup, so the entry returned is not the one thrown away. An
    // unknown path gets an empty string, which Open takes as not yet resolved.
    if (known.size() > 256) known.clear();
    return &known[path];
}

} // namespace

// Tries the remembered host path first and resolves the device path anew when there is none or it
// no longer opens. Each failure leaves the remembered path empty, so the next call resolves again,
// and sets errno, which TableSeek hands to FileError. The lock is held to the end and so covers
// the id counter too.
std::unique_ptr<BookFile> BookFile::Open(const std::string& path)
{
    static int opened = 0;
    std::unique_lock<std::mutex> lock;
    std::string& host = *KnownHostPath(path, lock);
    std::FILE* file = host.empty() ? nullptr : std::fopen(host.c_str(), "rb");
    if (!file) {
        host = ResolveDevicePath(MbToWide(path, CP_ACP));
        if (host.empty()) {
            errno = EACCES;
            return nullptr;
        }
        // As on the device, a folder does not open as a file ("catalog" is a folder on some discs).
        std::error_code ec;
        if (std::filesystem::is_directory(host, ec)) {
            host.clear();
            errno = EISDIR;
            return nullptr;
        }
        file = std::fopen(host.c_str(), "rb");
        if (!file) {
            // Clearing the string could change errno, so the value from fopen is saved across it.
            const int error = errno;
            host.clear();
            errno = error;
            return nullptr;
        }
    }
    return std::unique_ptr<BookFile>(new BookFile(file, ++opened));
}

// Finds the slot that holds the block around pos_, or fills the least recently used one, then
// makes it the current block and returns the byte at pos_, moving one on. At the end of the file,
// or when the read brings too little, it returns -1 and pos_ stays where it was.
int BookFile::GetByteSlow()
{
    if (pos_ >= size_) return -1;
    // Blocks start at multiples of kSlotBytes, so a position belongs to exactly one block and
    // comparing starts is enough to find it.
    const Position start = pos_ - pos_ % kSlotBytes;
    Slot* slot = nullptr;
    for (Slot& s : slots_)
        if (s.start == start) slot = &s;
    if (!slot) {
        slot = &slots_[0];
        for (Slot& s : slots_)
            if (s.lastUse < slot->lastUse) slot = &s;
        if (!slot->bytes) slot->bytes = std::make_unique<unsigned char[]>(kSlotBytes);
        slot->start = start;
        slot->length = 0;
        if (std::fseek(file_, static_cast<long>(start), SEEK_SET) == 0)
            slot->length = static_cast<int>(std::fread(slot->bytes.get(), 1, kSlotBytes, file_));
    }
    slot->lastUse = ++uses_;
    block_ = slot->bytes.get();
    blockStart_ = slot->start;
    blockEnd_ = slot->start + slot->length;
    if (pos_ >= blockEnd_) {
        slot->start = -1; // a short read: try again next time
        // An empty range keeps the failed block from serving later positions.
        blockEnd_ = blockStart_;
        return -1;
    }
    return block_[pos_++ - blockStart_];
}

// ---- the volume ----

namespace {

// Lower-cases the ASCII letters of a Shift-JIS path, passing over double-byte characters.
void LowerAscii(std::string& path)
{
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // The second byte of a double-byte character can look like a capital: ア is 0x83 0x41, and
        // lowering the 0x41 would turn it into another character. Half-width katakana, 0xA1-0xDF,
        // are single bytes and so lie outside both lead ranges.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') path[i] = static_cast<char>(c - 'A' + 'a');
    }
}

} // namespace

std::unique_ptr<BookFile> Engine::cdopen(std::string_view name)
{
    if (drivePath.empty()) {
        Message(Sj(Tx::NoDrive1));
        Message(Sj(Tx::NoDrive2));
        Error(1);
        return nullptr;
    }
    // Drive path and name are joined as they are, so the separator has to come with one of them.
    std::string path = drivePath;
    path += name;
    if (path.size() > kMaxDrivePath) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    LowerAscii(path);
    if (flags & kAppendDot) {
        // A dot counts only in the last path component: "a.b/part0" gets one added, "a/part0.dat"
        // does not.
        const std::size_t slash = path.rfind('/');
        const std::size_t dot = path.rfind('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += '.';
    }
    return BookFile::Open(path);
}

// Takes ownership of the file and closes the one held in single_ before. Files opened through the
// table stay open, and a null file leaves nothing current.
BookFile* Engine::MakeCurrent(std::unique_ptr<BookFile> file)
{
    single_ = std::move(file);
    current_ = single_.get();
    return current_;
}

// The rows keep their names and start pages, so TableSeek can open their files again. current_
// owns nothing and has to be cleared along with the owners.
void Engine::cdclose()
{
    for (FileRow& row : table_)
        row.file.reset();
    single_.reset();
    current_ = nullptr;
}

FileRow* Engine::RowOfCurrent()
{
    for (FileRow& row : table_)
        if (row.file && row.file.get() == current_) return &row;
    return nullptr;
}

Position Engine::cdtell()
{
    if (!current_) {
        Message("error in cdtell: file not open");
        Error(2);
        return -1;
    }
    if (!(flags & kFileTable)) return current_->Tell();
    // With a table in force the result is a position in the whole volume: byte 100 of a file whose
    // row starts at page 2 is 2 * kPageSize + 100.
    if (const FileRow* row = RowOfCurrent())
        return static_cast<Position>(row->startPage) * kPageSize + current_->Tell();
    StdF("error in cdtell: file_table out (%d)\n", current_->Id());
    for (const FileRow& row : table_)
        StdF("%2d:%6ld:%s\n", row.file ? row.file->Id() : 0, static_cast<long>(row.startPage),
            row.name.c_str());
    Error(3);
    return -1;
}

// A relative move is first tried inside the current file, even with a table in force, while an
// absolute one then goes through TableSeek. In that case the value returned is the offset within
// the row's file, not the volume position. An absolute request is settled in the pass that takes
// it up, so a second pass happens only after a relative one.
Position Engine::cdseek(Position position, bool relative)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!relative && (flags & kFileTable)) return TableSeek(position);
        if (current_) {
            const Position target = relative ? current_->Tell() + position : position;
            if (target >= 0 && target <= kMaxPosition && current_->Seek(target)) return target;
        }
        if (!relative) {
            StdF("cdseek error at %ld(%ld:%ld) of %d\n", static_cast<long>(position),
                static_cast<long>(position / kPageSize), static_cast<long>(position & 0x7FF),
                current_ ? current_->Id() : 0);
            Error(7);
            return -1;
        }
        position = cdtell();
        relative = false;
    }
    return -1;
}

// Walks the rows from the last to the first and takes the first whose start is not past the
// position, so rows have to be in ascending order. With starts 0 and 2, page 1 falls to the first
// row and page 3 to the second. A row's file is opened when first needed and then stays open until
// the row is dropped or cdclose runs.
Position Engine::TableSeek(Position position)
{
    FileRow* row = nullptr;
    if (position >= 0 && position <= kMaxPosition)
        for (auto it = table_.rbegin(); it != table_.rend() && !row; ++it)
            if (static_cast<Position>(it->startPage) * kPageSize <= position) row = &*it;
    if (!row) {
        StdF("cdseek error at %ld(%ld:%ld)\n", static_cast<long>(position),
            static_cast<long>(position / kPageSize), static_cast<long>(position & 0x7FF));
        Error(6);
        return -1;
    }
    if (!row->file) {
        row->file = cdopen(row->name);
        if (!row->file) {
            FileError(row->name, errno);
            Error(4);
            return -1;
        }
    }
    current_ = row->file.get();
    const Position offset = position - static_cast<Position>(row->startPage) * kPageSize;
    if (current_->Seek(offset)) return offset;
    StdF("cdseek error on %s at %ld\n", row->name.c_str(), static_cast<long>(position));
    Error(5);
    return -1;
}

Position Engine::cdpage(Position page)
{
    // Pages count from 1 here but from 0 in the file table: page 3 is position 2 * kPageSize, the
    // start of a row with start page 2.
    if (page >= 1) return cdseek((page - 1) * kPageSize, false);
    StdF(Sj(Tx::BadPage), static_cast<long>(page));
    Error(8);
    return -1;
}

int Engine::RetryGetc()
{
    // Seeking to the volume position can change files. At the end of a file that fills pages 0 and
    // 1, cdtell gives 2 * kPageSize, and TableSeek picks the row starting at page 2, so reading
    // goes on there.
    cdseek(cdtell(), false);
    if (current_) {
        const int b = current_->GetByte();
        if (b >= 0) return b;
    }
    StdF(Sj(Tx::ReadFailed), static_cast<long>(cdtell()));
    Error(9);
    // The 0 returned looks like a real zero byte; this counter is what tells a failure apart.
    ++readFailures;
    return 0;
}

int Engine::cdgetw()
{
    if (!current_) {
        ++readFailures;
        return 0;
    }
    const int first = current_->GetByte();
    if (first >= 0) {
        const int second = current_->GetByte();
        if (second >= 0) return first << 8 | second;
        // The first byte was already consumed, so step back over it; the word is then read again
        // from its start, even when its bytes lie in two files.
        current_->Seek(current_->Tell() - 1);
    }
    // Fewer than two bytes in this file: back to the word's volume position, then byte by byte.
    cdseek(cdtell(), false);
    // The high byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated. ReadLong does the same with its words.
    const int high = cdgetc();
    return high << 8 | cdgetc();
}

std::uint32_t Engine::ReadLong()
{
    const std::uint32_t high = static_cast<std::uint32_t>(cdgetw());
    return high << 16 | static_cast<std::uint32_t>(cdgetw());
}

namespace {

// Reads four decimal digits, one per four bits, so 0x1234 gives 1234. Digits above 9 are not
// rejected: 0x001A gives 1 * 10 + 10 = 20.
Position BcdValue(int word)
{
    Position value = 0;
    for (int shift = 12; shift >= 0; shift -= 4)
        value = value * 10 + ((word >> shift) & 0xF);
    return value;
}

} // namespace

// Six bytes: eight decimal digits of page, then four of offset. The words 0x0000, 0x0003, 0x0120
// mean page 3, offset 120, which is 2 * kPageSize + 120. Page 0 gives a position below zero unless
// the offset makes up for it.
Position Engine::cdgetaddr()
{
    const int w1 = cdgetw(), w2 = cdgetw(), w3 = cdgetw();
    const Position page = BcdValue(w1) * 10000 + BcdValue(w2);
    return (page - 1) * kPageSize + BcdValue(w3);
}

// The same six bytes as cdgetaddr reads, but in plain binary: four for the page, counted from 1,
// and two for the offset.
Position Engine::ReadNumericAddress()
{
    const Position page = ReadLong();
    const Position offset = cdgetw();
    return (page - 1) * kPageSize + offset;
}

void Engine::Skip(Position bytes)
{
    if (current_) {
        const Position target = current_->Tell() + bytes;
        if (target >= 0 && target <= kMaxPosition && current_->Seek(target)) return;
    }
    cdseek(bytes, true);
}

void Engine::UseBuiltinLayout(bool inForce)
{
    // Dropping rows closes their files, so current_ must not point at one of them by now;
    // cdfiletable calls cdclose first.
    table_.clear();
    for (const LayoutRow& row : kEncyclopediaLayout)
        table_.push_back({ row.startPage, row.name, nullptr });
    tableBuiltin_ = true;
    if (inForce)
        flags |= kFileTable;
    else
        flags &= ~kFileTable;
}

// Leaves one of two states. Without a path, or when the file does not open, the built-in rows are
// loaded but not in force, so seeks go to the current file. Otherwise the file's rows replace them
// and kFileTable is set.
void Engine::cdfiletable(const char* path)
{
    cdclose();
    flags &= ~kFileTable;
    UseBuiltinLayout(false);
    if (!path) return;
    std::FILE* file = DeviceFopen(path, "r");
    if (!file) {
        FileError(path, errno);
        Error(10);
        return;
    }
    table_.clear();
    tableBuiltin_ = false;
    char line[512];
    while (table_.size() < 30 && std::fgets(line, sizeof line, file)) {
        if (line[0] == '#') continue;
        // A row is a start page, an optional comma, blanks and a name: "2 SECOND/DATA/PART1" gives
        // page 2 and that name. The name ends at the next blank, so it cannot contain one. Rows
        // are kept in file order, which TableSeek needs to be ascending.
        const auto start = static_cast<std::uint32_t>(cdstrtol(line));
        const char* p = strtolEnd;
        if (*p == ',') ++p;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')
            ++p;
        const std::size_t n = std::strcspn(p, " \t\r\n");
        if (n == 0) continue; // a line without a name gives no row
        table_.push_back({ start, std::string(p, n), nullptr });
    }
    std::fclose(file);
    flags |= kFileTable;
}

} // namespace lex
