// The book view: its keys, the temporary help and explanatory books, and the dialogs it opens.
#include <algorithm>

#include "BrailleAsciiTable.h"
#include "MainFrame.h"
#include "pgmtdll.h"
#include "tivkeycodes.h"

namespace {

using namespace tiv::brlkey;

// As a row's first key this lets the row match whatever chord came in; as its second key it marks
// that there is no alternative chord.
constexpr UINT kAnyKey = 0;
// Chords are sums of key bits: Backspace 1, dot 3 2, dot 2 4, dot 1 8, Space 16, dot 4 32, dot 5
// 64, dot 6 128, Enter 256. This one is 16 + 8 + 64 = 88. The table compares the whole number, so
// a chord with one more key held is a different command.
constexpr UINT kViewBack = Space | Dot1 | Dot5; // 88
constexpr UINT kChooseDictionary = Enter | Dot2 | Dot4 | Dot5 | Dot6; // 484
// Stands in two rows of the table: it splits the line where SplitsLine allows it, and elsewhere
// falls through to the next-line move it shares with Enter.
constexpr UINT kSplitLine = Enter | Dot4 | Dot5 | Dot6; // 480
constexpr UINT kDeleteHere = Space | Dot1 | Dot4 | Dot5; // 120
constexpr UINT kCopyLine = Space | Dot1 | Dot4; // 56
constexpr UINT kMainMenu = Space | Dot1 | Dot3 | Dot4; // 58
constexpr UINT kCloseBook = Space | Dot1 | Dot2 | Dot3 | Dot4 | Dot5; // 126
constexpr UINT kPasteOverLine = Space | Dot1 | Dot2 | Dot3 | Dot6; // 158
constexpr UINT kPastePage = Space | Dot2 | Dot3 | Dot5 | Dot6; // 214
constexpr UINT kPrint = Enter | Dot1 | Dot2 | Dot3 | Dot4; // 302
constexpr UINT kNewBook = Enter | Dot1 | Dot3 | Dot4 | Dot5; // 362
constexpr UINT kCopyPage = Space | Dot1 | Dot2 | Dot3 | Dot4; // 62
constexpr UINT kInsertPage = Space | Dot1 | Dot4 | Dot5 | Dot6; // 248
constexpr UINT kPasteNewPage = Enter | Space | Dot1 | Dot2 | Dot3 | Dot4; // 318
constexpr UINT kGoToPage = Enter | Dot2 | Dot4 | Dot5; // 356
constexpr UINT kFindNext = Enter | Dot1 | Dot2 | Dot4; // 300
constexpr UINT kFindPrevious = Backspace | Dot1 | Dot2 | Dot4; // 45
constexpr UINT kDirections = Space | Dot1 | Dot2 | Dot4; // 60
constexpr UINT kOpenBook = Enter | Dot1 | Dot3 | Dot5; // 330
constexpr UINT kSaveBook = Enter | Dot2 | Dot3 | Dot4; // 294
constexpr UINT kCutLine = Backspace | Space | Dot1 | Dot2 | Dot3; // 31
constexpr UINT kCutPage = Backspace | Space | Dot1 | Dot2 | Dot3 | Dot4; // 63
constexpr UINT kInsertLine = Enter | Space | Dot1 | Dot2 | Dot3; // 286
constexpr UINT kStatusPage = Backspace | Dot3; // 3
constexpr UINT kViewPreviousPage = Space | Dot2 | Dot3; // 22
constexpr UINT kPreviousPage2 = Space | Dot1 | Dot2 | Dot6; // 156
constexpr UINT kFirstPage = Space | Dot1 | Dot2 | Dot3; // 30
constexpr UINT kHelpBook = Space | Dot1 | Dot2 | Dot5; // 92
constexpr UINT kViewNextPage = Space | Dot3 | Dot4 | Dot5; // 114
constexpr UINT kNextPage2 = Space | Dot5 | Dot6; // 208
constexpr UINT kPageReference = Space | Dot1 | Dot2 | Dot3 | Dot5 | Dot6; // 222
constexpr UINT kLastLine = Space | Dot4 | Dot5 | Dot6; // 240
constexpr UINT kJumpBack = Space | Dot2 | Dot3 | Dot4 | Dot5 | Dot6; // 246
constexpr UINT kStatusMark = Enter | Dot5; // 320
constexpr UINT kReadOnly = Enter | Dot3 | Dot4 | Dot5; // 354
constexpr UINT kStatusLast = Enter | Dot6; // 384
constexpr UINT kEditable = Enter | Dot1 | Dot2 | Dot6; // 396
constexpr UINT kCellRight = Space | Dot6; // 144
constexpr UINT kCellLeft = Space | Dot3; // 18
constexpr UINT kLineUp = Space | Dot1; // 24
constexpr UINT kLineDown = Space | Dot4; // 48
// The ScrollDown bit, 16384, on top of the line-up chord 24. Because whole values are compared, it
// matches neither kLineUp nor plain ScrollDown.
constexpr UINT kScrollPages = ScrollDown | Space | Dot1; // 16408
// This chord, kBackTab and kLeave are taken by BookViewOwnKey before the table is searched, so a
// table row for one of them would not be reached from OnBookViewKey.
constexpr UINT kTab = Space | Dot4 | Dot5; // 112
constexpr UINT kBackTab = Space | Dot1 | Dot2; // 28
constexpr UINT kLeave = Space | Dot1 | Dot3 | Dot5 | Dot6; // 218

// Goes to DicSession::ExplanatoryBook through the same parameter that OpenExplanatoryBook fills
// with a dictionary number.
constexpr int kHelpBookNumber = 40;
// Values for m_layerItem. An opener sets m_inputLayer and m_layerItem together, so a new dialog
// needs a value for both.
constexpr int kGoToPageItem = 26;
constexpr int kPageFormatItem = 27;
constexpr int kSearchTextItem = 0;
// The result of DictionaryKeyToNumber for which BookChoiceLookUp makes no jump.
constexpr int kNoDictionaryLetter = 35;

const char16_t* const kDirectionLabel = u"方向";
// Forward, backward, from the start, from the end. The index in this array is the value of
// m_searchDirection, so changing the order changes which entry is shown as chosen.
const char16_t* const kDirectionNames[] = { u"前方へ", u"後方へ", u"最初から", u"終わりから" };

} // namespace

