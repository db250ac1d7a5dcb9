// lexbuild: writes EPWING, EB and encyclopedia-disc dictionary folders from small text sources.
//
// A source is UTF-8 text, one statement a line ('#' starts a comment line):
//
//   catalog epwing|eb|encyclopedia        the folder's catalog layout (first)
//   book DIR TITLE                        a book: its directory (as stored) and title
//   english                               the book's title, text and keys are single bytes
//   index KIND [plain|group] [per-page N] an index of KIND (hex) over the entries' keys; kana
//                                         kinds (low digit 0) take kana keys, folded; alphabet
//                                         kinds (low digit 2) keys of letters, digits, symbols;
//                                         the others every key; condition kinds (0x80-0x8F,
//                                         0xA1-0xAF) their entries' cond lines. per-page N breaks
//                                         leaf and node pages after N entries
//   compound LABEL KIND...                a compound search definition with sub-entries
//   menu TEXT / copyright TEXT            a line of the menu (kind 0x01) or rights notice (0x02)
//   gaiji CODE TEXT / hankaku CODE TEXT   a record of the folder's gaiji.dmp or hankaku.dmp
//   font WIDTH HEIGHT CODE                a gaiji font (kinds 0xF1, 0xF2, ... in order); each
//     glyph                               glyph line is followed by HEIGHT rows of '#' and '.'
//   split PAGES                           the volume in files of PAGES pages, with file.tbl
//   entry [ID]                            an entry of the book
//     key WORD                            a search word of the entry
//     cond KIND WORD                      a member of WORD's group in condition index KIND
//     heading TEXT                        the line of the candidate lists (else the first text)
//     text TEXT                           a line of the entry's text
//   query WORD                            a search word for tests; the builder passes over it
//
// TEXT takes markup in braces: {ref ID}...{/ref} (a reference to entry ID's text), {indent N},
// {narrow} {/narrow}, {kw} {/kw}, {sub} {/sub}, {sup} {/sup}, {em} {/em}, {it} {/it},
// {gaiji XXXX} (a code), {w XXXX ...} (words as they stand), {b XX ...} (bytes as they
// stand, English books), and {{ for a brace. ASCII characters in Japanese books are written
// in their full-width forms; an English book's reference carries a zero argument word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexbuild {

enum class Catalog { Epwing, Eb, Encyclopedia };

struct Entry {
    std::string id;
    std::vector<std::string> keys;
    std::vector<std::pair<int, std::string>> conditions; // kind, word
    std::string heading; // markup; empty: the first text line
    std::vector<std::string> text; // markup lines
};

struct IndexSpec {
    int kind = 0x91;
    bool group = false;
    int perPage = 0; // 0: as many as fit
};

struct Compound {
    std::string label;
    std::vector<int> kinds;
};

struct Font {
    int width = 16;
    int height = 16;
    int firstCode = 0xA121;
    std::vector<std::vector<std::string>> glyphs; // rows of '#' and '.'
};

struct Book {
    std::string directory;
    std::string title;
    bool english = false;
    std::vector<IndexSpec> indexes;
    std::vector<Compound> compounds;
    std::vector<std::string> menu;
    std::vector<std::string> copyright;
    std::vector<Font> fonts;
    int splitPages = 0;
    std::vector<Entry> entries;
};

struct Source {
    Catalog catalog = Catalog::Epwing;
    std::vector<Book> books;
    std::vector<std::pair<int, std::string>> gaiji; // gaiji.dmp: code, UTF-8 text
    std::vector<std::pair<int, std::string>> hankaku; // hankaku.dmp
    std::vector<std::string> queries;
};

// Where the writer put things, for tests that check what a search prints.
struct EntryPlace {
    std::int64_t textStart = 0; // volume position of the entry's text
    std::int64_t textEnd = 0; // the position after its end code: where the next item starts
};
struct IndexPlace {
    int kind = 0;
    std::uint32_t startPage = 0; // 1-based
    std::uint32_t pages = 0;
};
struct BookPlace {
    std::vector<EntryPlace> entries;
    std::vector<IndexPlace> indexes;
};

// Reads a source; false with a message naming the line.
bool ParseSource(const std::string& text, Source& source, std::string& error);

// Writes the dictionary folder (a host path; made when missing).
bool WriteDictionary(
    const Source& source, const std::string& folder, std::vector<BookPlace>* places, std::string& error);

// ---- search keys as this writer stores them ----

// The JIS X 0208 codes of a UTF-8 text; ASCII becomes its full-width form (letters upper-cased
// when `upper`). False for a character that has none.
bool JisCodes(const std::string& utf8, bool upper, std::vector<std::uint16_t>& codes);
// The key bytes of a word in an index of `kind` (false when the index does not take the word):
// forward kinds in reading order, backward kinds reversed, kana kinds folded.
bool IndexKey(const std::string& word, int kind, bool english, std::string& key);
// True when every character of the word is kana or the long mark; letters, digits and symbols.
bool IsKanaWord(const std::string& word);
bool IsAlphabetWord(const std::string& word);

} // namespace lexbuild
