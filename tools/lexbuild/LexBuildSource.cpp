// Reads a lexbuild source (the statements are listed in LexBuild.h).
#include "LexBuild.h"

#include <functional>
#include <map>
#include <sstream>

namespace lexbuild {

namespace {

// Handles one line at a time. Book and entry statements open a new item, and the statements after
// them add to the last one opened. A handler that returns false has put its reason in error, to
// which ParseSource adds the line number.
struct Parser {
    Source& source;
    std::string error;
    // Points into the current book's fonts. Any statement but glyph clears it before its handler
    // runs, so it is gone before another font or book can move the vector's elements.
    Font* font = nullptr;
    // Rows still owed to the last glyph; while it is above 0, lines are taken as they stand.
    int glyphRows = 0;

    // Looked up afresh on each call, since adding a book or an entry may move the earlier ones.
    Book* CurrentBook() { return source.books.empty() ? nullptr : &source.books.back(); }
    Entry* CurrentEntry()
    {
        Book* book = CurrentBook();
        return book && !book->entries.empty() ? &book->entries.back() : nullptr;
    }

    // The constant false lets a handler report and leave in one return statement.
    bool Fail(const std::string& message)
    {
        error = message;
        return false;
    }

    // Base 0 goes by the prefix, so "0x10" is 16 and "010" is 8; base 16 takes "91" and "0x91"
    // alike. The whole text must be used: "12x" is refused, though value is then already 12. stoi
    // throws when there is no number or it does not fit an int, hence the catch.
    static bool Number(const std::string& text, int& value, int base = 0)
    {
        try {
            std::size_t used = 0;
            value = std::stoi(text, &used, base);
            return used == text.size();
        } catch (...) {
            return false;
        }
    }

    // The rest of the line after the statement's first `skip` words.
    static std::string Rest(const std::string& line, int skip)
    {
        // Each round passes the spaces before a word and then the word itself. With skip 2, "book
        // DIR My  Title" gives "My  Title", inner spaces kept, which the split args would lose. A
        // line that ends too early gives an empty string.
        std::size_t at = 0;
        for (int i = 0; i < skip; ++i) {
            at = line.find_first_not_of(' ', at);
            at = line.find(' ', at == std::string::npos ? line.size() : at);
            if (at == std::string::npos) return {};
        }
        at = line.find_first_not_of(' ', at);
        return at == std::string::npos ? std::string() : line.substr(at);
    }

    bool Statement(const std::string& line)
    {
        // Comes before the split into words, because a row of '#' and '.' would be looked up as a
        // statement.
        if (font && glyphRows > 0) {
            font->glyphs.back().push_back(line);
            --glyphRows;
            return true;
        }
        std::istringstream words(line);
        std::string word;
        words >> word;
        std::vector<std::string> args;
        for (std::string a; words >> a;)
            args.push_back(a);
        // The next glyph must therefore follow its font or the previous glyph directly, with only
        // blank or comment lines between.
        if (word != "glyph") font = nullptr;
        using Handler = bool (Parser::*)(const std::string&, const std::vector<std::string>&);
        static const std::map<std::string, Handler> kStatements = {
            { "catalog", &Parser::DoCatalog },
            { "book", &Parser::DoBook },
            { "english", &Parser::DoEnglish },
            { "index", &Parser::DoIndex },
            { "compound", &Parser::DoCompound },
            { "menu", &Parser::DoMenu },
            { "copyright", &Parser::DoCopyright },
            { "gaiji", &Parser::DoGaiji },
            { "hankaku", &Parser::DoGaiji },
            { "font", &Parser::DoFont },
            { "glyph", &Parser::DoGlyph },
            { "split", &Parser::DoSplit },
            { "entry", &Parser::DoEntry },
            { "key", &Parser::DoKey },
            { "cond", &Parser::DoCond },
            { "heading", &Parser::DoHeading },
            { "text", &Parser::DoText },
            { "query", &Parser::DoQuery },
        };
        const auto it = kStatements.find(word);
        if (it == kStatements.end()) return Fail("unknown statement: " + word);
        return (this->*it->second)(line, args);
    }