// One line of the key table. The condition decides whether the row applies; the action does the
// work and tells OnBookKey through its After value whether to redraw, to stop without redrawing,
// or to go on to the rows below.
struct CMainFrame::BookKeyRow {
    UINT key; // kAnyKey: every key
    UINT otherKey; // a second key of the row, or kAnyKey
    Condition when;
    BookAction act;
    int code; // the library code or mode the action uses
    // Applied after the action has run, so an action such as BookFind can still read the
    // selection. A row that answers GoOn leaves the selection alone.
    bool clearsSelection;
};

// Tried in this order; the first row whose key and condition match acts. A row whose
// condition needs an editable book lets the key on to the rows below on a read-only one.
const CMainFrame::BookKeyRow CMainFrame::kBookKeys[] = {
    { kViewBack, kAnyKey, &CMainFrame::Always, &CMainFrame::BookStatusMode, 0, true },
    { kChooseDictionary, kAnyKey, &CMainFrame::Always, &CMainFrame::BookChoiceOn, 0, false },
    { kAnyKey, kAnyKey, &CMainFrame::ChoicePending, &CMainFrame::BookChoiceLookUp, 0, false },
    { kAnyKey, kAnyKey, &CMainFrame::Always, &CMainFrame::BookChoiceOff, 0, false },
    { Enter, kAnyKey, &CMainFrame::SplitsLine, &CMainFrame::BookEdit, EDIT_SPLIT_PARAGRAPH, true },
    { kSplitLine, kAnyKey, &CMainFrame::SplitsLine, &CMainFrame::BookEdit, EDIT_SPLIT_LINE, true },
    { Enter, kSplitLine, &CMainFrame::Always, &CMainFrame::BookMoveTo, POS_NEXT_LINE, true },
    { kAnyKey, kAnyKey, &CMainFrame::Typable, &CMainFrame::BookType, EDIT_INSERT_CHAR, true },
    { Backspace, kDeleteHere, &CMainFrame::BookEditable, &CMainFrame::BookDelete, EDIT_BACKSPACE, true },
    { kCopyLine, kAnyKey, &CMainFrame::Always, &CMainFrame::BookClip, EDIT_COPY_LINE, false },
    { kMainMenu, kAnyKey, &CMainFrame::Always, &CMainFrame::BookMainMenu, 0, false },
    { kCloseBook, kAnyKey, &CMainFrame::Always, &CMainFrame::BookClose, 0, false },
    { kPasteOverLine, kAnyKey, &CMainFrame::Always, &CMainFrame::BookPasteOver, EDIT_PASTE_OVER_LINE, false },
    { kPastePage, kAnyKey, &CMainFrame::Always, &CMainFrame::BookClip, EDIT_PASTE_PAGE, false },
    { kPrint, kAnyKey, &CMainFrame::Always, &CMainFrame::BookPrint, 0, false },
    { kNewBook, kAnyKey, &CMainFrame::Always, &CMainFrame::BookNew, 0, false },
    { kCopyPage, kAnyKey, &CMainFrame::Always, &CMainFrame::BookClip, EDIT_COPY_PAGE, false },
    { kInsertPage, kAnyKey, &CMainFrame::BookEditable, &CMainFrame::BookClip, EDIT_PASTE_PAGE, true },
    { kPasteNewPage, kAnyKey, &CMainFrame::BookEditable, &CMainFrame::BookClip, EDIT_PASTE_NEW_PAGE, true },
    { kGoToPage, kAnyKey, &CMainFrame::Always, &CMainFrame::BookGoToPage, 0, false },
    { kFindNext, kAnyKey, &CMainFrame::Always, &CMainFrame::BookFind, EDIT_FIND_NEXT, true },
    { kFindPrevious, kAnyKey, &CMainFrame::Always, &CMainFrame::BookFind, EDIT_FIND_PREV, true },
    { kDirections, kAnyKey, &CMainFrame::Always, &CMainFrame::BookDirections, 0, false },
    { kOpenBook, kAnyKey, &CMainFrame::Always, &CMainFrame::BookOpen, 0, false },
    { kSaveBook, kAnyKey, &CMainFrame::Always, &CMainFrame::BookSave, 0, false },
    { kCutLine, kAnyKey, &CMainFrame::BookEditable, &CMainFrame::BookClip, EDIT_CUT_LINE, true },
    { kCutPage, kAnyKey, &CMainFrame::BookEditable, &CMainFrame::BookClip, EDIT_CUT_PAGE, true },
    { kInsertLine, kAnyKey, &CMainFrame::BookEditable, &CMainFrame::BookClip, EDIT_INSERT_LINE, true },
    { kStatusPage, kAnyKey, &CMainFrame::Always, &CMainFrame::BookStatusMode, 1, false },
    { kViewPreviousPage, kPreviousPage2, &CMainFrame::Always, &CMainFrame::BookMoveTo, POS_PREV_PAGE, true },
    { kFirstPage, kAnyKey, &CMainFrame::Always, &CMainFrame::BookMoveTo, POS_FIRST_PAGE, true },
    { kHelpBook, kAnyKey, &CMainFrame::Always, &CMainFrame::BookHelp, kHelpBookNumber, false },
    { kViewNextPage, kNextPage2, &CMainFrame::Always, &CMainFrame::BookMoveTo, POS_NEXT_PAGE, true },
    { kPageReference, kAnyKey, &CMainFrame::Always, &CMainFrame::BookPageReference, 0, true },
    { kLastLine, kAnyKey, &CMainFrame::Always, &CMainFrame::BookLastLine, 0, true },
    { kJumpBack, kAnyKey, &CMainFrame::Always, &CMainFrame::BookJumpBack, 0, true },
    { kStatusMark, kAnyKey, &CMainFrame::Always, &CMainFrame::BookStatusMode, 3, false },
    { kReadOnly, kAnyKey, &CMainFrame::Always, &CMainFrame::BookLock, POS_LOCK, false },
    { kStatusLast, kAnyKey, &CMainFrame::Always, &CMainFrame::BookStatusMode, 2, false },
    { kEditable, kAnyKey, &CMainFrame::Always, &CMainFrame::BookLock, POS_UNLOCK, false },
    { kCellRight, kAnyKey, &CMainFrame::BookEditable, &CMainFrame::BookMoveTo, POS_CELL_RIGHT, true },
    { kCellLeft, kAnyKey, &CMainFrame::BookEditable, &CMainFrame::BookMoveTo, POS_CELL_LEFT, true },
    { kLineUp, kAnyKey, &CMainFrame::Always, &CMainFrame::BookRequest, 22, true },
    { kLineDown, kAnyKey, &CMainFrame::Always, &CMainFrame::BookRequest, 21, true },
    { ScrollUp, kAnyKey, &CMainFrame::Always, &CMainFrame::BookRequest, 23, true },
    { ScrollDown, kAnyKey, &CMainFrame::Always, &CMainFrame::BookRequest, 24, true },
    { kScrollPages, kAnyKey, &CMainFrame::Always, &CMainFrame::BookScrollFlag, 112, false },
    { kAnyKey, kAnyKey, &CMainFrame::Always, &CMainFrame::BookIgnore, 0, false },
};

