// The dictionary settings file "\flashdisk\database\taclex.ini": the dictionary folder, the
// last dictionary and the English braille code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "afxstr.h"

namespace sample {

inline constexpr const char16_t* kDicSettingsPath = u"\\flashdisk\\database\\taclex.ini";

struct DicSettings {
    CString folder; // empty when the file names none
    int dictionaryNumber = 1;
    std::optional<bool> ueb; // set by a "u=" line: true only for "u=t"
};

// Reads the file's text line by line. On each line a key counts where it first stands after
// any other bytes, but a "/" ends the line first; "d=" takes the decimal digits after it and
// only a value above 0. The folder is CP932 text.
DicSettings ParseDicSettings(std::string_view text);

// The file's text: the comment line, "p=" and the folder in CP932, "d=" and the number,
// "u=t" or "u=f"; each line ends in a line feed.
std::string FormatDicSettings(const CString& folder, int dictionaryNumber, bool ueb);

} // namespace sample
