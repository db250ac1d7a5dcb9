// Lays a source out on 2048-byte pages and writes the folder: catalog, text files with their
// index table, texts, headings, index pages, compound definitions, gaiji fonts and tables.
#include "LexBuild.h"

#include "codepage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace lexbuild {

namespace {

// Positions in this code are byte offsets from the start of the volume, and page variables count
// from 0. Page numbers written to disk count from 1, so the 1 is added where a page goes into an
// address or table and must not be added earlier.
constexpr int kPage = 2048;

// High byte first, whatever the host's byte order. Bits above the low 16 are dropped.
void PutWord(std::string& out, unsigned word)
{
    out += static_cast<char>((word >> 8) & 0xFF);
    out += static_cast<char>(word & 0xFF);
}

void PutLong(std::string& out, std::uint32_t value)
{
    PutWord(out, value >> 16);
    PutWord(out, value & 0xFFFF);
}

// Overwrites two bytes in place, so the string must already reach at + 2.
void SetWord(std::string& out, std::size_t at, unsigned word)
{
    out[at] = static_cast<char>((word >> 8) & 0xFF);
    out[at + 1] = static_cast<char>(word & 0xFF);
}

// Packs four decimal digits, one per nibble with the lowest digit lowest: 1234 becomes 0x1234.
// Digits beyond the fourth are lost, which is why BcdAddress splits a page number in two.
unsigned BcdWord(unsigned value)
{
    unsigned word = 0;
    for (int shift = 0; shift < 16; shift += 4, value /= 10)
        word |= (value % 10) << shift;
    return word;
}

// A volume position as the 6-byte numeric address of index entries.
std::string NumericAddress(std::int64_t position)
{
    // Position 5000 is offset 904 of the third page, so the bytes are 00 00 00 03 03 88.
    std::string out;
    PutLong(out, static_cast<std::uint32_t>(position / kPage + 1));
    PutWord(out, static_cast<unsigned>(position % kPage));
    return out;
}

// A volume position as the 6-byte BCD address of references in text.
std::string BcdAddress(std::int64_t position)
{
    // Page 155893 with offset 904 becomes the words 0015 5893 0904: the page takes eight decimal
    // digits and the offset four.
    const auto page = static_cast<unsigned>(position / kPage + 1);
    std::string out;
    PutWord(out, BcdWord(page / 10000));
    PutWord(out, BcdWord(page % 10000));
    PutWord(out, BcdWord(static_cast<unsigned>(position % kPage)));
    return out;
}

// Rounds up, and gives 1 for no bytes at all. PutPages also writes one page for an empty string,
// so the reserved and written counts agree.
std::size_t PagesFor(std::size_t bytes)
{
    return std::max<std::size_t>(1, (bytes + kPage - 1) / kPage);
}

// Accepts one to four digits, so the result fits a 16-bit word. After a bad digit value holds a
// partial number, so use it only when the result is true.
bool ParseHex(const std::string& text, unsigned& value)
{
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (char c : text) {
        const int d = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'         ? c - 'a' + 10
            : c >= 'A' && c <= 'F'         ? c - 'A' + 10
                                           : -1;
        if (d < 0) return false;
        value = value << 4 | static_cast<unsigned>(d);
    }
    return true;
}

// Encoded text: bytes with the places where a reference's BCD address goes.
struct Encoded {
    std::string bytes;
    // The offsets are relative to this object's own bytes. Code that joins two of these must shift
    // them by the length already present, as Append and EncodeLines do.
    std::vector<std::pair<std::size_t, std::string>> references; // offset, target entry id
};

// Turns marked-up UTF-8 into the book's bytes. English books take one byte per character, the
// others two-byte JIS codes, while control codes are two bytes in both. An open reference is
// remembered between calls, so {ref} and its {/ref} may stand on different lines given to the same
// encoder.
class TextEncoder {
public:
    explicit TextEncoder(bool english)
        : english_(english)
    {
    }

    bool Line(const std::string& markup, Encoded& out, std::string& error)
    {
        for (std::size_t i = 0; i < markup.size();) {
            // A doubled brace stands for one literal brace. This test has to come before the
            // single-brace one, which would otherwise read it as the start of a command.
            if (markup.compare(i, 2, "{{") == 0) {
                if (!Characters("{", out, error)) return false;
                i += 2;
                continue;
            }
            if (markup[i] == '{') {
                // A command runs to the first closing brace, so commands cannot nest. A closing
                // brace outside a command is an ordinary character.
                const std::size_t close = markup.find('}', i);
                if (close == std::string::npos) return Fail(error, "unclosed { in: " + markup);
                if (!Command(markup.substr(i + 1, close - i - 1), out, error)) return false;
                i = close + 1;
                continue;
            }
            // Gathers one whole UTF-8 character: the bytes after the first have the top bits 10,
            // so a three-byte kana moves i by 3. Converting part of a character would find no
            // code.
            std::size_t next = i + 1;
            while (next < markup.size() && (static_cast<unsigned char>(markup[next]) & 0xC0) == 0x80)
                ++next;
            if (!Characters(markup.substr(i, next - i), out, error)) return false;
            i = next;
        }
        return true;
    }

    void Control(Encoded& out, unsigned code) { PutWord(out.bytes, code); }

private:
    static bool Fail(std::string& error, const std::string& message)
    {
        error = message;
        return false;
    }

    bool Characters(const std::string& utf8, Encoded& out, std::string& error)
    {
        if (english_) {
            for (char c : utf8) {
                if (static_cast<unsigned char>(c) >= 0x80)
                    return Fail(error, "not a single-byte text: " + utf8);
                out.bytes += c;
            }
            return true;
        }
        std::vector<std::uint16_t> codes;
        if (!JisCodes(utf8, false, codes)) return Fail(error, "no JIS X 0208 code for: " + utf8);
        for (std::uint16_t code : codes)
            PutWord(out.bytes, code);
        return true;
    }