// Passes a key down a chain in which the first taker wins: an open edit prompt, the view's own
// keys, then the table. The screen is redrawn here only for a table action that asks for it;
// BookViewOwnKey does its own redrawing.
void CMainFrame::OnBookViewKey(UINT key, LPARAM)
{
    if (m_editPrompt) {
        HandToEditPrompt(key);
        return;
    }
    if (!EnsureBookSession()) {
        Beep();
        return;
    }
    // Must come before the table: Enter on the close item would otherwise reach the table's Enter
    // rows and split or move a line of the book.
    if (BookViewOwnKey(key)) return;
    if (OnBookKey(key) == 1) RefreshScreen();
}

// The keys of the view itself: leaving, the book cycle, and the temporary book's close item.
bool CMainFrame::BookViewOwnKey(UINT key)
{
    // Both states count as reading, so the book cycle works again once a temporary book has been
    // closed.
    const bool reading = m_bookViewItem == BookReading || m_bookViewItem == BookAfterTemporary;
    if (key == kLeave) {
        // A temporary book absorbs the leave key: closing it is the whole effect and the other
        // books stay open. LeaveBooks runs when there was none to close. Its true result means the
        // program is ending, so the redraw is skipped.
        if (!CloseTemporaryBook() && LeaveBooks()) return true;
        RefreshScreen();
        return true;
    }
    if (key == kTab || key == kBackTab) {
        // While a temporary book is shown, both keys toggle between its text and its close item.
        // With two stops, forward and backward come to the same, and the book cycle is out of
        // reach until the book is closed.
        if (m_bookViewItem == BookCloseButton || m_bookViewItem == BookTemporary) {
            m_bookViewItem = m_bookViewItem == BookCloseButton ? BookTemporary : BookCloseButton;
        } else if (reading) {
            StepBook(key == kTab ? POS_NEXT_BOOK : POS_PREV_BOOK);
        }
        RefreshScreen();
        return true;
    }
    if (key == Enter && m_bookViewItem == BookCloseButton) {
        CloseTemporaryBook();
        // CloseTemporaryBook resets the request only when it closes something, so it is set here
        // for either outcome before the redraw.
        m_lineRequest = LineCurrent;
        RefreshScreen();
        return true;
    }
    return false;
}

