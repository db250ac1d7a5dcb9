// The lines of the written DAISY files: texts escaped for XML, numbers in the files' forms,
// and an output file that takes Shift-JIS lines and writes them as UTF-8, each ended by a
// line feed. Lines have no length limit, so an escaped text is never cut.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace daisy {

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// "&", "<" and ">" as entities; in an attribute value the double quote too.
void AppendEscaped(std::string& out, std::string_view text, bool attribute = false);
std::string Escaped(std::string_view text, bool attribute = false);

// "%05ld": five digits at least.
void AppendNumber5(std::string& out, long value);
// "%ld".
void AppendNumber(std::string& out, long value);

// Joins a folder and a file name with a backslash.
std::string JoinPath(std::string_view folder, std::string_view name);

using TextToUtf8 = std::function<std::string(std::string_view)>;

class XmlFile {
public:
    XmlFile() = default;
    ~XmlFile() { Abandon(); }
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    // Creates the file (mode "wb"); 0, or 1 when it cannot be created.
    int Create(const std::string& path, const TextToUtf8* toUtf8);
    // Indent blanks, the line, a line feed; 0, or 3 when the write failed.
    int WriteLine(int indent, std::string_view line);
    // The line as it is (work-file lines, whose indent they hold already).
    int WriteLine(std::string_view line) { return WriteLine(0, line); }
    // 0, or 1 when closing failed (a write the buffer held back counts).
    int Close();
    // Closes without a result, as at the end of a failed pass.
    void Abandon();
    bool IsOpen() const { return m_file != nullptr; }

private:
    FILE* m_file = nullptr;
    const TextToUtf8* m_toUtf8 = nullptr;
    std::string m_line;
};

} // namespace daisy
