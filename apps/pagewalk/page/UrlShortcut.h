// Internet shortcut files (".url") and the device's file-type table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "afx.h"

namespace pagewalk {

// The URL bytes of a shortcut file: the file begins with "[InternetShortcut]", then any white
// space, "URL=", any white space, and the URL up to the next white space or zero byte, at most
// 1023 bytes. Empty when the file has no URL in that form.
std::string UrlOfShortcut(std::string_view bytes);

// The extensions, lower-cased, that lines of "\flashdisk\database\fileext.ini" give the media
// player: a line of exactly four fields separated by single blanks whose second field is
// "TivMedia.exe" (any case) and whose third field (the extension) is not empty. Lines are read
// as Shift-JIS, at most 2047 bytes at a time.
std::vector<CString> MediaExtensionsOf(std::string_view bytes);

} // namespace pagewalk
