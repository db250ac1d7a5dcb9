// Up to ten open braille books and a temporary one, the clip stacks they share and the
// format routines; behind the pgmt_* exports, one per process.
#pragma once

#include "BookFormats.h"
#include "BrailleBook.h"
#include "ClipStack.h"

#include <array>
#include <memory>

class BookLibrary {
public:
    static constexpr int kMaxBooks = 10;

    BookLibrary();
    ~BookLibrary();
    BookLibrary(const BookLibrary&) = delete;
    BookLibrary& operator=(const BookLibrary&) = delete;

    // The operations of the exports of the same names (pgmtdll.h).
    int LoadNabFile(const CString& path);
    int SaveNabFile(const CString& path);
    int LoadFile(const CString& path, int code);
    int SaveFile(const CString& path, int code);
    CString GetLine(int code);
    int GetPosition(int code);
    int SetPosition(int value, int code);
    CString EditLine(const CString& text, int value, int code);
    int CloseBook();

    // The book the book codes act on: slot 0 in temporary mode, else slot 1..count; null
    // when there is none.
    BrailleBook* CurrentBook();
    BrailleBook* Slot(int slot) { return slot >= 0 && slot <= kMaxBooks ? m_slots[slot].get() : nullptr; }
    int Count() const { return m_count; }
    int Current() const { return m_current; }
    bool Temporary() const { return m_temporary; }

private:
    std::unique_ptr<BookDocument> OpenDocument(const CString& path, int code);
    int Insert(const CString& path, int code);
    bool Save(BrailleBook& book, const CString& path, int code);
    void Place(std::unique_ptr<BrailleBook> book);
    // The clip codes: a push or pop on a clip stack, then the book's part on an editable
    // book (ClipEdits.cpp). False for any other code.
    bool ClipEdit(BrailleBook& book, int code);
    static bool Search(BrailleBook& book, const CString& key, int column, int code);
    void CopyPageLines(BrailleBook& book);
    void PastePage(BrailleBook& book);

    std::unique_ptr<ClipStack> m_lineClip;
    std::unique_ptr<ClipStack> m_pageClip;
    std::unique_ptr<BookFormats> m_formats;
    std::array<std::unique_ptr<BrailleBook>, kMaxBooks + 1> m_slots;
    int m_count = 0;
    int m_current = 0;
    int m_newWidth = 32;
    int m_newLines = 22;
    bool m_temporary = false;
    int m_savedCurrent = -1;

    friend class LibraryCodes;
};
