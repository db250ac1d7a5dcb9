// Keyword search: the search key, kana folding, the comparison with index keys and the walk
// over node, plain leaf and group leaf pages.
#include "LexEngineState.h"
#include "LexTables.h"
#include "LexTexts.h"

#include <algorithm>
#include <cstring>

namespace lex {

namespace {

// Counts characters, not bytes: a Japanese key can reach 510 bytes. An English key is cut at 254,
// which leaves room for the blank cdnormalize may add.
constexpr int kMaxKeyCharacters = 255;
constexpr std::size_t kMaxPendingHits = 300;

// Covers 0x70 to 0x7F. Keys for these kinds are stored with their characters in reverse order.
bool IsBackwardKind(int kind)
{
    return (kind & 0xF0) == 0x70;
}

bool IsSjisLead(unsigned char c)
{
    return c >= 0x80;
}

// The -1 also comes back for the zero byte, so a run of digits stops at the end of the string.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works on ASCII letters alone and does not depend on the locale. Bytes from 0x80 up pass
// unchanged, whether char is signed or not.
char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// strncmp over bytes as unsigned, stopping at a zero byte: -1, 0 or 1.
int CompareBytes(const unsigned char* a, const unsigned char* b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (a[i] == 0) return 0;
    }
    return 0;
}

} // namespace

// Turns a Shift-JIS pair into a JIS code. For あ, 0x82 0xA0: the trail becomes 0x9F, the high byte
// is 1 * 2 + 0x22 = 0x24, the low byte 0x9F - 0x7D = 0x22, giving 0x2422.
std::uint16_t Engine::cdsjis2jis(unsigned char lead, unsigned char trail)
{
    int l = lead, t = trail;
    // Lead bytes come in two ranges, up to 0x9F and from 0xE0. This closes the gap, so 0xE0
    // follows on as 0xA0.
    if (l >= 0xE0) l -= 0x40;
    // 0x7F is not used as a trail byte, so the trails above it move down by one to make the count
    // unbroken.
    if (t >= 0x80) t -= 1;
    int high, low;
    // One lead byte covers two JIS rows. The lower trails belong to the odd row, the rest to the
    // even one: 0x81 0x40 gives 0x2121.
    if (t < 0x9E) {
        high = (l - 0x81) * 2 + 0x21;
        low = t - 0x1F;
    } else {
        high = (l - 0x81) * 2 + 0x22;
        low = t - 0x7D;
    }
    return static_cast<std::uint16_t>((high & 0xFF) << 8 | (low & 0xFF));
}

// Builds the key as two-byte JIS codes, high byte first, from Shift-JIS pairs, bracketed hex codes
// and ASCII. It returns nullopt, after reporting, for a pair cut off by the end of the word or a
// bracket that is not closed. An empty key is a valid result.
std::optional<std::string> Engine::NormalizeJapanese(const char* word, bool backward)
{
    std::vector<std::uint16_t> codes;
    for (const char* p = word; *p && codes.size() < kMaxKeyCharacters;) {
        const auto c = static_cast<unsigned char>(*p);
        std::uint16_t code;
        if (IsSjisLead(c)) {
            if (!p[1]) {
                Message(Sj(Tx::BadWord));
                Error(backward ? 18 : 20);
                return std::nullopt;
            }
            code = cdsjis2jis(c, static_cast<unsigned char>(p[1]));
            p += 2;
        } else if (c == '[') {
            unsigned value = 0;
            // Keeps the last four digits: [2422] and [12422] both give 0x2422. Empty brackets give
            // 0, which ends the key further down.
            for (++p; HexValue(*p) >= 0; ++p)
                value = (value << 4 | static_cast<unsigned>(HexValue(*p))) & 0xFFFF;
            if (*p != ']') {
                Message(Sj(Tx::BadWord));
                Error(backward ? 19 : 21);
                return std::nullopt;
            }
            ++p;
            code = static_cast<std::uint16_t>(value);
        } else {
            ++p;
            // Letters are put in upper case before widening, so a and A both become 0x2341.
            // Full-width letters typed as pairs keep their case here.
            const FullWidthForm form
                = FullWidthOf(static_cast<unsigned char>(UpperAscii(static_cast<char>(c))));
            if ((flags & kDropSymbols) && form.symbol) continue;
            if (form.code == 0) break; // a control character ends the key
            code = form.code;
        }
        codes.push_back(code);
    }
    // Whole codes are reversed before they are split into bytes, so each pair keeps its high byte
    // first.
    if (backward) std::reverse(codes.begin(), codes.end());
    std::string key;
    key.reserve(codes.size() * 2);
    for (std::uint16_t code : codes) {
        key += static_cast<char>(code >> 8);
        key += static_cast<char>(code & 0xFF);
    }
    key.resize(std::strlen(key.c_str())); // a code with a zero byte ends the key
    return key;
}

