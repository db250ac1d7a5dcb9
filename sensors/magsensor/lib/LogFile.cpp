/*
 * Appends time-stamped text lines to a log file. WriteLine opens the file, joins the stamp and the
 * converted message, cuts the result on a character boundary, hands it to Write and closes again;
 * these steps share the single handle m_file, which is null whenever no file is open.
 */
#include "LogFile.h"

#include "codepage.h"
#include "winfile.h"
#include "winuser.h"

#include <string>

namespace {

constexpr size_t kMaxLineBytes = 255;

// The longest prefix of at most max bytes that does not split a double-byte character.
size_t Cp932Cut(const std::string& text, size_t max)
{
    // With max 255, 254 ASCII bytes followed by a double-byte character stop at 254, as 254 + 2 is
    // over the limit.
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t width = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        if (i + width > max) break;
        i += width;
    }
    // A lone lead byte at the end counts as two and carries i past the text, hence the second
    // bound.
    return i < text.size() ? i : text.size();
}

} // namespace

CLogFile::~CLogFile()
{
    Close();
}

int CLogFile::Open(const CString& path)
{
    Close();
    // The multibyte form serves to measure the path; the file is opened with the wide one.
    std::string mb = WideToMb(std::u16string_view(path.str()), CP_ACP);
    if (mb.size() > kMaxLineBytes) return -1;
    m_file = DeviceFopen(std::u16string_view(path.str()), "a+");
    return m_file ? 0 : -1;
}

int CLogFile::Write(const char* text)
{
    if (!m_file) return -1;
    return std::fprintf(m_file, "%s\n", text ? text : "");
}

void CLogFile::Close()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

int CLogFile::WriteLine(const CString& path, const CString& message)
{
    if (m_enabled == 0) return 0;
    if (Open(path) != 0) return -1;
    SYSTEMTIME now {};
    GetLocalTime(&now);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d\t%02d:%02d:%02d\t", now.wYear, now.wMonth, now.wDay,
        now.wHour, now.wMinute, now.wSecond);
    // The stamp takes 20 bytes for a four-digit year, leaving 235 for the message.
    std::string line = stamp + WideToMb(std::u16string_view(message.str()), CP_ACP);
    line.resize(Cp932Cut(line, kMaxLineBytes));
    int result = Write(line.c_str());
    Close();
    return result;
}
