// Sample's one object over the book library and the embosser link: the library's life, book
// files by extension, the most-recent list with its file, the book folder, the braille
// display window of a book line with its status cells, the jump-back positions of each book
// slot, and printing pages.
//
// All of it runs on the main thread; the library keeps every book, line and cursor.
#pragma once

#include <array>
#include <vector>

#include "BookSelection.h"
#include "afxstr.h"

class BookSession : public BookSelection {
public:
    static constexpr const char16_t* kHistoryPath = u"\\flashdisk\\database\\pgmt.hst";
    static constexpr const char16_t* kHistoryHeader = u"// pgmt histroy file ver 1.0";
    static constexpr const char16_t* kDefaultFolder = u"\\flashdisk\\work\\";
    static constexpr int kHistorySize = 15;
    static constexpr int kRecentCount = 10;
    static constexpr int kSlots = 11;
    static constexpr int kStackCapacity = 30;
    static constexpr int kPrinterType = 51;
    // Which operation a format code is looked up for.
    enum class FileOp { Load, Insert, Save };

    // Starts the library and reads the history file.
    BookSession();
    // Writes the history file, closes the printer port and frees the library.
    ~BookSession() override;
    BookSession(const BookSession&) = delete;
    BookSession& operator=(const BookSession&) = delete;

    // ---- the library, on its current book ----
    int Position(int code) const;
    int SetPosition(int value, int code);
    CString EditText(const CString& text, int column, int code);
    // For the clip codes, which take their text from the library.
    CString EditCurrentLine(int code);
    CString BookName() const;
    int CloseBook();
    bool IsEditable() const;
    // Locks (35) or unlocks (36) the book; whether it is editable now.
    bool SetEditable(int code);

    // ---- book files ----
    // The library's result (page count, 0 unreadable, -1 ten books open), or -1 for an empty
    // path or one without a known extension.
    int LoadBook(const CString& path);
    // LoadBook, then the folder from the path and the remembered reading position.
    int OpenBook(const CString& path);
    int InsertBook(const CString& path);
    // Remembers the reading position in the file, then saves by extension.
    int SaveBook(const CString& path);
    // A blank editable book under the first free name pgbook.nab, pgbooka.nab ... in the folder.
    int NewBook();
    // The format code for the path and, for a save, the path to write; -1 when none matches.
    static int FormatCode(const CString& path, FileOp op, CString* target = nullptr);
    // The first of pgbook.nab, pgbooka.nab .. pgbookz.nab, pgbookza.nab ... in the folder that
    // no file bears.
    CString FreeBookName() const;

    // ---- history and folder ----
    int ReadHistory() { return ReadHistory(kHistoryPath); }
    int WriteHistory() const { return WriteHistory(kHistoryPath); }
    int ReadHistory(const CString& path);
    int WriteHistory(const CString& path) const;
    int AddHistory(const CString& path);
    // Entry 0..9; any other index gives entry 0.
    CString HistoryEntry(int index) const;
    CString Folder() const { return m_folder; }
    void SetFolder(const CString& folder) { m_folder = folder; }
    void SetFolderFromPath(const CString& path);

    // ---- display window ----
    int SetDisplayWidth(int cells);
    int DisplayWidth() const { return m_displayWidth; }
    // The window text for a line request (10 current, 11 raw line, 12/13 next/previous line,
    // 21/22 next/previous page, 23/24 window left/right), with its status cells.
    CString DisplayLine(int request);
    int CursorInWindow() const;
    int RouteCursor(int cell);
    bool RouteStatusCell(int cell);
    int StatusMode() const { return m_statusMode; }
    int SetStatusMode(int mode);
    bool ScrollPages() const { return m_scrollPages != 0; }
    int MapScrollRequest(int request);

    // ---- jump-back positions, on the current slot ----
    void PushPosition(int value);
    int PopPosition();

    // ---- printing ----
    void OpenPrinter(int speedIndex);
    void ClosePrinter();
    int PrintLine(const CString& text);
    int PrintPage();
    int PrinterPort() const { return m_printerPort; }
    int Speed(int index) const;

    // ---- numbers ----
    static CString DigitNumber(int n, int minimum);
    static CString LetterNumber(int n, int minimum);

private:
    int CurrentSlot() const;
    // "#", the page and the line, for status modes 1 and 2.
    CString StatusText() const;
    // The first column of the window the cursor is in.
    int WindowStart() const;

    int m_printerPort = 1;
    std::array<int, 6> m_speeds { 1200, 2400, 4800, 9600, 19200, 38400 };
    int m_displayWidth = 32;
    int m_statusMode = 0;
    unsigned char m_scrollPages = 0;
    std::array<CString, kHistorySize> m_history;
    // One stack per slot, allocated at its first push.
    std::array<std::vector<int>, kSlots> m_stacks;
    std::array<int, kSlots> m_stackCounts;
    CString m_folder = kDefaultFolder;
};
