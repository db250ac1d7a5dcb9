// Settings file whose values are escaped, so that blanks, "=" and Japanese text survive
// the loader (which drops every blank): letters, digits, "\", ".", "+" and "-" stand as
// they are, every other UTF-16 unit is written "#%04x;"; "#sp;" also reads as a blank, and a
// "#" that begins no whole escape reads as itself. The navigator, the radio players and
// RingPlay keep their settings in such a file, in place of the plain CIniFile; lines are read
// whole, so a long escaped value comes back in one piece.
#pragma once

#include "IniFile.h"

CString EscapeIniValue(const CString& value);
CString UnescapeIniValue(const CString& text);

class CEscapedIniFile : public CIniFile {
public:
    using CIniFile::CIniFile;

    // The decoded value, or the default when the file was not loaded or the section or key
    // is missing.
    CString GetString(const CString& section, const CString& key, const CString& defaultValue) const;
    // The number at the start of the value, 0 when it does not begin with one; the
    // default when the key is missing (or its value reads "__error__").
    int GetInt(const CString& section, const CString& key, int defaultValue) const;
    // Changes the line in memory only, the value as given (not escaped).
    void SetLine(const CString& section, const CString& key, const CString& value)
    {
        SetString(section, key, value);
    }
    // Escapes and sets the value, then rewrites the file (".BAK" kept meanwhile).
    // 0 done, -1 when the file was not loaded or could not be written (it stays as it was).
    int WriteValue(const CString& section, const CString& key, const CString& value)
    {
        return WriteString(section, key, value, 1);
    }
    // The same, the rewrite only with save.
    int WriteString(const CString& section, const CString& key, const CString& value, int save);
};

namespace radio {
// The radio players' and RingPlay's name of the class.
using CIniFile = ::CEscapedIniFile;
using ::EscapeIniValue;
using ::UnescapeIniValue;
} // namespace radio