// Picks the key form by language. English keys stay one byte per character, in upper case, and
// this path has no failing input.
std::optional<std::string> Engine::cdnormalize(const char* word)
{
    if (!(flags & kEnglish)) return NormalizeJapanese(word, IsBackwardKind(keyKind));
    std::string key(word, std::min<std::size_t>(std::strlen(word), kMaxKeyCharacters - 1));
    for (char& c : key)
        c = UpperAscii(c);
    // For "cat" a backward kind gives "TAC", while kinds 0x90 to 0x9F give "CAT" followed by a
    // blank.
    if (IsBackwardKind(keyKind))
        std::reverse(key.begin(), key.end());
    else if ((keyKind & 0xF0) == 0x90)
        key += ' ';
    return key;
}

// Returns the key with small and voiced kana made plain, long marks turned into vowels and
// full-width letters in upper case. Characters outside these groups, such as kanji, drop out. The
// argument may change too: with kEncyclopedia its katakana row bytes become hiragana ones.
std::string Engine::cdkana_fold(std::string& key)
{
    if (flags & kEnglish) return key;
    const std::size_t n = key.size() / 2;
    const bool reversed = IsBackwardKind(keyKind);
    // Each piece is kept under its own position, so the result has the stored order even when the
    // key is read from its end.
    std::vector<std::string> folded(n);
    std::uint8_t vowel = 0;
    for (std::size_t step = 0; step < n; ++step) {
        // Reading order: a reversed backward key is read from its end.
        const std::size_t i = reversed ? n - 1 - step : step;
        const auto h = static_cast<std::uint8_t>(key[2 * i]);
        const auto l = static_cast<std::uint8_t>(key[2 * i + 1]);
        if (h == 0x23) {
            folded[i] = { char(0x23), char(l >= 0x61 && l <= 0x7A ? l - 0x20 : l) };
            vowel = 0;
        } else if (h == 0x24 || h == 0x25) {
            if (flags & kEncyclopedia) key[2 * i] = 0x24;
            // While kCondition is set only the row changes, to hiragana. Otherwise が, 0x242C,
            // becomes か, 0x242B.
            folded[i] = { char(0x24), char((flags & kCondition) ? l : FoldedKana(l)) };
            vowel = KanaVowel(l);
        } else if (h == 0x21 && l == 0x3C) {
            // カー, 0x252B 0x213C, becomes 0x242B 0x2422, that is かあ. The vowel is kept, so a second
            // mark repeats it. A mark with no kana before it is dropped.
            if (vowel) folded[i] = { char(0x24), char(vowel) };
        } else {
            vowel = 0;
        }
    }
    std::string out;
    for (const std::string& part : folded)
        out += part;
    return out;
}

// The long mark counts as kana. An empty key passes as well, so cdsearch leaves before asking.
bool Engine::cdis_kana(const std::string& key)
{
    for (std::size_t i = 0; i + 1 < key.size(); i += 2) {
        const auto h = static_cast<std::uint8_t>(key[i]), l = static_cast<std::uint8_t>(key[i + 1]);
        if (h != 0x24 && h != 0x25 && !(h == 0x21 && l == 0x3C)) return false;
    }
    return true;
}

// Punctuation of rows 0x21 and 0x22 passes too, and with it the long mark. That is why cdsearch
// tries cdis_kana first: a key of long marks alone counts as kana.
bool Engine::cdis_alnum(const std::string& key)
{
    for (std::size_t i = 0; i + 1 < key.size(); i += 2) {
        const auto h = static_cast<std::uint8_t>(key[i]);
        if (h != 0x21 && h != 0x22 && h != 0x23) return false;
    }
    return true;
}

// Compares the key with an index entry of k bytes at the cursor. All k bytes are read whatever the
// result, so callers find the cursor at the field behind the key.
int Engine::cdcompare(int k, const std::string& key)
{
    unsigned char entry[256];
    for (int i = 0; i < k; ++i)
        entry[i] = static_cast<unsigned char>(cdgetc());
    // Changes the row byte of each pair, so a katakana entry matches a key folded to hiragana.
    if (!(flags & kEnglish) && (flags & kKatakanaAsHiragana))
        for (int i = 0; i < k; i += 2)
            if (entry[i] == 0x25) entry[i] = 0x24;
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.c_str());
    const int m = static_cast<int>(std::strlen(key.c_str()));
    const int c = CompareBytes(bytes, entry, std::min(m, k));
    // A real difference gives 2 or -2, a mere difference in length 1 or -1. Key CAT gives 2
    // against CAR, 1 against CA, -1 against CATS and 0 against CAT.
    if (c != 0 || m == k) return 2 * c;
    return m < k ? -1 : 1;
}