    bool Command(const std::string& command, Encoded& out, std::string& error)
    {
        // Splits at blanks and skips empty pieces, so several blanks in a row count as one.
        std::vector<std::string> words;
        for (std::size_t i = 0; i < command.size();) {
            const std::size_t blank = command.find(' ', i);
            const std::size_t end = blank == std::string::npos ? command.size() : blank;
            if (end > i) words.push_back(command.substr(i, end - i));
            i = end + 1;
        }
        if (words.empty()) return Fail(error, "empty {}");
        static const std::map<std::string, unsigned> kPlain = { { "narrow", 0x1F04 }, { "/narrow", 0x1F05 },
            { "sub", 0x1F06 }, { "/sub", 0x1F07 }, { "sup", 0x1F0E }, { "/sup", 0x1F0F }, { "it", 0x1F10 },
            { "/it", 0x1F11 }, { "em", 0x1F12 }, { "/em", 0x1F13 }, { "/kw", 0x1F61 } };
        const std::string& name = words[0];
        // The word count is part of the match: a plain command with an argument falls through to
        // the unknown-markup error.
        if (const auto it = kPlain.find(name); it != kPlain.end() && words.size() == 1) {
            Control(out, it->second);
            return true;
        }
        // Kept out of the table of plain commands because its control code is followed by an
        // argument word.
        if (name == "kw" && words.size() == 1) {
            Control(out, 0x1F41);
            PutWord(out.bytes, 0x0100);
            return true;
        }
        if (name == "indent" && words.size() == 2) {
            Control(out, 0x1F09);
            PutWord(out.bytes, static_cast<unsigned>(std::stoi(words[1])));
            return true;
        }
        if (name == "ref" && words.size() == 2) {
            Control(out, 0x1F42);
            if (english_) PutWord(out.bytes, 0); // English references carry an argument word
            // The target waits here because its address belongs after the closing code, not the
            // opening one.
            pendingReference_ = words[1];
            return true;
        }
        if (name == "/ref" && words.size() == 1) {
            if (pendingReference_.empty()) return Fail(error, "{/ref} without {ref}");
            Control(out, 0x1F62);
            // The target's address is unknown until Layout has placed the text. Six zero bytes
            // hold its place and PatchReferences later overwrites them with an address of the same
            // length, so offsets recorded after this point stay right.
            out.references.emplace_back(out.bytes.size(), pendingReference_);
            out.bytes.append(6, '\0');
            pendingReference_.clear();
            return true;
        }
        if ((name == "gaiji" || name == "w" || name == "b") && words.size() >= 2) {
            for (std::size_t i = 1; i < words.size(); ++i) {
                unsigned value = 0;
                if (!ParseHex(words[i], value)) return Fail(error, "not a hexadecimal code: " + words[i]);
                // The three commands differ in width: b writes single bytes, w writes words, so {w
                // 41} gives 00 41 and {b 41} gives 41. In English text gaiji writes a value up to
                // 0xFF as one byte.
                if (name == "b") {
                    if (value > 0xFF) return Fail(error, "not a byte: " + words[i]);
                    out.bytes += static_cast<char>(value);
                } else if (name == "gaiji" && english_ && value <= 0xFF) {
                    out.bytes += static_cast<char>(value);
                } else if (name == "gaiji" && english_ && (value >> 8) == 0x0F) {
                    out.bytes += '\x0F';
                    out.bytes += static_cast<char>(value & 0xFF);
                } else {
                    PutWord(out.bytes, value);
                }
            }
            return true;
        }
        return Fail(error, "unknown markup {" + command + "}");
    }

