// INI settings file held as lines: lookups and changes in memory, the whole file replaced
// in one step on save, with a copy of the previous one kept as "<path>.BAK" meanwhile. A
// missing file with a "<path>.BAK" beside it is read from the backup.
#pragma once

#include <string_view>

#include "afx.h"

// How a load takes the file's lines: blanks dropped (the settings files' form), or every
// line kept as read, so that a rewrite changes only the lines written.
enum class IniLineMode { DropBlanks, AsRead };

class CIniFile {
public:
    explicit CIniFile(const CString& path, IniLineMode mode = IniLineMode::DropBlanks);
    virtual ~CIniFile() = default;

    CString GetString(const CString& section, const CString& key, const CString& defaultValue) const;
    int GetInt(const CString& section, const CString& key, int defaultValue) const;
    void SetString(const CString& section, const CString& key, const CString& value);
    // -1 when the file was not loaded; otherwise changes memory and, with save, the file.
    int WriteString(const CString& section, const CString& key, const CString& value, BOOL save);
    // The compass library's form: always rewrites the file.
    int WriteString(const CString& section, const CString& key, const CString& value)
    {
        return WriteString(section, key, value, TRUE);
    }

    bool IsLoaded() const { return m_loaded; }
    const CStringArray& Lines() const { return m_lines; }
    // Rewrites the file from the lines; false when it could not be written whole
    // (the previous file then stays as it was).
    bool Save();

protected:
    // Replaces the file in one step with the bytes, flushed to the disk; false when it could
    // not be written, the old file left as it was (a seam for tests).
    virtual bool WriteNewFile(const CString& path, std::string_view bytes);

private:
    // Index of the key's line in the section, or where a missing key goes.
    struct Position {
        int sectionLine = -1;
        int keyLine = -1;
        int insertAt = -1;
    };
    Position Find(const CString& section, const CString& key) const;

    CString m_path;
    bool m_loaded = false;
    CStringArray m_lines;
};
