// The commands behind the main menu's items.
#include "BookSession.h"
#include "MainFrame.h"
#include "MainMenu.h"
#include "TacLex.h"
#include "pgmtdll.h"

// The handler is given the id it was found by, so one method can serve several items, as MenuEdit
// does for six.
struct CMainFrame::MenuCommand {
    UINT id;
    void (CMainFrame::*run)(UINT id);
};

const CMainFrame::MenuCommand CMainFrame::kMenuCommands[] = {
    { 61208, &CMainFrame::MenuExit },
    { 61235, &CMainFrame::MenuNoDictionary },
    { 61236, &CMainFrame::MenuDeleteLookupHistory },
    { 61237, &CMainFrame::MenuDictionaryFolder },
    { sample::kAboutItem, &CMainFrame::MenuAbout },
    { 61239, &CMainFrame::MenuExplanatoryBook },
    { 61241, &CMainFrame::MenuClose },
    { 61242, &CMainFrame::MenuCloseAll },
    { 61243, &CMainFrame::MenuOpen },
    { 61245, &CMainFrame::MenuSave },
    { 61248, &CMainFrame::MenuEdit },
    { 61249, &CMainFrame::MenuEdit },
    { 61250, &CMainFrame::MenuEdit },
    { 61251, &CMainFrame::MenuEdit },
    { 61287, &CMainFrame::MenuEdit },
    { 61288, &CMainFrame::MenuEdit },
    { 61289, &CMainFrame::MenuCopyLine },
    { 61253, &CMainFrame::MenuPage },
    { 61254, &CMainFrame::MenuPage },
    { 61268, &CMainFrame::MenuPage },
    { 61269, &CMainFrame::MenuPage },
    { 61255, &CMainFrame::MenuPrint },
    { 61256, &CMainFrame::MenuNewBook },
    { 61257, &CMainFrame::MenuSpeed },
    { 61260, &CMainFrame::MenuInsert },
    { 61262, &CMainFrame::MenuSaveAs },
    { 61263, &CMainFrame::MenuSaveAs },
    { 61264, &CMainFrame::MenuSaveAs },
    { 61265, &CMainFrame::MenuSaveAs },
    { 61266, &CMainFrame::MenuSearch },
    { 61270, &CMainFrame::MenuGoToPage },
    { 61271, &CMainFrame::MenuPageFormat },
    { 61272, &CMainFrame::MenuPageReference },
    { 61275, &CMainFrame::MenuEditable },
    { 61276, &CMainFrame::MenuEditable },
    { 61279, &CMainFrame::MenuStatusMode },
    { 61278, &CMainFrame::MenuStatusMode },
    { 61277, &CMainFrame::MenuStatusMode },
    { 61290, &CMainFrame::MenuStatusMode },
    { 61280, &CMainFrame::MenuHelpBook },
    { 61281, &CMainFrame::MenuHelpBook },
    { 61284, &CMainFrame::MenuHelpBook },
};

// Tries the remembered books, then the dictionaries, then the command table, and stops at the
// first match. Id 23 opens history entry 3, and id 61213 leads to dictionary 2. An id found
// nowhere does nothing.
void CMainFrame::RunMenuCommand(UINT id)
{
    if (id >= sample::kFirstHistoryItem && id < sample::kFirstHistoryItem + sample::kHistoryItems) {
        OpenBookFromHistory(static_cast<int>(id - sample::kFirstHistoryItem));
        return;
    }
    for (const sample::DictionaryItem& d : sample::DictionaryItems()) {
        if (d.id != id) continue;
        // The same item opens the dictionary from the book when a book is showing, and otherwise
        // changes the dictionary in use.
        if (InBookView())
            JumpFromBook(d.number);
        else
            SelectDictionary(d.number);
        return;
    }
    for (const MenuCommand& command : kMenuCommands) {
        if (command.id != id) continue;
        (this->*command.run)(id);
        return;
    }
}

// Books with edits are asked about first; a question left unanswered keeps the program.
void CMainFrame::MenuExit(UINT)
{
    // A false result ends the command before the history or settings are written. WM_CLOSE is
    // posted, not sent, so this method returns before the window handles it.
    if (!CloseAllBooks(true)) return;
    m_bookSession->WriteHistory();
    m_dicSession->WriteSettings();
    PostMessage(WM_CLOSE);
}

void CMainFrame::MenuNoDictionary(UINT)
{
    // Setting the state is enough: OnMenuKey refreshes after the command, and ShowDictionaryScreen
    // then shows the message.
    m_dicViewState = DicNoDictionary;
}

void CMainFrame::MenuDeleteLookupHistory(UINT)
{
    TacLex_HistDeletefile(u"taclex.hst");
}

void CMainFrame::MenuDictionaryFolder(UINT)
{
    // Nested dictionaries are closed while the old folder still applies. The settings are written
    // last, after the folder and the dictionary have changed.
    m_dicSession->CloseNested();
    ChooseDictionaryFolder();
    SelectDictionary(1);
    m_dicSession->WriteSettings();
}

void CMainFrame::MenuAbout(UINT)
{
    OpenAbout();
}

void CMainFrame::MenuExplanatoryBook(UINT)
{
    OpenExplanatoryBook();
}