    // Fail returns false, so the whole is false with the message set when there is no book.
    bool NeedBook() { return CurrentBook() || Fail("no book yet"); }
    bool NeedEntry() { return CurrentEntry() || Fail("no entry yet"); }

    bool DoCatalog(const std::string&, const std::vector<std::string>& a)
    {
        static const std::map<std::string, Catalog> kinds = { { "epwing", Catalog::Epwing },
            { "eb", Catalog::Eb }, { "encyclopedia", Catalog::Encyclopedia } };
        if (a.size() != 1 || !kinds.count(a[0])) return Fail("catalog epwing|eb|encyclopedia");
        source.catalog = kinds.at(a[0]);
        return true;
    }
    bool DoBook(const std::string& line, const std::vector<std::string>& a)
    {
        if (a.empty()) return Fail("book DIR TITLE");
        source.books.push_back({});
        source.books.back().directory = a[0];
        source.books.back().title = Rest(line, 2);
        return true;
    }
    bool DoEnglish(const std::string&, const std::vector<std::string>&)
    {
        if (!NeedBook()) return false;
        CurrentBook()->english = true;
        return true;
    }
    bool DoIndex(const std::string&, const std::vector<std::string>& a)
    {
        if (!NeedBook()) return false;
        IndexSpec spec;
        // The kind is read as hexadecimal with or without 0x and has to fit one byte.
        if (a.empty() || !Number(a[0], spec.kind, 16) || spec.kind < 0 || spec.kind > 0xFF)
            return Fail("index KIND [plain|group] [per-page N]");
        // The default follows the kind: 0x90 and 0x70 are grouped, all others plain, such as 0x91
        // or 0x80. It is set before the options are read so that an explicit plain or group wins.
        spec.group
            = (spec.kind & 0xF0) == 0x90 || (spec.kind & 0xF0) == 0x70 ? (spec.kind & 0x0F) == 0 : false;
        // per-page also consumes the argument after it, which must be above 0, as 0 in IndexSpec
        // means no limit.
        for (std::size_t i = 1; i < a.size(); ++i) {
            if (a[i] == "plain")
                spec.group = false;
            else if (a[i] == "group")
                spec.group = true;
            else if (a[i] == "per-page" && i + 1 < a.size() && Number(a[i + 1], spec.perPage)
                && spec.perPage > 0)
                ++i;
            else
                return Fail("index KIND [plain|group] [per-page N]");
        }
        CurrentBook()->indexes.push_back(spec);
        return true;
    }
    bool DoCompound(const std::string&, const std::vector<std::string>& a)
    {
        if (!NeedBook()) return false;
        if (a.size() < 2) return Fail("compound LABEL KIND...");
        Compound compound { a[0], {} };
        // a[0] is the label, a single word; the kinds start at 1.
        for (std::size_t i = 1; i < a.size(); ++i) {
            int kind = 0;
            if (!Number(a[i], kind, 16)) return Fail("compound LABEL KIND...");
            compound.kinds.push_back(kind);
        }
        CurrentBook()->compounds.push_back(compound);
        return true;
    }
    bool DoMenu(const std::string& line, const std::vector<std::string>&)
    {
        if (!NeedBook()) return false;
        // A bare "menu" adds an empty line.
        CurrentBook()->menu.push_back(Rest(line, 1));
        return true;
    }
    bool DoCopyright(const std::string& line, const std::vector<std::string>&)
    {
        if (!NeedBook()) return false;
        CurrentBook()->copyright.push_back(Rest(line, 1));
        return true;
    }
    bool DoGaiji(const std::string& line, const std::vector<std::string>& a)
    {
        // Serves both gaiji and hankaku; the start of the line picks the list. No book is needed,
        // as both lists belong to the whole source. Codes are hexadecimal and at most two bytes.
        int code = 0;
        if (a.size() < 2 || !Number(a[0], code, 16) || code < 0 || code > 0xFFFF)
            return Fail("gaiji CODE TEXT");
        (line.rfind("gaiji", 0) == 0 ? source.gaiji : source.hankaku).emplace_back(code, Rest(line, 2));
        return true;
    }
    bool DoFont(const std::string&, const std::vector<std::string>& a)
    {
        if (!NeedBook()) return false;
        // Filled as a local first, so a refused statement adds no font to the book.
        Font f;
        if (a.size() != 3 || !Number(a[0], f.width) || !Number(a[1], f.height)
            || !Number(a[2], f.firstCode, 16) || f.width < 1 || f.width > 255 || f.height < 1
            || f.height > 255)
            return Fail("font WIDTH HEIGHT CODE");
        CurrentBook()->fonts.push_back(f);
        // Taken after the push_back, which may have moved the book's earlier fonts.
        font = &CurrentBook()->fonts.back();
        return true;
    }
    bool DoGlyph(const std::string&, const std::vector<std::string>&)
    {
        if (!font) return Fail("glyph outside a font");
        // Opens an empty glyph that Statement then fills: after "font 16 16 A121", each glyph line
        // takes the next 16 lines as its rows.
        font->glyphs.emplace_back();
        glyphRows = font->height;
        return true;
    }
    bool DoSplit(const std::string&, const std::vector<std::string>& a)
    {
        if (!NeedBook()) return false;
        if (a.size() != 1 || !Number(a[0], CurrentBook()->splitPages) || CurrentBook()->splitPages < 1)
            return Fail("split PAGES");
        return true;
    }
    bool DoEntry(const std::string&, const std::vector<std::string>& a)
    {
        if (!NeedBook()) return false;
        CurrentBook()->entries.push_back({});
        // The ID is optional and stays empty without one.
        if (!a.empty()) CurrentBook()->entries.back().id = a[0];
        return true;
    }
    bool DoKey(const std::string& line, const std::vector<std::string>&)
    {
        if (!NeedEntry()) return false;
        // The rest of the line is the key, so it may contain spaces.
        const std::string word = Rest(line, 1);
        if (word.empty()) return Fail("key WORD");
        CurrentEntry()->keys.push_back(word);
        return true;
    }
    bool DoCond(const std::string& line, const std::vector<std::string>& a)
    {
        if (!NeedEntry()) return false;
        int kind = 0;
        if (a.size() < 2 || !Number(a[0], kind, 16)) return Fail("cond KIND WORD");
        CurrentEntry()->conditions.emplace_back(kind, Rest(line, 2));
        return true;
    }
    bool DoHeading(const std::string& line, const std::vector<std::string>&)
    {
        if (!NeedEntry()) return false;
        // A second heading replaces the first, while text lines add up.
        CurrentEntry()->heading = Rest(line, 1);
        return true;
    }
    bool DoText(const std::string& line, const std::vector<std::string>&)
    {
        if (!NeedEntry()) return false;
        CurrentEntry()->text.push_back(Rest(line, 1));
        return true;
    }
    bool DoQuery(const std::string& line, const std::vector<std::string>&)
    {
        // Needs no book or entry, so queries may stand anywhere outside a glyph's rows.
        source.queries.push_back(Rest(line, 1));
        return true;
    }
};

} // namespace

bool ParseSource(const std::string& text, Source& source, std::string& error)
{
    // Whatever the caller had in source is dropped first. After a failure it holds the statements
    // read up to that point.
    source = Source {};
    Parser parser { source, {} };
    std::istringstream lines(text);
    std::string line;
    // Counts skipped lines as well, so the message names the line as an editor shows it.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Glyph rows are exempt from the skipping below: a row may begin with '#', and a blank
        // line among them counts as a row.
        const bool glyphRow = parser.font && parser.glyphRows > 0;
        if (!glyphRow && (line.empty() || line.find_first_not_of(' ') == std::string::npos || line[0] == '#'))
            continue;
        if (!parser.Statement(line)) {
            error = "line " + std::to_string(number) + ": " + parser.error;
            return false;
        }
    }
    // Lines after a glyph become its rows whatever they say, so missing rows show up here only
    // when the text ends first.
    if (parser.font && parser.glyphRows > 0) {
        error = "a glyph cut short";
        return false;
    }
    return true;
}

} // namespace lexbuild
