// The format routines through which the library makes, loads, inserts and saves books.
// Each routine keeps no state here; a loaded document belongs to the caller.
#pragma once

#include "BookDocument.h"

#include <memory>

class BookFormats {
public:
    // A blank book of the geometry with one numbered page, named by the path (empty for none).
    std::unique_ptr<BookDocument> NewBook(const CString& path, int width, int lines);
};