// At the top level of the dictionary view the dictionary stays open and the word entry shows.
void CMainFrame::MenuClose(UINT)
{
    if (InBookView()) {
        CloseBookAsking();
        return;
    }
    if (m_dicViewState == DicWordEntry) return;
    if (m_dicSession->Slot() == 0) {
        m_dicViewState = DicWordEntry;
        return;
    }
    m_dicSession->CloseInnermost();
    // Closing the last nested dictionary of a lookup begun in a book leads back to the reading
    // line. In other cases the dictionary one level further out shows its result again.
    if (m_dicSession->Slot() == 0 && m_viewKind == ViewDictionaryFromBook) {
        m_viewKind = ViewBookFile;
        m_bookViewItem = BookReading;
        m_lineRequest = LineCurrent;
        return;
    }
    m_displayRequest = 11;
    m_dicViewState = DicResult;
}

void CMainFrame::MenuCloseAll(UINT)
{
    CloseAllBooksToDictionary();
}

void CMainFrame::MenuOpen(UINT)
{
    OpenBookFromDialog();
}

void CMainFrame::MenuSave(UINT)
{
    if (InBookView()) SaveCurrentBook();
}

void CMainFrame::MenuEdit(UINT id)
{
    static constexpr struct {
        UINT id;
        int code;
    } edits[] = { { 61248, EDIT_PASTE_LINE }, { 61249, EDIT_CUT_LINE }, { 61250, EDIT_INSERT_PAGE },
        { 61251, EDIT_CUT_PAGE }, { 61287, EDIT_RENUMBER }, { 61288, EDIT_PASTE_OVER_LINE } };
    // The menu offers these items for a read-only book too, so the check has to be here; such a
    // book keeps its text and its selection.
    if (!m_bookSession->IsEditable()) return;
    for (const auto& edit : edits) {
        if (edit.id != id) continue;
        m_bookSession->ClearSelection();
        m_bookSession->EditCurrentLine(edit.code);
        m_lineRequest = LineCurrent;
    }
}

void CMainFrame::MenuCopyLine(UINT)
{
    m_bookSession->EditCurrentLine(EDIT_COPY_LINE);
    m_lineRequest = LineCurrent;
}

// The selection is dropped before the move, and the line is asked for again so that the refresh
// shows the new page.
void CMainFrame::MenuPage(UINT id)
{
    static constexpr struct {
        UINT id;
        int code;
    } moves[] = { { 61253, POS_NEXT_PAGE }, { 61254, POS_PREV_PAGE }, { 61268, POS_FIRST_PAGE },
        { 61269, POS_LAST_PAGE } };
    for (const auto& move : moves) {
        if (move.id != id) continue;
        m_bookSession->ClearSelection();
        m_bookSession->SetPosition(0, move.code);
        m_lineRequest = LineCurrent;
    }
}

void CMainFrame::MenuPrint(UINT)
{
    OpenPrintDialog();
}

void CMainFrame::MenuNewBook(UINT)
{
    // When no book could be made, the present view stays.
    if (m_bookSession->NewBook() > 0) ShowBookView();
}

void CMainFrame::MenuSpeed(UINT)
{
    ShowSpeedList();
}

void CMainFrame::MenuInsert(UINT)
{
    if (InBookView()) InsertBookFromDialog();
}

void CMainFrame::MenuSaveAs(UINT id)
{
    static constexpr struct {
        UINT id;
        const char16_t* extension;
    } formats[] = { { 61262, u".nab" }, { 61263, u".bse" }, { 61264, u".bes" }, { 61265, u".brl" } };
    // Without a book view nothing is saved. Otherwise the item decides the extension, 61265 giving
    // .brl for example.
    if (!InBookView()) return;
    for (const auto& format : formats)
        if (format.id == id) SaveCurrentBookAs(format.extension);
}

void CMainFrame::MenuSearch(UINT)
{
    ShowSearchDirections();
}

void CMainFrame::MenuGoToPage(UINT)
{
    OpenGoToPage();
}

void CMainFrame::MenuPageFormat(UINT)
{
    OpenPageFormat();
}

// The place left is pushed only when the reference led somewhere else.
void CMainFrame::MenuPageReference(UINT)
{
    BookSession& book = *m_bookSession;
    // The place is read before the jump, since SetPosition overwrites it. It is pushed as column,
    // line, page, so that popping gives the page first. A jump that changes only the column pushes
    // nothing.
    const int page = book.Position(POS_PAGE);
    const int line = book.Position(POS_LINE);
    const int column = book.Position(POS_COLUMN);
    book.SetPosition(column, POS_GOTO_PAGE_REF);
    if (book.Position(POS_PAGE) != page || book.Position(POS_LINE) != line) {
        book.PushPosition(column);
        book.PushPosition(line);
        book.PushPosition(page);
    }
    m_lineRequest = LineCurrent;
    book.ClearSelection();
}

void CMainFrame::MenuEditable(UINT id)
{
    // The menu shows 61275 for an editable book and 61276 for a read-only one, so each item
    // switches to the other state.
    m_bookSession->SetEditable(id == 61275 ? POS_LOCK : POS_UNLOCK);
}

void CMainFrame::MenuStatusMode(UINT id)
{
    // The index is the mode: 61279 sets 0, 61278 sets 1, 61277 sets 2 and 61290 sets 3. MenuShows
    // pairs the same ids with the modes, so both places must change together.
    static constexpr UINT modes[] = { 61279, 61278, 61277, 61290 };
    for (int mode = 0; mode < 4; ++mode)
        if (modes[mode] == id) m_bookSession->SetStatusMode(mode);
    m_lineRequest = LineCurrent;
}

void CMainFrame::MenuHelpBook(UINT id)
{
    // The last number serves 61284, the one other id the table sends here.
    OpenHelpBook(id == 61280 ? 39 : id == 61281 ? 40 : 41);
}