    bool english_;
    std::string pendingReference_;
};

// The ranges leave out 0x90 to 0xA0. A kind accepted here is built from the entries' conditions
// into groups, other kinds from their keys into records.
bool IsConditionKind(int kind)
{
    return (kind >= 0x80 && kind <= 0x8F) || (kind >= 0xA1 && kind <= 0xAF);
}

// One record of an index: a key and the entry it leads to, with its heading's offset in the
// index's heading block.
struct Record {
    std::string key;
    // A position in Book::entries, which is also the entry's position in BookBuild::textOffsets.
    int entry = 0;
    std::size_t heading = 0;
};

// A group of a condition index: the members' headings follow one another.
struct Group {
    std::string key;
    std::vector<Record> members;
};

// The bytes of one leaf item and the key that node pages route by.
struct Item {
    // Plain and Single items use record and leave group null, Head uses group and leaves record
    // null, and Member sets both. ItemKey depends on this. The pointers are borrowed from the
    // vectors of an IndexBuild, which must not change once items exist.
    enum Kind { Plain, Single, Head, Member } kind;
    const Record* record;
    const Group* group;
};

// One index on its way to pages. BuildIndex fills the entries and headings and has PackIndex form
// the leaves and node levels, Layout sets the two page numbers, and WriteIndexPages turns the
// result into bytes. Depending on condition, either records or groups is filled and the other
// stays empty.
struct IndexBuild {
    IndexSpec spec;
    bool condition = false;
    std::vector<Record> records; // plain and single entries
    std::vector<Group> groups; // condition groups
    Encoded headings;
    std::vector<std::vector<Item>> leaves;
    // By level, then node, then node entry. The pair is the child's position within the next lower
    // level, or among the leaves for the lowest level, and the last key under that child.
    std::vector<std::vector<std::vector<std::pair<std::size_t, std::string>>>> nodeLevels; // top level first
    std::uint32_t firstPage = 0; // 0-based volume page
    std::uint32_t headingPage = 0;
    // Layout reserves this many pages and WriteIndexPages fills exactly as many, one for each leaf
    // and node.
    std::size_t PageCount() const
    {
        std::size_t n = leaves.size();
        for (const auto& level : nodeLevels)
            n += level.size();
        return n;
    }
};

// Must equal what LeafPage writes for the same item, otherwise a page could outgrow its 2048 bytes
// and be cut. A plain item with a 4-byte key takes 17 bytes: length byte, key and two 6-byte
// addresses.
std::size_t ItemSize(const Item& item, const IndexBuild& index)
{
    switch (item.kind) {
    case Item::Plain:
        return 1 + item.record->key.size() + 12;
    case Item::Single:
        return 2 + item.record->key.size() + 12;
    case Item::Head:
        // The parity of the kind decides where heading addresses go. Even kinds store one in the
        // group's head, odd kinds one with each member, so a member takes 7 or 13 bytes.
        return 6 + item.group->key.size() + ((index.spec.kind & 1) ? 0 : 6);
    case Item::Member:
        return 1 + 6 + ((index.spec.kind & 1) ? 6 : 0);
    }
    return 0;
}

// Members answer with their group's key, so a leaf that ends in the middle of a group still has a
// key for the node above it.
const std::string& ItemKey(const Item& item)
{
    return item.group ? item.group->key : item.record->key;
}

// Breaks the items into leaf pages, then node levels up to one root.
void PackIndex(IndexBuild& index, const std::vector<Item>& items)
{
    // A perPage of zero or less means no limit beyond the size of the page. The limit applies to
    // node entries as well as leaf items.
    const std::size_t limit
        = index.spec.perPage > 0 ? static_cast<std::size_t>(index.spec.perPage) : SIZE_MAX;
    std::vector<Item> page;
    // The four bytes are the page header: id, a second byte and the item count.
    std::size_t used = 4;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::size_t size = ItemSize(items[i], index);
        // A condition group starts a new page when it fits there whole and not here.
        if (items[i].kind == Item::Head && !page.empty()) {
            // Example for an odd kind: with 2000 bytes used, a head with a 10-byte key takes 16
            // bytes and three members 39. The whole is 55, which passes 2048 here but fits a fresh
            // page, so the group moves there.
            std::size_t whole = size, count = 1;
            for (std::size_t j = i + 1; j < items.size() && items[j].kind == Item::Member; ++j, ++count)
                whole += ItemSize(items[j], index);
            if ((used + whole > kPage || page.size() + count > limit) && 4 + whole <= kPage && count <= limit)
                size = kPage;
        }
        if (!page.empty() && (used + size > kPage || page.size() >= limit)) {
            index.leaves.push_back(std::move(page));
            page.clear();
            used = 4;
            size = ItemSize(items[i], index);
        }
        page.push_back(items[i]);
        used += size;
    }
    // An index without items still gets one empty leaf, so it has a page for the index table to
    // point to.
    if (!page.empty() || index.leaves.empty()) index.leaves.push_back(std::move(page));

    // Node levels: each node entry holds its child's last key.
    std::vector<std::string> lastKeys;
    for (const auto& leaf : index.leaves)
        lastKeys.push_back(leaf.empty() ? std::string() : ItemKey(leaf.back()));
    std::size_t children = index.leaves.size();
    // Stops when one page is left on top. With a single leaf the loop does not run and that leaf
    // is itself the root.
    while (children > 1) {
        std::size_t keyLength = 1;
        for (const std::string& key : lastKeys)
            keyLength = std::max(keyLength, key.size());
        // Node keys are padded to a common length and followed by a 4-byte page number. With a
        // longest key of 10 bytes, 2044 / 14 gives 146 children per node.
        const std::size_t fit = std::min<std::size_t>((kPage - 4) / (keyLength + 4), limit);
        std::vector<std::vector<std::pair<std::size_t, std::string>>> level;
        std::vector<std::string> levelKeys;
        // A node takes at least two children. With one child each, a level would be as large as
        // the one below it and the loop would never end.
        for (std::size_t c = 0; c < children; c += std::max<std::size_t>(fit, 2)) {
            std::vector<std::pair<std::size_t, std::string>> node;
            for (std::size_t k = c; k < std::min(children, c + std::max<std::size_t>(fit, 2)); ++k)
                node.emplace_back(k, lastKeys[k]);
            levelKeys.push_back(node.back().second);
            level.push_back(std::move(node));
        }
        // Levels are built from the bottom up but stored from the top down, so the new one goes in
        // front and the root ends at position 0.
        index.nodeLevels.insert(index.nodeLevels.begin(), std::move(level));
        lastKeys = std::move(levelKeys);
        children = lastKeys.size();
    }
}

// Working state of one book, filled by BuildBook in stages. Leaf items point into the indexes held
// here, so a copy of this object would still refer to the original's records.
struct BookBuild {
    const Book* book = nullptr;
    bool encyclopedia = false;
    std::vector<Encoded> texts;
    Encoded textArea;
    // Holds one offset more than there are entries. The last is the end of the text area, so entry
    // e spans from offset e to offset e + 1.
    std::vector<std::size_t> textOffsets;
    Encoded menu;
    Encoded copyright;
    std::vector<IndexBuild> indexes;
    std::map<std::string, int> entryIds;
    std::uint32_t textPage = 0, menuPage = 0, copyrightPage = 0, compoundPage = 0;
    std::vector<std::uint32_t> fontPages;
    // Sparse: unused pages between areas have no element, and VolumeBytes supplies zeros for them.
    std::map<std::uint32_t, std::string> pages; // 0-based volume page to its bytes
};

bool EncodeLines(
    TextEncoder& encoder, const std::vector<std::string>& lines, Encoded& out, std::string& error)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) encoder.Control(out, 0x1F0A);
        // Taken after the line separator is written, because the line's own offsets count from its
        // first byte. An offset of 4 in a line that starts at 100 becomes 104.
        const std::size_t base = out.bytes.size();
        Encoded line;
        if (!encoder.Line(lines[i], line, error)) return false;
        out.bytes += line.bytes;
        for (auto& [offset, target] : line.references)
            out.references.emplace_back(base + offset, target);
    }
    // The separator also follows the last line, then comes the code that ends the whole text. An
    // empty text therefore still has bytes of its own.
    encoder.Control(out, 0x1F0A);
    encoder.Control(out, 0x1F03);
    return true;
}

