// Texts handed to the engine and written to the logs: the system code page within a buffer.
#pragma once

#include "afxstr.h"

#include <cstddef>
#include <string>

// The text in the system code page (CP932), cut before the first character that would not
// fit in a buffer of that many bytes with its NUL.
std::string NarrowWithin(const CString& text, std::size_t bytes);
