/*
 * Keeps the open books in slots and routes each code to a format routine or to the current book. A
 * load builds a BookDocument, checks its size, makes a BrailleBook from it and places that as the
 * current book. Saves and inserts call StorePage before the format routine works on the book.
 * Nearly every operation starts from CurrentBook, so m_count, m_current and m_temporary must agree
 * with the slots at all times.
 */
#include "BookLibrary.h"

#include "BookFormatTable.h"
#include "BookGeometry.h"

#include <algorithm>

namespace {

bool IsInsertCode(int code)
{
    return code >= 80 && code <= 88 && code % 2 == 0;
}

// Must cover the codes of the save table, and 97 besides, which has no routine.
bool IsSaveCode(int code)
{
    return code == 89 || code == 91 || code == 93 || code == 95 || code == 97;
}

constexpr int kLoadNew = 78;
constexpr int kSaveBmt = 97;
constexpr int kBookName = 72;
constexpr int kFindNext = 108;
constexpr int kFindPrevious = 109;
constexpr int kLock = 35;

// A document an open book can be made of: pages of a size some format holds.
bool Usable(const BookDocument* document)
{
    return document && document->PageCount() >= 1
        && pgmt::IsBookGeometry(document->Width(), document->Lines(), pgmt::kLargestSize);
}

} // namespace

BookLibrary::BookLibrary()
    : m_lineClip(std::make_unique<ClipStack>())
    , m_pageClip(std::make_unique<ClipStack>())
    , m_formats(std::make_unique<BookFormats>())
{
}

BookLibrary::~BookLibrary() = default;

BrailleBook* BookLibrary::CurrentBook()
{
    // Temporary mode skips the range test, so m_current must be 0 then for slot 0 to be the one
    // returned. That slot may still be empty, which gives null.
    bool open = m_temporary || (m_current >= 1 && m_current <= m_count);
    return open ? Slot(m_current) : nullptr;
}

void BookLibrary::Place(std::unique_ptr<BrailleBook> book)
{
    // The caller must have checked that m_count is below kMaxBooks: an eleventh book would go past
    // the last slot, 10.
    m_slots[++m_count] = std::move(book);
    m_current = m_count;
}

std::unique_ptr<BookDocument> BookLibrary::OpenDocument(const CString& path, int code)
{
    pgmt::OpenRoutine open = pgmt::FindOpenRoutine(code);
    return open ? open(*m_formats, path, m_newWidth, m_newLines) : nullptr;
}

// A NAB file that cannot be read opens a blank 32 x 22 book all the same.
int BookLibrary::LoadNabFile(const CString& path)
{
    if (m_count >= kMaxBooks) return -1;
    std::unique_ptr<BookDocument> document;
    if (!path.IsEmpty()) document = OpenDocument(path, pgmt::kLoadNab);
    // An unusable document is dropped, so the constructor gets null just as it does for an empty
    // path.
    if (!Usable(document.get())) document.reset();
    Place(std::make_unique<BrailleBook>(document.get(), 1));
    return m_slots[m_count]->PageCount();
}

// Under the path, or the book's name when it is empty; the saver renames the book.
bool BookLibrary::Save(BrailleBook& book, const CString& path, int code)
{
    pgmt::SaveRoutine save = pgmt::FindSaveRoutine(code);
    CString target = path.IsEmpty() ? book.Name() : path;
    return save && save(*m_formats, book, target);
}

int BookLibrary::SaveNabFile(const CString& path)
{
    BrailleBook* book = CurrentBook();
    if (!book) return 0;
    // Unlike SaveFile, this neither trims blank pages nor touches the file and edit counts.
    book->StorePage();
    if (!Save(*book, path, pgmt::kSaveNab)) return 0;
    return book->PageCount();
}

