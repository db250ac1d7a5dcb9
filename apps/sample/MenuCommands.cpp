// The commands behind the main menu's items.
#include "BookSession.h"
#include "MainFrame.h"
#include "MainMenu.h"
#include "TacLex.h"

namespace {

// Position and edit codes of the book library.
constexpr int kPosColumn = 5;
constexpr int kPosLine = 10;
constexpr int kPosPage = 19;
constexpr int kPosFirstPage = 20;
constexpr int kPosNextPage = 21;
constexpr int kPosPrevPage = 22;
constexpr int kPosLastPage = 28;
constexpr int kPosLock = 35;
constexpr int kPosUnlock = 36;
constexpr int kPosGoToPageRef = 102;

constexpr int kEditRenumber = 47;
constexpr int kEditCopyLine = 51;
constexpr int kEditPasteOverLine = 52;
constexpr int kEditPasteLine = 53;
constexpr int kEditCutLine = 64;
constexpr int kEditInsertPage = 65;
constexpr int kEditCutPage = 66;

} // namespace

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

void CMainFrame::RunMenuCommand(UINT id)
{
    if (id >= sample::kFirstHistoryItem && id < sample::kFirstHistoryItem + sample::kHistoryItems) {
        OpenBookFromHistory(static_cast<int>(id - sample::kFirstHistoryItem));
        return;
    }
    for (const sample::DictionaryItem& d : sample::DictionaryItems()) {
        if (d.id != id) continue;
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
    if (!CloseAllBooks(true)) return;
    m_bookSession->WriteHistory();
    m_dicSession->WriteSettings();
    PostMessage(WM_CLOSE);
}

void CMainFrame::MenuNoDictionary(UINT)
{
    m_dicViewState = DicNoDictionary;
}

void CMainFrame::MenuDeleteLookupHistory(UINT)
{
    TacLex_HistDeletefile(u"taclex.hst");
}

void CMainFrame::MenuDictionaryFolder(UINT)
{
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
    if (m_dicSession->Slot() == 0 && m_viewKind == ViewDictionaryFromBook) {
        m_viewKind = ViewBookFile;
        m_lineRequest = 10;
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
    } edits[] = { { 61248, kEditPasteLine }, { 61249, kEditCutLine }, { 61250, kEditInsertPage },
        { 61251, kEditCutPage }, { 61287, kEditRenumber }, { 61288, kEditPasteOverLine } };
    if (!m_bookSession->IsEditable()) return;
    for (const auto& edit : edits) {
        if (edit.id != id) continue;
        m_bookSession->ClearSelection();
        m_bookSession->EditCurrentLine(edit.code);
        m_lineRequest = 10;
    }
}

void CMainFrame::MenuCopyLine(UINT)
{
    m_bookSession->EditCurrentLine(kEditCopyLine);
    m_lineRequest = 10;
}

void CMainFrame::MenuPage(UINT id)
{
    static constexpr struct {
        UINT id;
        int code;
    } moves[] = { { 61253, kPosNextPage }, { 61254, kPosPrevPage }, { 61268, kPosFirstPage },
        { 61269, kPosLastPage } };
    for (const auto& move : moves) {
        if (move.id != id) continue;
        m_bookSession->ClearSelection();
        m_bookSession->SetPosition(0, move.code);
        m_lineRequest = 10;
    }
}

void CMainFrame::MenuPrint(UINT)
{
    OpenPrintDialog();
}

void CMainFrame::MenuNewBook(UINT)
{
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
    const int page = book.Position(kPosPage);
    const int line = book.Position(kPosLine);
    const int column = book.Position(kPosColumn);
    book.SetPosition(column, kPosGoToPageRef);
    if (book.Position(kPosPage) != page || book.Position(kPosLine) != line) {
        book.PushPosition(column);
        book.PushPosition(line);
        book.PushPosition(page);
    }
    m_lineRequest = 10;
    book.ClearSelection();
}

void CMainFrame::MenuEditable(UINT id)
{
    m_bookSession->SetEditable(id == 61275 ? kPosLock : kPosUnlock);
}

void CMainFrame::MenuStatusMode(UINT id)
{
    static constexpr UINT modes[] = { 61279, 61278, 61277, 61290 };
    for (int mode = 0; mode < 4; ++mode)
        if (modes[mode] == id) m_bookSession->SetStatusMode(mode);
    m_lineRequest = 10;
}

void CMainFrame::MenuHelpBook(UINT id)
{
    OpenHelpBook(id == 61280 ? 39 : id == 61281 ? 40 : 41);
}
