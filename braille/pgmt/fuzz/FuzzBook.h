// What the book file fuzzers share: the input written as a device file, and the check that
// a book read from it is whole.
#pragma once

#include "BookDocument.h"
#include "winfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline constexpr char16_t kFuzzBook[] = u"\\temp\\fuzz.book";

// Without the flush of a save, so that runs stay quick.
inline bool WriteFuzzBook(const uint8_t* data, size_t size)
{
    HANDLE out = CreateFileW(kFuzzBook, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(out, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(out);
    return ok;
}

// Every line of every page its width of braille ASCII.
inline void CheckWhole(const BookDocument& document)
{
    for (int page = 1; page <= document.PageCount(); ++page)
        for (int line = 0; line < document.Lines(); ++line) {
            CString text = document.LineText(page, line);
            if (text.GetLength() != document.Width()) std::abort();
            for (char16_t c : text.str())
                if (c < 0x20 || c > 0x5F) std::abort();
        }
}