int BookLibrary::LoadFile(const CString& path, int code)
{
    if (code < kLoadNew || code > 88) return -1;
    // Inserts are sent off before the limit test, because they need no free slot.
    if (IsInsertCode(code)) return Insert(path, code);
    if (m_count >= kMaxBooks) return -1;
    std::unique_ptr<BookDocument> document;
    // Code 78 uses the path only as the new book's name. An open code with an empty path gives a
    // blank book without a name.
    if (path.IsEmpty() || code == kLoadNew)
        document = m_formats->NewBook(code == kLoadNew ? path : CString(), m_newWidth, m_newLines);
    else
        document = OpenDocument(path, code);
    if (!Usable(document.get())) return 0;
    auto book = std::make_unique<BrailleBook>(document.get(), 1);
    // The document is freed while the book lives on, so a BrailleBook must not keep the pointer it
    // was built from.
    document.reset();
    int pages = book->PageCount();
    if (m_temporary) {
        book->SetPosition(0, kLock);
        // Replaces any earlier temporary book; the numbered slots and their count stay as they
        // are.
        m_slots[0] = std::move(book);
        return pages;
    }
    if (!path.IsEmpty() && code != kLoadNew) book->CountFile();
    Place(std::move(book));
    return pages;
}

int BookLibrary::Insert(const CString& path, int code)
{
    BrailleBook* book = CurrentBook();
    if (!book) return -1;
    book->StorePage();
    pgmt::InsertRoutine insert = pgmt::FindInsertRoutine(code);
    // The page count is returned even when nothing was inserted, as with an empty path or code 88.
    if (!path.IsEmpty() && insert) insert(*m_formats, *book, path);
    return book->PageCount();
}

// A save that writes nothing reports 0 and leaves the counters, so that the edits are still
// offered for saving when the book is closed.
int BookLibrary::SaveFile(const CString& path, int code)
{
    if (!IsSaveCode(code)) return -1;
    BrailleBook* book = CurrentBook();
    if (m_temporary || !book) return 0;
    // Answered before storing and trimming, so this code leaves the book untouched.
    if (code == kSaveBmt) return book->PageCount();
    book->StorePage();
    book->TrimBlankPages();
    if (!Save(*book, path, code)) return 0;
    book->CountFile();
    book->ClearEditCount();
    return book->PageCount();
}

CString BookLibrary::GetLine(int code)
{
    BrailleBook* book = CurrentBook();
    if (!book) return CString();
    return code == kBookName ? book->Name() : book->GetLine(code);
}

// Searching works on read-only books too.
bool BookLibrary::Search(BrailleBook& book, const CString& key, int column, int code)
{
    if (code == kFindNext)
        book.FindNext(key.str(), column);
    else if (code == kFindPrevious)
        book.FindPrevious(key.str(), column);
    else
        return false;
    return true;
}

CString BookLibrary::EditLine(const CString& text, int value, int code)
{
    BrailleBook* book = CurrentBook();
    if (!book) return CString();
    // Each handler returns true when it took the code, and the first to do so ends the chain. Only
    // a code that none of them takes is treated as a position to set.
    if (!ClipEdit(*book, code) && !Search(*book, text, value, code) && !book->Edit(text, value, code))
        SetPosition(value, code);
    // Fetched again, because setting a position may have changed which book is current.
    book = CurrentBook();
    return book ? book->CurrentLineText() : CString();
}

int BookLibrary::CloseBook()
{
    if (m_temporary) {
        m_slots[0].reset();
        m_temporary = false;
        // The clamp turns a saved value of -1 into 0 and keeps a larger one within the open books.
        // The -1 returned cannot be confused with a count of books left.
        m_current = std::clamp(m_savedCurrent, 0, m_count);
        m_savedCurrent = -1;
        return -1;
    }
    if (m_count == 0 || m_current < 1 || m_current > m_count) return 0;
    // Closing book 2 of 4 moves 3 and 4 down to slots 2 and 3; the first move destroys the closed
    // book. Slot 4 is then cleared and the old book 3 is current. Closing book 4 moves nothing and
    // makes book 3 current.
    std::move(m_slots.begin() + m_current + 1, m_slots.begin() + m_count + 1, m_slots.begin() + m_current);
    m_slots[m_count--].reset();
    m_current = std::min(m_current, m_count);
    return m_count;
}