// Joins two encoded texts and moves the second one's reference offsets along. The result is true
// in every case, so callers may ignore it.
bool Append(Encoded& to, const Encoded& from)
{
    const std::size_t base = to.bytes.size();
    to.bytes += from.bytes;
    for (const auto& [offset, target] : from.references)
        to.references.emplace_back(base + offset, target);
    return true;
}

// Collects the entries for one index, sorts them by key, encodes their headings in that order and
// packs the items into pages. No page number is known yet. The encoder is local, so reference
// state from the entry texts does not reach the headings.
bool BuildIndex(BookBuild& b, const IndexSpec& spec, std::string& error)
{
    const Book& book = *b.book;
    TextEncoder encoder(book.english);
    IndexBuild index;
    index.spec = spec;
    index.condition = IsConditionKind(spec.kind);
    auto heading = [&](int entry) -> const std::string& {
        const Entry& e = book.entries[static_cast<std::size_t>(entry)];
        // The lambda returns a reference, so the empty fallback has to outlive the call.
        static const std::string none;
        return !e.heading.empty() ? e.heading
            : !e.text.empty()     ? e.text.front()
            : !e.keys.empty()     ? e.keys.front()
                                  : none;
    };
    auto addHeading = [&](Record& record, std::string& err) {
        // Noted before encoding, so it points at the heading's first byte. An entry listed under
        // several keys gets a copy of its heading for each.
        record.heading = index.headings.bytes.size();
        Encoded line;
        if (!encoder.Line(heading(record.entry), line, err)) return false;
        Append(index.headings, line);
        encoder.Control(index.headings, 0x1F0A);
        return true;
    };
    if (index.condition) {
        // The map keeps the groups in key order, and members join in entry order.
        std::map<std::string, Group> groups;
        for (std::size_t e = 0; e < book.entries.size(); ++e)
            for (const auto& [kind, word] : book.entries[e].conditions) {
                if (kind != spec.kind) continue;
                std::string key;
                // A condition without a key stops the build, whereas an ordinary search word
                // without one is just left out of the index.
                if (!IndexKey(word, spec.kind, book.english, key)) {
                    error = "no condition key for: " + word;
                    return false;
                }
                Group& group = groups[key];
                group.key = key;
                group.members.push_back({ key, static_cast<int>(e), 0 });
            }
        for (auto& [key, group] : groups) {
            // Headings are added group by group after sorting, so those of one group lie side by
            // side. Even kinds need this, as they store the address of the first one alone.
            for (Record& member : group.members)
                if (!addHeading(member, error)) return false;
            index.groups.push_back(std::move(group));
        }
    } else {
        // Two words of one entry can give the same key, for example after the long mark is
        // dropped, and then make one record. Different entries with the same key each keep theirs.
        std::set<std::pair<std::string, int>> seen;
        for (std::size_t e = 0; e < book.entries.size(); ++e)
            for (std::string word : book.entries[e].keys) {
                // The encyclopedia's keys end without a long mark; its searches drop one.
                if (b.encyclopedia && word.size() > 3 && word.compare(word.size() - 3, 3, "ー") == 0)
                    word.resize(word.size() - 3);
                std::string key;
                if (!IndexKey(word, spec.kind, book.english, key)) continue;
                if (seen.insert({ key, static_cast<int>(e) }).second)
                    index.records.push_back({ key, static_cast<int>(e), 0 });
            }
        // Compares the keys byte by byte. Being stable, it leaves entries with equal keys in book
        // order. It runs before the headings are written so that they follow the index order.
        std::stable_sort(index.records.begin(), index.records.end(),
            [](const Record& a, const Record& c) { return a.key < c.key; });
        for (Record& record : index.records)
            if (!addHeading(record, error)) return false;
    }
    encoder.Control(index.headings, 0x1F03);
    b.indexes.push_back(std::move(index));
    // The items point into the index's own records and groups, in place from here on.
    IndexBuild& placed = b.indexes.back();
    std::vector<Item> items;
    if (placed.condition) {
        for (const Group& group : placed.groups) {
            items.push_back({ Item::Head, nullptr, &group });
            for (const Record& member : group.members)
                items.push_back({ Item::Member, &member, &group });
        }
    } else {
        for (const Record& record : placed.records)
            items.push_back({ spec.group ? Item::Single : Item::Plain, &record, nullptr });
    }
    PackIndex(placed, items);
    return true;
}

// 0-based pages of each area: the encyclopedia disc keeps them in its fixed files.
struct Allocator {
    // For the encyclopedia an area has its own cursor, passed in by the caller, and next is
    // unused. For other books the areas follow one another without gaps through next, and the
    // cursor is ignored.
    bool encyclopedia;
    std::uint32_t next = 0;
    std::uint32_t Take(std::size_t count, std::uint32_t encyclopediaPage, std::uint32_t& area)
    {
        if (encyclopedia) {
            // The cursor moves past what was taken, so a second index or heading block in the same
            // area follows the first.
            const std::uint32_t first = std::max(area, encyclopediaPage);
            area = first + static_cast<std::uint32_t>(count);
            return first;
        }
        const std::uint32_t first = next;
        next += static_cast<std::uint32_t>(count);
        return first;
    }
};

struct EncyclopediaRow {
    std::uint32_t start;
    const char* name;
};
// The starts must rise from row to row, because a file ends where the next row begins. They must
// also agree with the page numbers in Layout.
constexpr EncyclopediaRow kEncyclopediaFiles[]
    = { { 0, "START" }, { 24910, "SEKAI/JOKEN1.TBL" }, { 31721, "INDEX/JOKEN.IDX" },
          { 57816, "TITLE/JOKEN.TXT" }, { 155892, "SEKAI/HONMON.DAT" }, { 241585, "COPR/COPR.DAT" },
          { 241586, "ABSTRACT/ABSTRACT.DAT" }, { 282316, "GAIJI/GAI16.ZEN" }, { 282424, "GAIJI/GAI24.ZEN" } };

