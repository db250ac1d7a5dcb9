/*
 * Parses two small text formats from raw bytes without changing the input. A shortcut is matched
 * from its very first byte and gives one URL or an empty string. The file-type table is cut into
 * line pieces, each piece into fields, and pieces that do not fit are passed over without ending
 * the read.
 */
#include "UrlShortcut.h"

#include <algorithm>

#include "codepage.h"

namespace pagewalk {

namespace {

bool IsWhite(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view SkipWhite(std::string_view text)
{
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
    return text;
}

// The line pieces that reading with a 2048-byte buffer gives.
std::vector<std::string_view> LinePieces(std::string_view bytes)
{
    // The buffer's last byte is for the terminating zero. A longer line continues in the next
    // piece, which is then parsed as a line of its own.
    constexpr std::size_t kPiece = 2047;
    std::vector<std::string_view> pieces;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::size_t n = end == std::string_view::npos ? bytes.size() : end + 1;
        n = std::min(n, kPiece);
        pieces.push_back(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
    return pieces;
}

std::vector<CString> SplitAtBlanks(const CString& line)
{
    std::vector<CString> fields;
    int start = 0;
    // Two blanks in a row give an empty field between them: "a  b" becomes "a", "" and "b".
    for (int blank; (blank = line.Find(u' ', start)) >= 0; start = blank + 1)
        fields.push_back(line.Mid(start, blank - start));
    fields.push_back(line.Mid(start));
    return fields;
}

} // namespace

std::string UrlOfShortcut(std::string_view bytes)
{
    constexpr std::string_view kHead = "[InternetShortcut]";
    constexpr std::size_t kMaxUrl = 1023;
    if (bytes.substr(0, kHead.size()) != kHead) return {};
    std::string_view rest = SkipWhite(bytes.substr(kHead.size()));
    if (rest.substr(0, 4) != "URL=") return {};
    // Line breaks count as white space here, so the URL may stand on a later line than "URL=".
    rest = SkipWhite(rest.substr(4));
    std::size_t n = 0;
    while (n < rest.size() && n < kMaxUrl && !IsWhite(rest[n]) && rest[n] != '\0')
        ++n;
    return std::string(rest.substr(0, n));
}

std::vector<CString> MediaExtensionsOf(std::string_view bytes)
{
    std::vector<CString> extensions;
    for (std::string_view piece : LinePieces(bytes)) {
        if (piece.empty() || piece.front() == '\n') continue;
        CString line = MbToCString(piece, CP_ACP);
        line.TrimRight(u"\r\n");
        std::vector<CString> fields = SplitAtBlanks(line);
        // "x TivMedia.exe MP3 y" passes and gives "mp3"; the first and last fields are not
        // examined.
        if (fields.size() != 4 || fields[1].IsEmpty() || fields[2].IsEmpty()) continue;
        if (fields[1].CompareNoCase(u"TivMedia.exe") != 0) continue;
        extensions.push_back(fields[2].MakeLower());
    }
    return extensions;
}

} // namespace pagewalk
