/*
 * Writes byte strings to disk and prepares the text that goes into them.
 */
#include "OutputFiles.h"

#include "codepage.h"

#include <fstream>

namespace mapgen {

bool WriteFile(const std::filesystem::path& path, std::string_view bytes, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Folder errors are not checked above because they surface here as a failed open. Closing
    // first brings out errors from the final flush.
    if (!out) return error = "cannot write " + path.string(), false;
    return true;
}

std::string Sjis(std::u16string_view text)
{
    return WideToMb(text, CP_ACP);
}

std::string SjisPrefix(std::u16string_view text, std::size_t max)
{
    std::string out;
    for (char16_t c : text) {
        const std::string one = Sjis(std::u16string_view(&c, 1));
        // With max 5, three two-byte characters yield 4 bytes.
        if (out.size() + one.size() > max) break;
        out += one;
    }
    return out;
}

std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        // Fields are not quoted, so they must contain no commas or line breaks.
        line += fields[i];
    }
    line += "\r\n";
    return line;
}

} // namespace mapgen