void PutPages(BookBuild& b, std::uint32_t first, const std::string& bytes)
{
    // 3000 bytes fill two pages: the second holds the last 952 bytes and 1096 zeros. The lower
    // bound of 1 makes an empty string produce one zero page.
    for (std::size_t i = 0; i * kPage < std::max<std::size_t>(bytes.size(), 1); ++i) {
        std::string page = bytes.substr(i * kPage, kPage);
        page.resize(kPage, '\0');
        b.pages[first + static_cast<std::uint32_t>(i)] = std::move(page);
    }
}

// Gives each part its pages. It needs the final sizes, so encoding and index packing come first;
// addresses depend on its result, so patching and writing come after. Outside the encyclopedia,
// the order of the calls is the order on the volume.
bool Layout(BookBuild& b, bool encyclopedia, std::string& error)
{
    Allocator pages { encyclopedia };
    std::uint32_t start = 0, texts = 155892, headings = 57816, indexPages = 31721, defs = 24910,
                  copr = 241585, abstract = 241586, fonts = 282316;
    // Must be the first call, as BuildBook writes the index table to page 0.
    pages.Take(1, 0, start); // the index table
    b.textPage = pages.Take(PagesFor(b.textArea.bytes.size()), 155892, texts);
    if (!b.book->menu.empty()) b.menuPage = pages.Take(PagesFor(b.menu.bytes.size()), 241586, abstract);
    if (!b.book->copyright.empty())
        b.copyrightPage = pages.Take(PagesFor(b.copyright.bytes.size()), 241585, copr);
    for (IndexBuild& index : b.indexes)
        index.headingPage = pages.Take(PagesFor(index.headings.bytes.size()), 57816, headings);
    for (IndexBuild& index : b.indexes)
        index.firstPage = pages.Take(index.PageCount(), 31721, indexPages);
    if (!b.book->compounds.empty()) b.compoundPage = pages.Take(1, 24910, defs);
    for (const Font& font : b.book->fonts) {
        // Characters per 1024-byte block: a 24 by 24 character takes 72 bytes, so 14 fit. The
        // lower bound of 1 avoids a division by zero for a font without size.
        const std::size_t perBlock = 1024 / std::max(1, font.height * ((font.width + 7) / 8));
        if (perBlock == 0) {
            error = "a gaiji font character larger than 1024 bytes";
            return false;
        }
        // One header page and two blocks to a page: 100 characters at 14 per block need 8 blocks,
        // so 5 pages.
        const std::size_t blocks = (font.glyphs.size() + perBlock - 1) / perBlock;
        b.fontPages.push_back(pages.Take(1 + (blocks + 1) / 2, 282316, fonts));
    }
    if (encyclopedia && (copr > 241586 || abstract > 241685 || texts > 241585 || fonts > 282424)) {
        error = "too large for the encyclopedia disc's layout";
        return false;
    }
    return true;
}

// The offset may be larger than a page. Page 2 with offset 5000 gives 9096, which NumericAddress
// turns into page 5, offset 904.
std::int64_t Position(std::uint32_t page0, std::size_t offset)
{
    return static_cast<std::int64_t>(page0) * kPage + static_cast<std::int64_t>(offset);
}

// Fills the gaps left by {/ref}. It must run after Layout and before PutPages copies the bytes
// into pages. Targets are entries of the same book, and an unknown id fails the build.
bool PatchReferences(BookBuild& b, Encoded& text, std::string& error)
{
    for (const auto& [offset, target] : text.references) {
        const auto it = b.entryIds.find(target);
        if (it == b.entryIds.end()) {
            error = "a reference to no entry: " + target;
            return false;
        }
        text.bytes.replace(
            offset, 6, BcdAddress(Position(b.textPage, b.textOffsets[static_cast<std::size_t>(it->second)])));
    }
    return true;
}

std::string LeafPage(const BookBuild& b, const IndexBuild& index, std::size_t n)
{
    const std::vector<Item>& items = index.leaves[n];
    const bool first = n == 0, last = n + 1 == index.leaves.size();
    const bool group = index.condition || index.spec.group;
    // Group leaf pages know no page that is both first and last: a level of one is first only.
    int id = (group ? 0x90 : 0x80) | (first ? 0x40 : 0);
    // A lone plain leaf gets 0xE0 and a lone group leaf 0xD0. In a longer level the group leaves
    // go 0xD0, 0x90, then 0xB0.
    if (last && !(group && first)) id |= 0x20;
    std::string page;
    page += static_cast<char>(id);
    page += '\0';
    // In condition indexes heads and members both count as items.
    PutWord(page, static_cast<unsigned>(items.size()));
    auto text = [&](const Record& r) {
        return NumericAddress(Position(b.textPage, b.textOffsets[static_cast<std::size_t>(r.entry)]));
    };
    auto heading = [&](const Record& r) { return NumericAddress(Position(index.headingPage, r.heading)); };
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Plain:
        case Item::Single:
            // The extra leading byte is the difference between Single and Plain in ItemSize.
            if (item.kind == Item::Single) page += '\0';
            page += static_cast<char>(item.record->key.size());
            page += item.record->key;
            page += text(*item.record);
            page += heading(*item.record);
            break;
        case Item::Head:
            page += '\x80';
            page += static_cast<char>(item.group->key.size());
            PutWord(page, 0);
            // The count covers the whole group, even when its members run on to later pages, and
            // is capped at what a word can hold.
            PutWord(page, static_cast<unsigned>(std::min<std::size_t>(item.group->members.size(), 0xFFFF)));
            page += item.group->key;
            // front() is valid because a group is created together with its first member.
            if (!(index.spec.kind & 1)) page += heading(item.group->members.front());
            break;
        case Item::Member:
            page += '\xC0';
            page += text(*item.record);
            if (index.spec.kind & 1) page += heading(*item.record);
            break;
        }
    }
    page.resize(kPage, '\0');
    return page;
}