// Runs a whole search: build the key, choose an index, adjust and fold the key, then walk the
// pages. The result is that of the last page walked, and it stays 0 when the key is empty or no
// index is found.
int Engine::cdsearch(const char* word)
{
    const std::int32_t saved = keyKind;
    const bool defaultKind = keyKind < 0;
    if (defaultKind) keyKind = keyKind == -1 ? 0x91 : 0x71;
    int result = 0;
    // Each way out goes through here, so the caller's kind comes back and the condition flag does
    // not leak into the next search.
    auto end = [&] {
        keyKind = saved;
        flags &= ~kCondition;
        return result;
    };
    const auto key = cdnormalize(word);
    if (!key) return end();
    searchKey = *key;
    if (searchKey.empty()) return end();
    // A default search prefers the special index: 0x91 becomes 0x90 for a kana word and 0x92 for
    // letters, digits and signs. Mixed words stay with the general index.
    if (!(flags & kEnglish) && defaultKind) {
        if (cdis_kana(searchKey))
            keyKind -= 1;
        else if (cdis_alnum(searchKey))
            keyKind += 1;
    }
    auto lookup = [this] { return cdindex(compoundNumber > 0 ? 0xFF : keyKind); };
    Position page = lookup();
    if (page == 0) {
        // Falls back to the general index of the same family, so 0x90 or 0x92 becomes 0x91.
        keyKind = (keyKind & 0xF0) | 1;
        page = lookup();
    }
    if (page == 0) {
        Error(24);
        return end();
    }
    // The mask lets through 0x80 to 0x8F and 0xA0 to 0xAF, and 0xA0 itself is ruled out.
    // WalkGroupLeaf reads its entries in another layout under this flag.
    if (keyKind != 0xA0 && (keyKind & 0xD0) == 0x80) flags |= kCondition;
    const std::size_t unit = (flags & kEnglish) ? 1 : 2;
    const std::size_t wordLength = std::strlen(word);
    // A closing long mark is taken off before the fold, which would otherwise turn it into a
    // vowel. In a backward key the last character of the word stands first, so it is cut from the
    // front.
    if ((flags & kEncyclopedia) && wordLength >= 2
        && std::strcmp(word + wordLength - 2, Sj(Tx::LongMark)) == 0 && searchKey.size() >= unit) {
        if (IsBackwardKind(keyKind))
            searchKey.erase(0, unit);
        else if ((keyKind & 0xF0) == 0x90)
            searchKey.resize(searchKey.size() - unit);
    }
    // The fold follows the index found: after a fallback to the general index the key stays
    // as typed.
    matchKey = defaultKind && (keyKind & 0x0F) == 0 ? cdkana_fold(searchKey) : searchKey;
    // The limit counts characters: a length of 3 keeps 6 bytes in Japanese and 3 in English. Both
    // keys are cut alike, since heads are compared with one and members with the other.
    if (length > 0 && length <= kMaxKeyCharacters) {
        const std::size_t cut = static_cast<std::size_t>(length) * unit;
        if (searchKey.size() > cut) searchKey.resize(cut);
        if (matchKey.size() > cut) matchKey.resize(cut);
    }
    const Position pages = std::max<std::uint32_t>(lastIndexPages_, 1);
    // The list position and group result live for the whole walk, so that a group or a run of
    // equal keys goes on over a page end.
    walk_ = Walk {};
    walk_.firstPage = page;
    walk_.lastPage = page + pages - 1;
    // Bounds the page visits of one search, so that damaged links cannot keep it running: 10 pages
    // allow 104 visits. The cap keeps the value within an int.
    walk_.maxVisits = static_cast<int>(std::min<Position>(4 * pages + 64, 1 << 24));
    listPosition = 0;
    pendingHits.clear();
    // A node walks every child after the word's, so the walk goes on page by page only from a
    // leaf page it started on.
    do {
        result = cdwalk(page);
    } while (result > 0 && !walk_.startedOnNode && ++page <= walk_.lastPage);
    return end();
}

