// Opening, closing and the writers of BookFile.
#include "BookFile.h"

#include "winfile.h"

namespace {

constexpr std::size_t kChunk = 1 << 16;
constexpr char16_t kWorkFolder[] = u"\\flashdisk\\work";

HANDLE OpenShared(const CString& path, DWORD access, DWORD disposition)
{
    return CreateFileW(path, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void CloseIfOpen(HANDLE& handle)
{
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

} // namespace

BookFile::BookFile(BYTE textMode)
    : m_textMode(textMode)
{
}

// A write that was never closed is unfinished (an error left the routine early): it must not
// take the old file's place.
BookFile::~BookFile()
{
    if (m_mode == kWriting) m_writeFailed = true;
    Close();
}

BYTE BookFile::SetTextMode(BYTE flag)
{
    m_textMode = flag;
    return flag;
}

bool BookFile::OpenRead(const CString& path)
{
    Close();
    m_file = OpenShared(path, GENERIC_READ, OPEN_EXISTING);
    if (m_file == INVALID_HANDLE_VALUE) return false;
    m_in.resize(kChunk);
    m_mode = kReading;
    m_good = true;
    return true;
}

bool BookFile::Exists(const CString& path) const
{
    HANDLE file = OpenShared(path, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool BookFile::OpenWrite(const CString& path)
{
    Close();
    if (OpenWriteAt(path, true)) return true;
    int slash = path.ReverseFind(u'\\');
    if (!m_workFallback || slash < 0) return false;
    CreateDirectoryW(kWorkFolder, nullptr); // there on the device; made on first use here
    return OpenWriteAt(CString(kWorkFolder) + path.Mid(slash), false);
}

// The bytes go into a work file beside the target; Commit puts it in the target's place.
// A target that exists must be a file that may be written; without 'replace' it must not
// exist at all.
bool BookFile::OpenWriteAt(const CString& target, bool replace)
{
    DWORD attributes = GetFileAttributesW(target);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (!replace || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return false;
        m_held = OpenShared(target, GENERIC_WRITE, OPEN_EXISTING);
        if (m_held == INVALID_HANDLE_VALUE) return false;
    }
    std::u16string temporary;
    m_file = CreateWorkFile(target.str(), temporary);
    m_temporary = CString(temporary);
    if (m_file == INVALID_HANDLE_VALUE) {
        CloseIfOpen(m_held);
        return false;
    }
    m_target = target;
    m_replace = replace;
    m_writeFailed = false;
    m_mode = kWriting;
    m_good = true;
    return true;
}

bool BookFile::Commit()
{
    BOOL moved = m_replace ? MoveFileExW(m_temporary, m_target, MOVEFILE_REPLACE_EXISTING)
                           : MoveFileW(m_temporary, m_target);
    return moved != FALSE;
}

bool BookFile::Close()
{
    if (m_mode == kClosed) return true;
    bool complete = true;
    if (m_mode == kWriting) {
        complete = FlushOut() && !m_writeFailed && FlushFileBuffers(m_file);
        // Put in place or removed while still open: a closed work file counts as left over.
        complete = complete && Commit();
        if (!complete) DeleteFileW(m_temporary);
        CloseIfOpen(m_file);
        CloseIfOpen(m_held);
    }
    CloseIfOpen(m_file);
    m_mode = kClosed;
    m_good = false;
    m_in.clear();
    m_inPos = m_inEnd = 0;
    m_out.clear();
    return complete;
}

bool BookFile::FlushOut()
{
    if (m_out.empty()) return true;
    DWORD written = 0;
    BOOL ok = WriteFile(m_file, m_out.data(), static_cast<DWORD>(m_out.size()), &written, nullptr);
    if (!ok || written != m_out.size()) m_writeFailed = true;
    m_out.clear();
    return !m_writeFailed;
}

int BookFile::Put(const char* bytes, std::size_t count)
{
    if (m_mode != kWriting || !m_good) return -1;
    m_out.append(bytes, count);
    if (m_out.size() >= kChunk) FlushOut();
    return static_cast<int>(count);
}

// The low byte of each character, then the end byte unless it is 0.
int BookFile::Put(const CString& text, char end)
{
    std::string bytes;
    bytes.reserve(text.GetLength() + 1);
    for (char16_t c : text.str())
        bytes += static_cast<char>(c & 0xFF);
    if (end) bytes += end;
    return Put(bytes.data(), bytes.size());
}

int BookFile::WriteString(const CString& text)
{
    return Put(text, '\0');
}

int BookFile::WriteRaw(const BYTE* bytes, int count)
{
    if (!bytes || count < 0) return -1;
    return Put(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
}

int BookFile::WriteChars(const char* chars, int count)
{
    if (!chars || count < 0) return -1;
    return Put(chars, static_cast<std::size_t>(count));
}

int BookFile::WriteLine(const CString& text)
{
    return Put(text, '\n');
}

int BookFile::WriteRecord(const CString& text)
{
    return Put(text, '\xFF');
}

int BookFile::WriteCellLine(const CString& text)
{
    return Put(text, '\xFE');
}

int BookFile::WritePageStart(const CString& firstLine, int width, int lines)
{
    int length = lines * (width + 1) + 3;
    const char start[]
        = { static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF), '\xFD' };
    if (Put(start, sizeof start) < 0) return -1;
    return WriteCellLine(firstLine);
}

bool BookFile::WriteEndAndClose()
{
    if (Put("\xFF", 1) < 0) {
        Close();
        return false;
    }
    return Close();
}

int BookFile::WriteTextLine(const CString& text)
{
    std::string bytes;
    bytes.reserve(2 * text.GetLength() + 2);
    for (char16_t c : text.str()) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    bytes += "\r";
    bytes += '\0';
    return Put(bytes.data(), bytes.size());
}