// Closes every book on leaving the book views (asking about edits); true when the program ends.
bool CMainFrame::LeaveBooks()
{
    // Read before any book is closed, so the decision rests on the view the user was in when
    // leaving.
    const bool endsProgram = m_viewKind == ViewBookFile;
    // Written before the question about edits, so the history is on file even when the user then
    // decides to stay.
    m_bookSession->WriteHistory();
    // False here means the user stays in the books; the false at the end means the dictionary view
    // is back. The caller treats both alike and redraws.
    if (!CloseAllBooksBeforeLeaving()) return false;
    if (endsProgram) {
        SetBrailleCursorOption(1);
        // Posted rather than sent, so the current key handler returns before the window starts to
        // close.
        PostMessage(WM_CLOSE);
        return true;
    }
    m_bookViewItem = BookReading;
    m_viewKind = ViewDictionary;
    return false;
}

// Drops the selection while the old book is still current, then moves the library to the
// neighbouring book. The request is reset so that the next redraw shows that book's current line
// rather than repeating a scroll.
void CMainFrame::StepBook(int code)
{
    m_bookSession->ClearSelection();
    m_lineRequest = LineCurrent;
    m_bookSession->SetPosition(1, code);
}

// Walks kBookKeys from the top until an action ends the search. Returns 1 when the screen must be
// redrawn, otherwise 0.
int CMainFrame::OnBookKey(UINT key)
{
    if (!EnsureBookSession()) return 0;
    for (const BookKeyRow& row : kBookKeys) {
        // A row is passed over when it names a key and neither of its two keys is the one pressed.
        if (row.key != kAnyKey && row.key != key && row.otherKey != key) continue;
        if (!(this->*row.when)(key)) continue;
        // Reset before the action, not after it: BookRequest replaces this value with a scroll
        // request, which must last until the redraw.
        m_lineRequest = LineCurrent;
        After after = (this->*row.act)(key, row.code);
        // The search carries on with the next row, and this row's selection flag is not applied.
        if (after == After::GoOn) continue;
        // The session is tested again because the action ran in between.
        if (row.clearsSelection && m_bookSession) m_bookSession->ClearSelection();
        return after == After::Redraw ? 1 : 0;
    }
    return 0;
}