// Turns the packed index into pages starting at firstPage. A node names its children by page
// number, so the first page of each level is worked out before any node is written.
void WriteIndexPages(BookBuild& b, const IndexBuild& index)
{
    // Pages in order: the root, each node level downwards, then the leaves.
    std::uint32_t page = index.firstPage;
    std::vector<std::uint32_t> levelFirst;
    for (const auto& level : index.nodeLevels) {
        levelFirst.push_back(page);
        page += static_cast<std::uint32_t>(level.size());
    }
    const std::uint32_t leafFirst = page;
    for (std::size_t l = 0; l < index.nodeLevels.size(); ++l) {
        const auto& level = index.nodeLevels[l];
        const std::uint32_t childFirst = l + 1 < index.nodeLevels.size() ? levelFirst[l + 1] : leafFirst;
        for (std::size_t n = 0; n < level.size(); ++n) {
            // The key length is taken per page and stored in its header. It cannot exceed the
            // length PackIndex assumed for the level, so the entries still fit.
            std::size_t keyLength = 1;
            for (const auto& entry : level[n])
                keyLength = std::max(keyLength, entry.second.size());
            int id = 0x00;
            // The bits mark the first and last page of a level, so the root has both and gets
            // 0x60. Leaves differ by also having 0x80 set.
            if (n == 0) id |= 0x40;
            if (n + 1 == level.size()) id |= 0x20;
            std::string bytes;
            bytes += static_cast<char>(id);
            bytes += static_cast<char>(keyLength);
            PutWord(bytes, static_cast<unsigned>(level[n].size()));
            for (const auto& [child, key] : level[n]) {
                std::string padded = key;
                // Entries in a node have a fixed width, so shorter keys are filled with zeros.
                padded.resize(keyLength, '\0');
                bytes += padded;
                // With the lower level starting at page 100, child 3 is page 103 here and is
                // stored as 104.
                PutLong(bytes, childFirst + static_cast<std::uint32_t>(child) + 1);
            }
            bytes.resize(kPage, '\0');
            b.pages[levelFirst[l] + static_cast<std::uint32_t>(n)] = std::move(bytes);
        }
    }
    for (std::size_t n = 0; n < index.leaves.size(); ++n)
        b.pages[leafFirst + static_cast<std::uint32_t>(n)] = LeafPage(b, index, n);
}

// A record is 16 bytes: kind, a zero, the first page, the page count and six zeros.
void PutIndexRecord(std::string& table, int kind, std::uint32_t page0, std::size_t pages)
{
    table += static_cast<char>(kind);
    table += '\0';
    PutLong(table, page0 + 1);
    PutLong(table, static_cast<std::uint32_t>(pages));
    table.append(6, '\0');
}

// Appends a field of exactly codes * 2 bytes in either encoding, filled up with zeros. The records
// in the catalog and the compound definitions rely on that fixed width.
bool WriteTitle(std::string& out, const std::string& title, int codes, bool english, std::string& error)
{
    if (english) {
        // The comma expression stores the message and then returns false. The same form is used in
        // the functions below.
        if (title.size() > static_cast<std::size_t>(codes * 2))
            return error = "title too long: " + title, false;
        std::string field = title;
        field.resize(static_cast<std::size_t>(codes * 2), '\0');
        out += field;
        return true;
    }
    std::vector<std::uint16_t> jis;
    if (!JisCodes(title, false, jis) || jis.size() > static_cast<std::size_t>(codes))
        return error = "a title that does not fit or has no JIS X 0208 form: " + title, false;
    for (int i = 0; i < codes; ++i)
        PutWord(out, i < static_cast<int>(jis.size()) ? jis[static_cast<std::size_t>(i)] : 0);
    return true;
}

