// Settings file whose values are escaped, so that blanks, "=" and Japanese text survive
// the loader (which drops every blank): letters, digits, "\", ".", "+" and "-" stand as
// they are, every other UTF-16 unit is written "#%04x;"; "#sp;" also reads as a blank.
// The radio players and RingPlay keep their settings in such a file through radio::CIniFile,
// in place of the plain CIniFile.
#pragma once

#include "IniFile.h"

namespace radio {

CString EscapeIniValue(const CString& value);
CString UnescapeIniValue(const CString& text);

class CIniFile : public ::CIniFile {
public:
    using ::CIniFile::CIniFile;

    // The decoded value, or the default when the section or key is missing.
    CString GetString(const CString& section, const CString& key, const CString& defaultValue) const;
    // The number at the start of the value, 0 when it does not begin with one; the
    // default when the key is missing.
    int GetInt(const CString& section, const CString& key, int defaultValue) const;
    // Escapes and sets the value; with save, rewrites the file (".BAK" kept meanwhile).
    // 0 done, -1 when the file was not loaded or could not be written.
    int WriteString(const CString& section, const CString& key, const CString& value, int save);
};

} // namespace radio
