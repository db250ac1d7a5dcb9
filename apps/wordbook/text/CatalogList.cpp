/*
 * Splits the engine's Shift-JIS book list into lines and turns a line into a title, cutting long
 * lines as bytes, before any conversion, and therefore by whole characters.
 */
#include "CatalogList.h"

#include "codepage.h"
#include "windows.h"
#include "winnls.h"

namespace wordbook {

namespace {

constexpr std::size_t kCatalogLineBytes = 511;

std::string_view CutOnCharacter(std::string_view line, std::size_t most)
{
    std::size_t end = 0;
    while (end < line.size()) {
        const std::size_t width
            = IsDBCSLeadByte(static_cast<BYTE>(line[end])) && end + 1 < line.size() ? 2 : 1;
        // With 510 bytes taken and a two-byte character next, the line would reach 512, past the
        // limit of 511, so it ends at 510.
        if (end + width > most) break;
        end += width;
    }
    return line.substr(0, end);
}

} // namespace

std::vector<std::string> CatalogLines(std::string_view list)
{
    std::vector<std::string> lines;
    for (std::size_t feed; (feed = list.find('\n')) != std::string_view::npos; list.remove_prefix(feed + 1))
        lines.emplace_back(CutOnCharacter(list.substr(0, feed), kCatalogLineBytes));
    return lines;
}

CString CatalogTitle(std::string_view line)
{
    CString title(MbToWide(line, CP_ACP));
    title.TrimRight(u" \u3000\r\n"); // a title field is padded with full-width blanks
    return title;
}

} // namespace wordbook
