/*
 * Builds the text of XML lines and writes them to a buffered file. The Append functions add to a
 * string the caller keeps, so a line can be put together piece by piece before WriteLine sends it
 * out. An XmlFile is opened by Create, takes its lines, and is ended by Close, which reports a
 * failure, or by Abandon, which does not.
 */
#include "XmlLines.h"

#include "ConvertJob.h"
#include "winfile.h"

#include <charconv>

namespace daisy {

void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += c;
            break;
        default:
            out += c;
            break;
        }
    }
}

std::string Escaped(std::string_view text, bool attribute)
{
    std::string out;
    AppendEscaped(out, text, attribute);
    return out;
}

void AppendNumber(std::string& out, long value)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// The sign takes one of the five places, as in printf: 12 gives "00012" and -12 gives "-0012".
// Longer numbers are written whole.
void AppendNumber5(std::string& out, long value)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
    const std::size_t length = static_cast<std::size_t>(end - digits);
    if (value < 0) out += '-';
    if (length < 5) out.append(5 - length - (value < 0 ? 1 : 0), '0');
    out.append(digits, end);
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    path += '\\';
    path += name;
    return path;
}

int XmlFile::Create(const std::string& path, const TextToUtf8* toUtf8)
{
    Abandon();
    m_file = DeviceFopen(path.c_str(), "wb");
    // A book's text files run to megabytes: fewer, larger writes.
    if (m_file) std::setvbuf(m_file, nullptr, _IOFBF, 65536);
    m_toUtf8 = toUtf8;
    return m_file ? kPassOk : kPassOpenFailed;
}

// Without a converter, or with an empty one, the bytes go out unchanged. The converter is held by
// pointer, so it must outlive the writing.
int XmlFile::WriteLine(int indent, std::string_view line)
{
    if (!m_file) return kPassWriteFailed;
    m_line.assign(static_cast<std::size_t>(indent), ' ');
    m_line += line;
    m_line += '\n';
    if (!m_toUtf8 || !*m_toUtf8)
        return std::fwrite(m_line.data(), 1, m_line.size(), m_file) == m_line.size() ? kPassOk
                                                                                     : kPassWriteFailed;
    const std::string bytes = (*m_toUtf8)(m_line);
    return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size() ? kPassOk : kPassWriteFailed;
}

int XmlFile::Close()
{
    if (!m_file) return kPassOk;
    // Cleared before fclose, since the stream is gone even when closing fails; a later Close or
    // Abandon then finds nothing to close.
    FILE* file = m_file;
    m_file = nullptr;
    return std::fclose(file) == 0 ? kPassOk : kPassOpenFailed;
}

void XmlFile::Abandon()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

} // namespace daisy