// Walks one page and whatever lies below it. Returns 1 to go on with the next page, 0 when the
// search is settled, and -1 on an error or once the walk is stopped.
int Engine::cdwalk(Position page)
{
    if (walk_.stopped) return -1;
    // The path holds the pages from the start down to this one. A page already on it would lead
    // round in a circle, so it is passed over.
    if (std::find(walk_.path.begin(), walk_.path.end(), page) != walk_.path.end()) return 1;
    if (++walk_.visits > walk_.maxVisits) {
        // The flag stays set for the rest of the search, so every node above gives up too instead
        // of trying its next child.
        walk_.stopped = true;
        return -1;
    }
    if (cdpage(page) < 0) return -1;
    const unsigned failures = readFailures;
    const int id = cdgetc();
    if (readFailures != failures) return -1; // past the end of the file
    if (flags & kDebug) StdF("Page %ld, ID=%02X\n", static_cast<long>(page), id);
    const bool top = walk_.path.empty();
    walk_.path.push_back(page);
    int result;
    switch (id) {
    case 0x00:
    case 0x20:
    case 0x40:
    case 0x60:
        if (top) walk_.startedOnNode = true;
        result = WalkNode();
        break;
    case 0x80:
    case 0xA0:
    case 0xC0:
    case 0xE0:
        result = WalkPlainLeaf();
        break;
    case 0x90:
    case 0xB0:
    case 0xD0:
        result = WalkGroupLeaf(page);
        break;
    default:
        StdF("\nStop at %02X index, page %ld\n", id, static_cast<long>(page));
        Message(Sj(Tx::WithMessage));
        Error(23);
        result = -1;
    }
    walk_.path.pop_back();
    return result;
}

// Goes through entries of a key and a child page. The key length is read once and holds for the
// whole node.
int Engine::WalkNode()
{
    const int keyLength = cdgetc();
    const unsigned failures = readFailures;
    const int count = cdgetw();
    if (flags & kDebug) StdF(Sj(Tx::EntryCount), count);
    for (int i = 0; i < count && readFailures == failures; ++i) {
        const int c = cdcompare(keyLength, matchKey);
        const Position child = ReadLong();
        // The child number has been read by now, so skipping leaves the cursor on the next entry.
        // For CAT, an entry BOX gives 2 and is passed over, while DOG gives -2 and its child is
        // walked.
        if (c > 1) continue;
        // The child's walk moves the cursor to other pages, so the place in this node is kept to
        // go on from.
        const Position back = cdtell();
        const int r = cdwalk(child);
        if (r == 0) return 0;
        if (walk_.stopped) return -1;
        cdseek(back, false);
    }
    return 1;
}

// Prints a text elsewhere in the book and returns, so the caller can go on reading its index page.
void Engine::DecodeAt(Position text)
{
    const Position back = cdtell();
    cdseek(text, false);
    cddecode(0);
    cdseek(back, false);
}

// Leaves the cursor in the headings. Each caller ends its walk right after, so no index entry is
// read from there.
void Engine::PrintList(Position heading)
{
    Out(Sj(Tx::ListHeader));
    cdseek(heading, false);
    cddecode(lines);
}

// Each entry is a length byte, a key, and two 6-byte addresses, text then heading. Equal entries
// are printed as they come, and the first entry past the word ends the search with a list from its
// heading.
int Engine::WalkPlainLeaf()
{
    Skip(1);
    const unsigned failures = readFailures;
    const int count = cdgetw();
    if (flags & kDebug) StdF(Sj(Tx::EntryCount), count);
    for (int i = 0; i < count && readFailures == failures; ++i) {
        const int k = cdgetc();
        const int c = cdcompare(k, matchKey);
        if (c == 0) {
            textPosition = ReadNumericAddress();
            Skip(6);
            DecodeAt(textPosition);
        } else if (c > 0) {
            Skip(12);
        } else {
            if (flags & kSynonym) return 0;
            Skip(6);
            PrintList(ReadNumericAddress());
            return 0;
        }
    }
    return 1;
}

// A full store is printed and emptied before the new hit goes in, so no hit is lost however large
// the group is.
void Engine::AddPendingHit(PendingHit hit)
{
    if (pendingHits.size() >= kMaxPendingHits) cdflush_hits();
    pendingHits.push_back(hit);
}

