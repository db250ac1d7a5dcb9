// Texts handed to the engine and written to the logs: the system code page within a buffer.
#pragma once

#include "afxstr.h"

#include <cstddef>
#include <string>

// The text in the system code page (CP932), cut before the first character that would not
// fit in a buffer of that many bytes with its NUL.
std::string NarrowWithin(const CString& text, std::size_t bytes);
// An engine's text in the system code page as a wide string.
CString WideOf(const char* narrow);

// The engine's texts (names, guidance lines) take buffers of this size.
inline constexpr std::size_t kEngineTextBytes = 2000;
