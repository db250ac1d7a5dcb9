/*
 * Builds a blank book with one page, since BookLibrary rejects a document without any.
 */
#include "BookFormats.h"

std::unique_ptr<BookDocument> BookFormats::NewBook(const CString& path, int width, int lines)
{
    auto document = std::make_unique<BookDocument>(width, lines);
    document->AppendPage();
    document->SetName(path);
    return document;
}