// Handles three entry types: 0x00 a single key, 0x80 a group head, 0xC0 a member of the group
// before it. The result for the head and the list position live outside the call, so members at
// the top of the next page still belong to their group.
int Engine::WalkGroupLeaf(Position page)
{
    Skip(1);
    const unsigned failures = readFailures;
    const int count = cdgetw();
    if (flags & kDebug) StdF(Sj(Tx::EntryCount), count);
    const bool condition = flags & kCondition;
    // An odd kind has a heading address in every member. An even kind has one address in the head,
    // and the headings follow each other from there.
    const bool perHitHeadings = keyKind & 1;
    for (int i = 0; i < count && readFailures == failures; ++i) {
        const Position at = cdtell();
        const int type = cdgetc();
        if (flags & kDebug) StdF("%02X:%ld ", type, static_cast<long>(at));
        if (type == 0x00) {
            // Waiting hits belong to the group before and need its listPosition, so they are
            // printed before this entry changes it.
            cdflush_hits();
            const int k = cdgetc();
            const int c = cdcompare(k, matchKey);
            walk_.group = c;
            textPosition = ReadNumericAddress();
            listPosition = ReadNumericAddress();
            walk_.lastMatched = c == 0;
            if (c > 0) {
                listPosition = 0;
            } else if (c == 0) {
                DecodeAt(textPosition);
            } else {
                if (flags & (kSynonym | kCondition)) return 0;
                PrintList(listPosition);
                return 0;
            }
        } else if (type == 0x80) {
            cdflush_hits();
            const int k = cdgetc();
            if (condition) cdgetw();
            const int members = cdgetw();
            const int g = walk_.group = cdcompare(k, matchKey);
            walk_.lastMatched = false;
            // With the condition flag a head past the word ends the search. Without it the members
            // still follow and are judged by their own keys.
            if (g < 0) {
                if (flags & (kSynonym | kCondition)) return 0;
                continue;
            }
            listPosition = 0;
            if (!condition) continue;
            if (g == 0) {
                if (members)
                    OutF(Sj(Tx::HitCount), members);
                else
                    Out(Sj(Tx::ManyHits));
                // -1 tells cdflush_hits to look for the heading in each hit, and 0 means that
                // members are to be skipped.
                listPosition = perHitHeadings ? -1 : ReadNumericAddress();
                pendingHits.clear();
                walk_.lastMatched = true;
            } else if (!perHitHeadings) {
                Skip(6);
            }
        } else if (type == 0xC0 && !condition) {
            const int k = cdgetc();
            // The head was compared with the folded matchKey, the member with searchKey as typed.
            // This picks the right spelling among words that share a reading.
            const int c2 = cdcompare(k, searchKey);
            textPosition = ReadNumericAddress();
            listPosition = ReadNumericAddress();
            // A member of a group whose head sorts before the word is passed over, whatever
            // its own key.
            walk_.lastMatched = walk_.group <= 0 && c2 == 0;
            if (walk_.group > 0 || c2 > 0) {
                listPosition = 0;
            } else if (c2 == 0) {
                DecodeAt(textPosition);
            } else if (c2 < 0) {
                if (flags & kSynonym) return 0;
                PrintList(listPosition);
                return 0;
            }
        } else if (type == 0xC0) {
            if (flags & kDebug) Std("\n");
            if (listPosition == 0) {
                // A member of a group that did not match is still read past in full: 12 bytes with
                // its own heading address, 6 without.
                Skip(perHitHeadings ? 12 : 6);
                continue;
            }
            PendingHit hit { ReadNumericAddress(), 0 };
            if (perHitHeadings) hit.heading = ReadNumericAddress();
            AddPendingHit(hit);
            walk_.lastMatched = true;
        } else {
            StdF("\nStop on page %ld(0x%ld), %02X\n", static_cast<long>(page), static_cast<long>(at), type);
            Message(Sj(Tx::WithMessage));
            Error(22);
            return -1;
        }
    }
    // Hits still waiting at the page end are printed, and the walk goes on, as the group may
    // continue on the next page.
    if (!pendingHits.empty()) {
        cdflush_hits();
        return 1;
    }
    if (listPosition == 0 || walk_.lastMatched) return 1; // equal entries may go on over the page end
    if (flags & kSynonym) return 0;
    // Reached, for instance, when an equal entry is followed by a group head past the word and the
    // page ends there: the list starts at the heading of the equal entry.
    PrintList(listPosition);
    return 0;
}

// Prints the waiting hits as heading and text position, then returns the cursor to the index page.
void Engine::cdflush_hits()
{
    if (pendingHits.empty()) return;
    const Position back = cdtell();
    textPosition = back;
    // With a shared list one seek is enough, as each cddecode(1) leaves the cursor where the next
    // heading is read.
    if (listPosition >= 0) cdseek(listPosition, false);
    for (const PendingHit& hit : pendingHits) {
        Out("<");
        if (listPosition < 0) cdseek(hit.heading, false);
        cddecode(1);
        OutF("|%ld>\n", static_cast<long>(hit.text));
    }
    // Remembers how far the shared headings were read, so the next batch of the same group goes on
    // from there.
    if (listPosition >= 0) listPosition = cdtell();
    cdseek(back, false);
    pendingHits.clear();
}

} // namespace lex