// ---- conditions ----

bool CMainFrame::BookEditable(UINT) const
{
    // Doubles as the null test for the session. Conditions that call this first may use the
    // session afterwards.
    return m_bookSession && m_bookSession->IsEditable();
}

bool CMainFrame::SplitsLine(UINT key) const
{
    return BookEditable(key) && m_bookSession->Position(POS_LINE) >= m_bookSession->Position(POS_NUMBERING);
}

// The space key alone, or a chord of dots without dot 7 and the space key.
bool CMainFrame::Typable(UINT key) const
{
    if (!BookEditable(key)) return false;
    // Dot 1 alone (8) passes. Backspace (1) is below the range and Enter (256) above it, and Space
    // with dot 1 (24) is refused for its Space bit, so commands reach their own rows.
    return key == Space || (key >= 2 && key <= 255 && (key & (Backspace | Space)) == 0);
}

// ---- actions ----

CString CMainFrame::RawLine()
{
    // Asks the session directly and leaves m_lineRequest alone, so reading the line for an edit
    // does not change what the next redraw shows.
    return m_bookSession->DisplayLine(LineRaw);
}

CMainFrame::After CMainFrame::BookStatusMode(UINT key, int mode)
{
    m_bookSession->SetStatusMode(mode);
    // This chord's row stands above the one that takes a pending choice, so it has to cancel the
    // choice itself. The other status keys lie below those rows and find the flag already cleared.
    if (key == kViewBack) m_dictionaryChoicePending = 0;
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookChoiceOn(UINT, int)
{
    // The next key is then read as a dictionary letter. This row stands above the look-up row, so
    // pressing the chord again keeps the choice pending.
    m_dictionaryChoicePending = 1;
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::BookChoiceLookUp(UINT key, int)
{
    // Cleared first, so the choice lasts for one key even when that key names no dictionary. Such
    // a key is still used up and does nothing else in the book.
    m_dictionaryChoicePending = 0;
    m_bookSession->SetLineText(RawLine());
    int n = DictionaryKeyToNumber(key);
    if (n != kNoDictionaryLetter) JumpFromBook(n);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookChoiceOff(UINT, int)
{
    m_dictionaryChoicePending = 0;
    // The row matches every key, so any other answer would stop the search here and cut off all
    // the rows below.
    return After::GoOn;
}

CMainFrame::After CMainFrame::BookEdit(UINT, int code)
{
    m_bookSession->EditText(RawLine(), m_bookSession->Position(POS_COLUMN), code);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookMoveTo(UINT, int code)
{
    m_bookSession->SetPosition(0, code);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookType(UINT key, int code)
{
    // The library is given the finished line: the character is inserted into a copy here, and that
    // text and its column are then passed on.
    char16_t c = KeyToCharacter(key);
    CString line = RawLine();
    const int column = m_bookSession->Position(POS_COLUMN);
    // Keeps the insertion inside the text: with the cursor at column 10 on a line of 4 characters,
    // the character goes in at 4, and the library is told 4 as well.
    const int at = std::clamp(column, 0, line.GetLength());
    // KeyToCharacter gives 0 for a key without dots, which is typed as a space.
    line.Insert(at, c ? c : u' ');
    m_bookSession->EditText(line, at, code);
    return After::Redraw;
}

// Dot 7 deletes the cell before the cursor, 120 the cell under it.
CMainFrame::After CMainFrame::BookDelete(UINT key, int code)
{
    int column = m_bookSession->Position(POS_COLUMN);
    // There is one delete operation, and it removes the cell before the given column. Passing one
    // column more makes that the cell under the cursor: at column 5 it passes 6. At the line width
    // the column is not raised, so it never exceeds the width.
    if (key == kDeleteHere && column < m_bookSession->Position(POS_WIDTH)) ++column;
    m_bookSession->EditText(RawLine(), column, code);
    return After::Redraw;
}

// Makes no check of its own for a read-only book; a row that must not run on one needs
// BookEditable as its condition.
CMainFrame::After CMainFrame::BookClip(UINT, int code)
{
    m_bookSession->EditCurrentLine(code);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookPasteOver(UINT key, int code)
{
    // Tested here rather than in the row, so on a read-only book the key is used up instead of
    // passing to the rows below.
    if (BookEditable(key)) m_bookSession->EditCurrentLine(code);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookMainMenu(UINT, int)
{
    BuildMainMenu();
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::BookClose(UINT, int)
{
    // A temporary book closes without a question. For any other book the user is asked first, and
    // answer 0 becomes 1 for CloseCurrentBook, every other answer 0.
    if (!CloseTemporaryBook()) {
        int answer = AskSaveBook(2);
        CloseCurrentBook(answer == 0 ? 1 : 0);
    }
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookPrint(UINT, int)
{
    OpenPrintDialog();
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookNew(UINT, int)
{
    // A negative result means no book was made, and the view state is left as it is.
    if (m_bookSession->NewBook() >= 0) ShowBookView();
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookGoToPage(UINT, int)
{
    OpenGoToPage();
    return After::Redraw;
}

// Searches for the selected text, or again for the last one; a search from a selection can be
// gone back from with 246.
CMainFrame::After CMainFrame::BookFind(UINT, int code)
{
    // The place is read before the search, because EditText with a find code moves the cursor.
    const int page = m_bookSession->Position(POS_PAGE);
    const int line = m_bookSession->Position(POS_LINE);
    const int column = m_bookSession->Position(POS_COLUMN);
    CString selected = m_bookSession->SelectInLine(RawLine());
    // The row clears the selection after the first search, so pressing the key again finds none,
    // repeats m_searchText and pushes nothing. Jumping back therefore returns to where the search
    // began, not to the previous hit.
    if (!selected.IsEmpty()) {
        // Column, line, page is the order BookJumpBack relies on, since it takes them off in
        // reverse.
        m_bookSession->PushPosition(column);
        m_bookSession->PushPosition(line);
        m_bookSession->PushPosition(page);
        m_searchText = selected;
    }
    m_bookSession->EditText(m_searchText, column, code);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookDirections(UINT, int)
{
    ShowSearchDirections();
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookOpen(UINT, int)
{
    OpenBookFromKey();
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookSave(UINT, int)
{
    SaveBookFromKey();
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookHelp(UINT, int number)
{
    OpenHelpBook(number);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookPageReference(UINT, int)
{
    const int page = m_bookSession->Position(POS_PAGE);
    const int line = m_bookSession->Position(POS_LINE);
    const int column = m_bookSession->Position(POS_COLUMN);
    m_bookSession->SetPosition(column, POS_GOTO_PAGE_REF);
    // The old place is remembered only if the jump changed the page or line. A reference that
    // leads nowhere adds nothing to the stack, and neither does a move within the line.
    if (m_bookSession->Position(POS_PAGE) != page || m_bookSession->Position(POS_LINE) != line) {
        m_bookSession->PushPosition(column);
        m_bookSession->PushPosition(line);
        m_bookSession->PushPosition(page);
    }
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookLastLine(UINT, int)
{
    // The page has to come first, as the last line is looked for on the page the cursor is then
    // on.
    m_bookSession->SetPosition(0, POS_LAST_PAGE);
    m_bookSession->SetPosition(0, POS_LAST_LINE);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookJumpBack(UINT, int)
{
    const int page = m_bookSession->PopPosition();
    const int line = m_bookSession->PopPosition();
    const int column = m_bookSession->PopPosition();
    // The column was pushed first and comes off last, so if it is there, the page and line were
    // too. On an empty stack the cursor stays put.
    if (column == -1) return After::NoRedraw;
    // Page, then line, then column: each is set within the one before it.
    m_bookSession->SetPosition(page, POS_PAGE);
    m_bookSession->SetPosition(line, POS_LINE);
    m_bookSession->SetPosition(column, POS_COLUMN);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookLock(UINT, int code)
{
    m_bookSession->SetEditable(code);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookRequest(UINT, int request)
{
    // The row's code is not yet a display request; the session turns it into one according to its
    // scroll setting. The result replaces the LineCurrent that OnBookKey has just set.
    m_lineRequest = m_bookSession->MapScrollRequest(request);
    return After::Redraw;
}

CMainFrame::After CMainFrame::BookScrollFlag(UINT, int request)
{
    // Called for its effect on the session's scroll setting. The result is dropped, so the window
    // stays on the current line.
    m_bookSession->MapScrollRequest(request);
    return After::NoRedraw;
}

CMainFrame::After CMainFrame::BookIgnore(UINT, int)
{
    return After::NoRedraw;
}

// ---- entering and leaving ----

BookSession* CMainFrame::EnsureBookSession()
{
    if (!m_bookSession) {
        m_bookSession = std::make_unique<BookSession>();
        // A fixed width is handed over once, at creation. Without one, the session keeps its own
        // default of 32 cells.
        if (m_widthFixed) m_bookSession->SetDisplayWidth(m_displayWidth);
    }
    return m_bookSession.get();
}

void CMainFrame::ShowBookView()
{
    EnsureBookSession();
    m_bookViewItem = BookReading;
    m_lineRequest = LineCurrent;
    m_bookSession->ClearSelection();
    // Changes the view only when coming from the dictionary. In ViewBookFile the kind must stay,
    // because LeaveBooks ends the program on it.
    if (m_viewKind == ViewDictionary) m_viewKind = ViewBookTemporary;
}

void CMainFrame::OpenHelpBook(int number)
{
    CString path = DicSession::ExplanatoryBook(number);
    // The path is tested first, so a number without a book does not start the library.
    if (path.IsEmpty() || !EnsureBookSession()) return;
    // Read before the mode is entered; afterwards it would no longer tell whether a temporary book
    // was already open.
    const bool wasTemporary = m_bookSession->Position(POS_TEMP_MODE) == 1;
    // Entered before the book is opened, so that the book is loaded as a temporary one; a failed
    // open has to take this back.
    m_bookSession->SetPosition(0, POS_ENTER_TEMP);
    if (m_bookSession->OpenBook(path) <= 0) {
        // An unreadable book leaves the view as it was.
        if (!wasTemporary) m_bookSession->SetPosition(0, POS_LEAVE_TEMP);
        Beep();
        return;
    }
    m_bookViewItem = BookTemporary;
    m_lineRequest = LineCurrent;
    m_bookSession->ClearSelection();
    // A help book opened from a help book goes back where the first one came from.
    if (!wasTemporary) m_previousViewKind = m_viewKind;
    m_viewKind = ViewBookTemporary;
}

void CMainFrame::OpenExplanatoryBook()
{
    // Does nothing inside a book view; help from there goes through BookHelp.
    if (InBookView()) return;
    OpenHelpBook(m_dicSession->DictionaryNumber());
}

bool CMainFrame::CloseTemporaryBook()
{
    // False means nothing was changed, which lets callers use it as a first try before closing or
    // leaving ordinary books.
    if (!m_bookSession || m_bookSession->Position(POS_TEMP_MODE) != 1) return false;
    m_bookSession->CloseBook();
    // Returns to the view noted when the first temporary book was opened, however many were opened
    // from one another.
    m_viewKind = m_previousViewKind;
    m_bookViewItem = BookAfterTemporary;
    m_lineRequest = LineCurrent;
    return true;
}

char16_t CMainFrame::KeyToCharacter(UINT key)
{
    int index = sample::BrailleKeyDotIndex(key);
    // Index 0 is answered without the table, so callers can tell a key without dots from a
    // character.
    return index == 0 ? 0 : sample::BrailleAsciiTable[index];
}

// ---- dialogs opened from the view ----

void CMainFrame::ShowSearchDirections()
{
    m_inputLayer = LayerSearch;
    m_layerItem = kSearchTextItem;
    // Emptied first; otherwise the four names would be added again at each opening.
    m_dialogList->ResetContent();
    m_dialogList->SetLabel(kDirectionLabel);
    for (const char16_t* name : kDirectionNames)
        m_dialogList->AddString(name);
    // Possible only once the names are in the list.
    m_dialogList->SetCurSel(m_searchDirection);
    m_dialogList->DisplayItem(1);
}

void CMainFrame::OpenGoToPage()
{
    m_inputLayer = LayerGoToPage;
    m_layerItem = kGoToPageItem;
    // Read with Position, this code gives the number of the last page; BookLastLine uses the same
    // code to move there. The dialog thus opens with the highest page filled in.
    m_bookSession->SetDialogNumber1(m_bookSession->Position(POS_LAST_PAGE));
    m_dialogValue = BookSession::DigitNumber(m_bookSession->DialogNumber1(), 0);
}

void CMainFrame::OpenPageFormat()
{
    m_inputLayer = LayerPageFormat;
    m_layerItem = kPageFormatItem;
    m_bookSession->SetDialogNumber1(m_bookSession->Position(POS_NEW_WIDTH));
    m_bookSession->SetDialogNumber2(m_bookSession->Position(POS_NEW_LINES));
    // The text shows the first number, the width; the line count waits in the second.
    m_dialogValue = BookSession::DigitNumber(m_bookSession->DialogNumber1(), 0);
}
