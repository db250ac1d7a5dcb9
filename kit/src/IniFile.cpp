#include "IniFile.h"

#include <cstdio>
#include <string>

#include "TivWinApp.h"
#include "codepage.h"
#include "winfile.h"

namespace {

// The settings file, or its backup when only that is there (the file was lost while a save
// was under way); a missing file is made empty.
FILE* OpenForLoad(const CString& path)
{
    const CString backup = path + u".BAK";
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND
        && GetFileAttributesW(backup) != INVALID_FILE_ATTRIBUTES)
        if (FILE* f = DeviceFopen(std::u16string_view(backup.str()), "rb")) return f;
    return DeviceFopen(std::u16string_view(path.str()), "a+");
}

} // namespace

CIniFile::CIniFile(const CString& path, IniLineMode mode)
    : m_path(path)
{
    FILE* f = OpenForLoad(m_path);
    if (!f) return;
    std::fseek(f, 0, SEEK_SET);
    std::string line;
    int c;
    bool pending = false;
    auto flush = [&] {
        // Text mode: a CR before the line feed is part of the line end.
        if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
            line.erase(line.size() - 2, 1);
        CString text = MbToCString(line, CP_ACP);
        text.Remove(u'\n');
        if (mode == IniLineMode::DropBlanks) text.Remove(u' ');
        m_lines.Add(text);
        line.clear();
        pending = false;
    };
    while ((c = std::fgetc(f)) != EOF) {
        line += static_cast<char>(c);
        pending = true;
        if (c == '\n') flush();
    }
    if (pending) {
        // A last line that ends in a CR alone ends there too.
        if (line.back() == '\r') line.pop_back();
        flush();
    }
    std::fclose(f);
    m_loaded = true;
}

bool CIniFile::WriteNewFile(const CString& path, std::string_view bytes)
{
    return ReplaceDeviceFile(std::u16string_view(path.str()), bytes);
}

CIniFile::Position CIniFile::Find(const CString& section, const CString& key) const
{
    Position pos;
    CString header = u"[" + section + u"]";
    CString prefix = key + u"=";
    int n = static_cast<int>(m_lines.GetSize());
    for (int i = 0; i < n; ++i) {
        const CString& line = m_lines[i];
        if (pos.sectionLine < 0) {
            if (line == header) pos.sectionLine = i;
            continue;
        }
        if (line.GetAt(0) == u'[') {
            pos.insertAt = i;
            return pos;
        }
        if (line.Left(prefix.GetLength()) == prefix) {
            pos.keyLine = i;
            return pos;
        }
    }
    if (pos.sectionLine >= 0) pos.insertAt = n;
    return pos;
}

CString CIniFile::GetString(const CString& section, const CString& key, const CString& defaultValue) const
{
    if (!m_loaded) return defaultValue;
    Position pos = Find(section, key);
    if (pos.keyLine < 0) return defaultValue;
    return m_lines[pos.keyLine].Mid(key.GetLength() + 1);
}

int CIniFile::GetInt(const CString& section, const CString& key, int defaultValue) const
{
    CString value = GetString(section, key, u"__error__");
    if (value == u"__error__") return defaultValue;
    return static_cast<int>(WideStrToLong(value));
}

void CIniFile::SetString(const CString& section, const CString& key, const CString& value)
{
    CString line = key + u"=" + value;
    Position pos = Find(section, key);
    if (pos.keyLine >= 0) {
        m_lines.SetAt(pos.keyLine, line);
    } else if (pos.sectionLine >= 0) {
        m_lines.InsertAt(pos.insertAt, line);
    } else {
        m_lines.Add(u"[" + section + u"]");
        m_lines.Add(line);
    }
}

int CIniFile::WriteString(const CString& section, const CString& key, const CString& value, BOOL save)
{
    if (!m_loaded) return -1;
    SetString(section, key, value);
    if (save) Save();
    return 0;
}

namespace {

// The path with the file's name as it stands on the disk, so that the rewrite replaces that
// file and never leaves a second one whose name differs only in case.
CString StoredPath(const CString& path)
{
    if (path.FindOneOf(u"*?") >= 0) return path;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(path, &found);
    if (find == INVALID_HANDLE_VALUE) return path;
    FindClose(find);
    return path.Left(path.ReverseFind(u'\\') + 1) + found.cFileName;
}

} // namespace

bool CIniFile::Save()
{
    const CString path = StoredPath(m_path);
    const CString backup = path + u".BAK";
    // The backup is a copy: the settings file itself is only ever replaced whole.
    const bool backedUp = CopyFileW(path, backup, FALSE) != FALSE;
    std::string bytes;
    for (int i = 0; i < m_lines.GetSize(); ++i) {
        bytes += CStringToMb(m_lines[i], CP_ACP);
        // As a text-mode write would: a line that ends in a CR reads back with it.
        if (bytes.size() > 0 && bytes.back() == '\r') bytes += '\r';
        bytes += '\n';
    }
    if (!WriteNewFile(path, bytes)) {
        if (backedUp) DeleteFileW(backup);
        return false;
    }
    // Also a backup that an interrupted save left.
    DeleteFileW(backup);
    return true;
}
