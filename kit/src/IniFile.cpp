#include "IniFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "TivWinApp.h"
#include "codepage.h"
#include "winfile.h"

CIniFile::CIniFile(const CString& path)
    : m_path(path)
{
    FILE* f = DeviceFopen(std::u16string_view(m_path.str()), "a+");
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
        text.Remove(u' ');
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

FILE* CIniFile::OpenForWrite(const std::string& hostPath)
{
    return std::fopen(hostPath.c_str(), "w");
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

bool CIniFile::Save()
{
    std::string path = ResolveDevicePath(std::u16string_view(m_path.str()));
    std::string backup = path + ".BAK";
    bool hadFile = std::rename(path.c_str(), backup.c_str()) == 0;
    // A file that could not be moved aside is not overwritten: it would have no backup.
    std::error_code ec;
    if (!hadFile && std::filesystem::exists(path, ec)) return false;
    FILE* f = OpenForWrite(path);
    bool ok = f != nullptr;
    for (int i = 0; ok && i < m_lines.GetSize(); ++i) {
        std::string text = CStringToMb(m_lines[i], CP_ACP);
        text += '\n';
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    }
    if (f) {
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) {
        // Keep the previous settings: put the backup back in place.
        if (hadFile)
            std::rename(backup.c_str(), path.c_str());
        else
            std::remove(path.c_str());
        return false;
    }
    if (hadFile) std::remove(backup.c_str());
    return true;
}