bool BuildBook(BookBuild& b, bool encyclopedia, std::string& error)
{
    const Book& book = *b.book;
    TextEncoder encoder(book.english);
    for (std::size_t e = 0; e < book.entries.size(); ++e) {
        const Entry& entry = book.entries[e];
        // If two entries have the same id, references lead to the later one.
        if (!entry.id.empty()) b.entryIds[entry.id] = static_cast<int>(e);
        Encoded text;
        // An entry without text shows its heading, or failing that its first key, so an index hit
        // still leads to something.
        const std::vector<std::string> lines = !entry.text.empty()
            ? entry.text
            : std::vector<std::string> { !entry.heading.empty() ? entry.heading
                      : entry.keys.empty()                      ? std::string()
                                                                : entry.keys.front() };
        if (!EncodeLines(encoder, lines, text, error)) return false;
        b.textOffsets.push_back(b.textArea.bytes.size());
        Append(b.textArea, text);
    }
    // The closing offset gives the last entry an end like the others.
    b.textOffsets.push_back(b.textArea.bytes.size());
    if (!book.menu.empty() && !EncodeLines(encoder, book.menu, b.menu, error)) return false;
    if (!book.copyright.empty() && !EncodeLines(encoder, book.copyright, b.copyright, error)) return false;
    // Room for all of them is reserved first because leaf items point into earlier elements. If
    // the vector grew by copying, they would refer to records that no longer exist.
    b.indexes.reserve(book.indexes.size());
    for (const IndexSpec& spec : book.indexes)
        if (!BuildIndex(b, spec, error)) return false;
    if (!Layout(b, encyclopedia, error)) return false;

    if (!PatchReferences(b, b.textArea, error) || !PatchReferences(b, b.menu, error)
        || !PatchReferences(b, b.copyright, error))
        return false;
    PutPages(b, b.textPage, b.textArea.bytes);
    if (!book.menu.empty()) PutPages(b, b.menuPage, b.menu.bytes);
    if (!book.copyright.empty()) PutPages(b, b.copyrightPage, b.copyright.bytes);
    for (IndexBuild& index : b.indexes) {
        // Headings can contain references too, as a heading may be taken from the entry's first
        // text line.
        if (!PatchReferences(b, index.headings, error)) return false;
        PutPages(b, index.headingPage, index.headings.bytes);
        WriteIndexPages(b, index);
    }

    // The index table.
    std::string table;
    // Must count the same parts, under the same conditions, as the PutIndexRecord calls below.
    int records = 1 + (book.menu.empty() ? 0 : 1) + (book.copyright.empty() ? 0 : 1)
        + static_cast<int>(b.indexes.size()) + (book.compounds.empty() ? 0 : 1)
        + static_cast<int>(book.fonts.size());
    PutWord(table, static_cast<unsigned>(records));
    table.append(14, '\0');
    PutIndexRecord(table, 0x00, b.textPage, PagesFor(b.textArea.bytes.size()));
    if (!book.menu.empty()) PutIndexRecord(table, 0x01, b.menuPage, PagesFor(b.menu.bytes.size()));
    if (!book.copyright.empty())
        PutIndexRecord(table, 0x02, b.copyrightPage, PagesFor(b.copyright.bytes.size()));
    for (const IndexBuild& index : b.indexes)
        PutIndexRecord(table, index.spec.kind, index.firstPage, index.PageCount());
    if (!book.compounds.empty()) PutIndexRecord(table, 0xFF, b.compoundPage, 1);
    for (std::size_t f = 0; f < book.fonts.size(); ++f)
        PutIndexRecord(table, 0xF1 + static_cast<int>(f), b.fontPages[f], 1);
    // The 16-byte start and 16-byte records leave room for 127 records on the page.
    if (table.size() > kPage) return error = "too many index table records", false;
    PutPages(b, 0, table);

    // Compound search definitions.
    if (!book.compounds.empty()) {
        std::string defs;
        PutWord(defs, static_cast<unsigned>(book.compounds.size()));
        defs.append(14, '\0');
        for (const Compound& compound : book.compounds) {
            // A definition takes 32 bytes, 30 of them the label, and 16 more for each kind. One
            // with three kinds takes 80.
            defs += static_cast<char>(compound.kinds.size());
            defs += '\0';
            if (!WriteTitle(defs, compound.label, 15, book.english, error)) return false;
            for (int kind : compound.kinds) {
                // If several indexes have the kind, the last is used. If none has it, page and
                // count are 0, which cannot be mistaken for an index because stored page numbers
                // start at 1.
                const IndexBuild* index = nullptr;
                for (const IndexBuild& i : b.indexes)
                    if (i.spec.kind == kind) index = &i;
                defs += static_cast<char>(kind);
                defs += '\0';
                PutLong(defs, index ? index->firstPage + 1 : 0);
                PutLong(defs, index ? static_cast<std::uint32_t>(index->PageCount()) : 0);
                defs.append(6, '\0');
            }
        }
        if (defs.size() > kPage) return error = "compound definitions larger than a page", false;
        PutPages(b, b.compoundPage, defs);
    }

    // Gaiji fonts: a header page, then the bitmaps, no character across a 1024-byte block.
    for (std::size_t f = 0; f < book.fonts.size(); ++f) {
        const Font& font = book.fonts[f];
        std::string header(kPage, '\0');
        header[8] = static_cast<char>(font.width);
        header[9] = static_cast<char>(font.height);
        SetWord(header, 10, static_cast<unsigned>(font.firstCode));
        SetWord(header, 12, static_cast<unsigned>(font.glyphs.size()));
        std::string bitmaps;
        const std::size_t rowBytes = static_cast<std::size_t>((font.width + 7) / 8);
        const std::size_t glyphBytes = rowBytes * static_cast<std::size_t>(font.height);
        for (const auto& glyph : font.glyphs) {
            // With 72-byte characters, 14 fill 1008 bytes and the next would cross the border, so
            // 16 zeros are added first. This has to agree with the count in Layout, which also
            // refuses characters larger than a block.
            if (bitmaps.size() % 1024 + glyphBytes > 1024)
                bitmaps.resize(bitmaps.size() + 1024 - bitmaps.size() % 1024, '\0');
            for (int y = 0; y < font.height; ++y) {
                // A glyph needs at least font.height rows. A row may be shorter than the width:
                // the missing pixels are blank.
                const std::string& row = glyph[static_cast<std::size_t>(y)];
                for (std::size_t x = 0; x < rowBytes; ++x) {
                    // The leftmost pixel is the highest bit, so a row of "#..#" gives 0x90.
                    unsigned byte = 0;
                    for (std::size_t bit = 0; bit < 8; ++bit)
                        if (x * 8 + bit < row.size() && row[x * 8 + bit] == '#') byte |= 0x80u >> bit;
                    bitmaps += static_cast<char>(byte);
                }
            }
        }
        PutPages(b, b.fontPages[f], header + bitmaps);
    }
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string& error)
{
    // A failure to create the folder is not reported from here: the file then does not open, and
    // the stream test below catches it.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return error = "cannot write " + path.string(), false;
    return true;
}

// The volume's pages as one file, from page `first` up to (not including) `end`.
std::string VolumeBytes(const BookBuild& b, std::uint32_t first, std::uint32_t end)
{
    std::string bytes;
    for (auto it = b.pages.lower_bound(first); it != b.pages.end() && it->first < end; ++it) {
        // Grows the string to where the page belongs, which fills gaps with zeros. From page 100,
        // with pages 100 and 103 present, the result is four pages. Nothing is added after the
        // last page, and a range without pages gives an empty string.
        bytes.resize(static_cast<std::size_t>(it->first - first) * kPage, '\0');
        bytes += it->second;
    }
    return bytes;
}

