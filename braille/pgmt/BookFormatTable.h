// What each format code of the library runs: a row per file format, with its routine of
// BookFormats. A code without a routine inserts nothing.
#pragma once

#include "BookFormats.h"

namespace pgmt {

// A new document from the file, or null. The width and lines are the library's geometry for
// new books, for formats without a geometry of their own.
using OpenRoutine
    = std::unique_ptr<BookDocument> (*)(BookFormats&, const CString& path, int width, int lines);
// Appends the file's pages to the document when they fit (and names it by the file).
using InsertRoutine = void (*)(BookFormats&, BookDocument& document, const CString& path);
// Writes the document; false when nothing could be written.
using SaveRoutine = bool (*)(BookFormats&, BookDocument& document, const CString& path);

constexpr int kLoadNab = 79;
constexpr int kSaveNab = 89;

// The routine of an open, insert or save code; null when the code has none.
OpenRoutine FindOpenRoutine(int code);
InsertRoutine FindInsertRoutine(int code);
SaveRoutine FindSaveRoutine(int code);

} // namespace pgmt