// Writes the records sorted by code, those with equal codes in their given order. Here the code's
// low byte comes first, unlike the words in the volume. The text is converted to code page 932 and
// ends with a zero.
bool WriteGaijiTable(
    const std::filesystem::path& path, std::vector<std::pair<int, std::string>> records, std::string& error)
{
    std::stable_sort(
        records.begin(), records.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
    std::string bytes;
    for (const auto& [code, text] : records) {
        bytes += static_cast<char>(code & 0xFF);
        bytes += static_cast<char>((code >> 8) & 0xFF);
        bytes += WideToMb(MbToWide(text, CP_UTF8), 932);
        bytes += '\0';
    }
    bytes += "\xFF\xFF";
    // Added separately because appending a string literal stops at its first zero.
    bytes += '\0';
    return WriteFile(path, bytes, error);
}

} // namespace

// Builds and writes one book at a time, and the catalog after the last. On failure, files already
// written stay in the folder and places may hold just the earlier books.
bool WriteDictionary(
    const Source& source, const std::string& folder, std::vector<BookPlace>* places, std::string& error)
{
    const std::filesystem::path root(folder);
    const bool encyclopedia = source.catalog == Catalog::Encyclopedia;
    if (source.books.empty()) return error = "no book", false;
    if (encyclopedia && source.books.size() != 1)
        return error = "the encyclopedia disc holds one book", false;
    std::string catalog;
    const bool eb = source.catalog == Catalog::Eb;
    if (encyclopedia) {
        catalog.assign(6, '\0');
        if (!WriteTitle(catalog, source.books[0].title, 40, source.books[0].english, error)) return false;
        catalog.resize(256, '\0');
    } else {
        // Sixteen bytes with the book count, followed by one fixed-size record per book.
        PutWord(catalog, static_cast<unsigned>(source.books.size()));
        catalog.append(14, '\0');
    }
    if (places) places->clear();
    for (std::size_t n = 0; n < source.books.size(); ++n) {
        const Book& book = source.books[n];
        BookBuild b;
        b.book = &book;
        b.encyclopedia = encyclopedia;
        if (!BuildBook(b, encyclopedia, error)) return false;
        if (places) {
            BookPlace place;
            // Start and end of the entry's text as volume positions. The end is the next entry's
            // start, or the end of the text area for the last.
            for (std::size_t e = 0; e < book.entries.size(); ++e)
                place.entries.push_back(
                    { Position(b.textPage, b.textOffsets[e]), Position(b.textPage, b.textOffsets[e + 1]) });
            for (const IndexBuild& index : b.indexes)
                place.indexes.push_back(
                    { index.spec.kind, index.firstPage + 1, static_cast<std::uint32_t>(index.PageCount()) });
            places->push_back(std::move(place));
        }
        if (encyclopedia) {
            // Cuts the volume into its files. Ranges without pages give no file.
            for (std::size_t r = 0; r < std::size(kEncyclopediaFiles); ++r) {
                const std::uint32_t end
                    = r + 1 < std::size(kEncyclopediaFiles) ? kEncyclopediaFiles[r + 1].start : UINT32_MAX;
                const std::string bytes = VolumeBytes(b, kEncyclopediaFiles[r].start, end);
                if (!bytes.empty() && !WriteFile(root / kEncyclopediaFiles[r].name, bytes, error))
                    return false;
            }
            continue;
        }
        // Number, title and directory name take 2 + 30 + 8 = 40 bytes in the Eb catalog. In the
        // other one they take 2 + 80 + 8 = 90 and are filled up to 164.
        std::string record;
        PutWord(record, static_cast<unsigned>(n + 1));
        if (!WriteTitle(record, book.title, eb ? 15 : 40, book.english, error)) return false;
        if (book.directory.empty() || book.directory.size() > 8
            || book.directory.find(' ') != std::string::npos)
            return error = "a book directory of 1 to 8 characters without blanks: " + book.directory, false;
        // The name is filled with blanks to 8 characters, so a blank within it could not be told
        // from the filling.
        std::string directory = book.directory;
        directory.resize(8, ' ');
        record += directory;
        record.resize(eb ? 40 : 164, '\0');
        catalog += record;
        const std::filesystem::path textFile
            = eb ? root / book.directory / "START" : root / book.directory / "DATA" / "HONMON";
        const std::string volume = VolumeBytes(b, 0, UINT32_MAX);
        if (!WriteFile(textFile, volume, error)) return false;
        // Splitting adds part files next to the whole text file. With 1000 pages per part, a
        // volume of 2500 pages gives parts starting at 0, 1000 and 2000, the last with 500 pages,
        // and the table lists each start with its file.
        if (book.splitPages > 0) {
            std::string table = "# " + book.directory + ": start page, file\n";
            const std::uint32_t total = static_cast<std::uint32_t>(volume.size() / kPage);
            for (std::uint32_t first = 0, part = 0; first < total;
                 first += static_cast<std::uint32_t>(book.splitPages), ++part) {
                const std::string name = book.directory + "/DATA/PART" + std::to_string(part);
                table += std::to_string(first) + " " + name + "\n";
                if (!WriteFile(root / name,
                        VolumeBytes(b, first, first + static_cast<std::uint32_t>(book.splitPages)), error))
                    return false;
            }
            if (!WriteFile(root / "FILE.TBL", table, error)) return false;
        }
    }
    if (!encyclopedia && !WriteFile(root / (eb ? "CATALOG" : "CATALOGS"), catalog, error)) return false;
    if (encyclopedia && !WriteFile(root / "CATALOG" / "CATALOG1", catalog, error)) return false;
    if (!source.gaiji.empty() && !WriteGaijiTable(root / "gaiji.dmp", source.gaiji, error)) return false;
    if (!source.hankaku.empty() && !WriteGaijiTable(root / "hankaku.dmp", source.hankaku, error))
        return false;
    return true;
}

} // namespace lexbuild
