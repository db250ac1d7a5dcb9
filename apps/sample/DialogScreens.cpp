// The small screens of the frame's dialog layers: the printer speed list, the search screen,
// the about screen, the print, page-format and go-to-page dialogs and the yes/no list.
#include <algorithm>
#include <iterator>

#include "BookSession.h"
#include "IniFile.h"
#include "MainFrame.h"
#include "pgmtdll.h"
#include "tivkeycodes.h"

namespace {

using namespace tiv::brlkey;

// The key codes are sums of bits: dots 3, 2 and 1 count 2, 4 and 8, the space bar 16, and dots 4,
// 5 and 6 count 32, 64 and 128. Space with dots 4 and 5 is therefore 16 + 32 + 64 = 112. The
// handlers compare with ==, so a chord with one more dot is a different key.
constexpr UINT kNextItem = Space | Dot4 | Dot5; // 112
constexpr UINT kPreviousItem = Space | Dot1 | Dot2; // 28
constexpr UINT kLeave = Space | Dot1 | Dot3 | Dot5 | Dot6; // 218
constexpr UINT kBack = Space | Dot1 | Dot5; // 88
constexpr UINT kWindowLeft = ScrollUp; // 8192
constexpr UINT kWindowRight = ScrollDown; // 16384
constexpr UINT kLineUp = Space | Dot1; // 24

constexpr UINT kNumberLabelText = 2013;
constexpr const char16_t* kSearchLabel = u"$0:%\"[\"1 ";
constexpr const char16_t* kConfirmLabel = u"確認";
constexpr const char16_t* kPrintLabel = u"印刷";
constexpr const char16_t* kSearchButtonLabel = u"検索";

// Items of the screens, in the order key 112 moves through them.
enum Item {
    ItemSearchText = 0,
    ItemAboutText = 8,
    ItemList = 9,
    ItemFirstButton = 14,
    ItemConfirm = 21,
    ItemClose = 22,
    ItemFirstPage = 23,
    ItemLastPage = 24,
    ItemCopies = 25,
    ItemGoToPage = 26,
    ItemCellsPerLine = 27,
    ItemLinesPerPage = 28,
};
// These arrays fix the order of movement, and their length is the N at which StepItem wraps. In
// the print dialog the step after the close button (22) is the first page (23), and after the
// copies (25) it wraps round to the confirm button (21).
constexpr int kPrintItems[] = { ItemConfirm, ItemClose, ItemFirstPage, ItemLastPage, ItemCopies };
constexpr int kPageFormatItems[] = { ItemConfirm, ItemClose, ItemCellsPerLine, ItemLinesPerPage };
constexpr int kGoToPageItems[] = { ItemConfirm, ItemClose, ItemGoToPage };
constexpr int kSearchItems[] = { ItemSearchText, ItemList, ItemConfirm, ItemClose };
constexpr int kSpeedItems[] = { ItemList, ItemConfirm, ItemClose };

// A number field of a dialog: the dialog number it edits and its label.
struct NumberItem {
    int item;
    int number;
    const char16_t* label;
};
// The dialogs share the session's three numbers: first page, go-to page and cells per line are
// number 1, last page and lines per page are number 2. A value left in one of them can turn up in
// another dialog unless ClearDialogNumbers runs in between.
constexpr NumberItem kNumberItems[] = {
    { ItemFirstPage, 1, u"開始ページ" },
    { ItemLastPage, 2, u"終了ページ" },
    { ItemCopies, 3, u"印刷部数" },
    { ItemGoToPage, 1, u"ページへ" },
    { ItemCellsPerLine, 1, u"ます数" },
    { ItemLinesPerPage, 2, u"行数" },
};

// Null for the buttons, the list and the search text; StoreNumberItem and LoadNumberItem rely on
// that to do nothing when the item is not a number field.
const NumberItem* FindNumberItem(int item)
{
    for (const NumberItem& n : kNumberItems)
        if (n.item == item) return &n;
    return nullptr;
}

// The item after (step 1) or before (step -1) the given one in a screen's cycle; an item
// outside it goes to the first.
template <std::size_t N> int StepItem(const int (&items)[N], int item, int step)
{
    auto at = std::find(std::begin(items), std::end(items), item);
    if (at == std::end(items)) return items[0];
    auto index = static_cast<int>(at - std::begin(items));
    // Adding N before the remainder keeps the index from going negative: a step back from index 0
    // of the five print items gives (0 - 1 + 5) % 5 = 4, the copies field.
    return items[(index + step + static_cast<int>(N)) % static_cast<int>(N)];
}

int StepOf(UINT key)
{
    // A key other than kNextItem counts as a step back, so callers test for the two movement keys
    // first.
    return key == kNextItem ? 1 : -1;
}

} // namespace

// ---- number dialogs ----

int CMainFrame::DialogNumber(int number) const
{
    // A number other than 1 or 2 means number 3; SetDialogNumber splits the same way, so the two
    // have to change together.
    switch (number) {
    case 1:
        return m_bookSession->DialogNumber1();
    case 2:
        return m_bookSession->DialogNumber2();
    default:
        return m_bookSession->DialogNumber3();
    }
}

void CMainFrame::SetDialogNumber(int number, int value)
{
    switch (number) {
    case 1:
        m_bookSession->SetDialogNumber1(value);
        break;
    case 2:
        m_bookSession->SetDialogNumber2(value);
        break;
    default:
        m_bookSession->SetDialogNumber3(value);
        break;
    }
}

// Leaving a number field keeps what was typed in its dialog number.
void CMainFrame::StoreNumberItem(int item)
{
    if (const NumberItem* n = FindNumberItem(item))
        SetDialogNumber(n->number, BookSession::ParseNumber(m_edit->GetText()));
}

void CMainFrame::LoadNumberItem(int item)
{
    // The number goes into m_dialogValue as text, from where ShowNumberInput puts it in the edit.
    // On a button the old text stays.
    if (const NumberItem* n = FindNumberItem(item))
        m_dialogValue = BookSession::DigitNumber(DialogNumber(n->number), 0);
}

template <std::size_t N> void CMainFrame::MoveNumberItem(const int (&items)[N], int& item, int step)
{
    // The edit's text must be stored before the item changes, because StoreNumberItem picks the
    // dialog number by the old item. Loading comes last, so that m_dialogValue belongs to the new
    // one.
    StoreNumberItem(item);
    item = StepItem(items, item, step);
    LoadNumberItem(item);
}

// A key the dialog does not use goes to its focused field or button.
void CMainFrame::HandToDialogItem(int item, UINT key, LPARAM data)
{
    // The last branch takes the number fields and the search text, which share one edit control.
    if (item == ItemConfirm)
        m_confirmButton->OnBrailleKeyProc(key, data);
    else if (item == ItemClose)
        m_closeButton->OnBrailleKeyProc(key, data);
    else if (item == ItemList)
        m_dialogList->OnBrailleKeyProc(key, data);
    else
        m_edit->OnBrailleKey(key, data);
}

void CMainFrame::ShowNumberInput(const CString& label)
{
    // The edit also serves other screens, so its modes are set again before the text goes in.
    m_edit->Empty();
    m_edit->SetMask(5);
    m_edit->SetAsciiOnly(0);
    m_edit->SetMultiLine(0);
    m_edit->SetViewMode(1);
    m_edit->SetControl(4);
    m_edit->SetLanguMode(0);
    m_edit->SetReadOnlyMode(0);
    m_edit->SetLabel(LoadMenuText(kNumberLabelText));
    m_edit->SetText(m_dialogValue, 0);
    // With output off the edit is still filled, so its text can be stored later; just the braille
    // and speech are skipped.
    if (!m_outputEnabled) return;
    CString shown = label + u" " + m_dialogValue;
    m_edit->PlayBrl(shown.GetLength(), shown, 1);
    m_edit->PlayTts(shown);
}

void CMainFrame::OnPrintDialogKey(UINT key, LPARAM data)
{
    int& item = m_layerItem;
    if (key == kLeave || key == kBack) {
        m_inputLayer = LayerView;
    } else if (key == kNextItem || key == kPreviousItem) {
        MoveNumberItem(kPrintItems, item, StepOf(key));
    } else if (key == Enter && (item == ItemFirstPage || item == ItemLastPage)) {
        // Enter in a page field is a step forward: from the first page to the last page, from
        // there to the copies.
        MoveNumberItem(kPrintItems, item, 1);
    } else if (key == Enter && (item == ItemCopies || item == ItemConfirm)) {
        // The field in focus is the one still to be stored; the others were stored when the focus
        // left them, and on the confirm button this call does nothing. PrintPages has to come
        // before the clearing, which would wipe the numbers entered for it.
        StoreNumberItem(item);
        m_inputLayer = LayerView;
        PrintPages();
        m_bookSession->ClearDialogNumbers();
        m_lineRequest = LineCurrent;
    } else if (key == Enter && item == ItemClose) {
        m_inputLayer = LayerView;
        m_bookSession->ClearDialogNumbers();
        m_lineRequest = LineCurrent;
    } else {
        HandToDialogItem(item, key, data);
        // The key went to a control, so the handler ends without the full redraw that the other
        // branches fall through to.
        return;
    }
    RefreshScreen();
}

void CMainFrame::OnPageFormatKey(UINT key, LPARAM data)
{
    int& item = m_layerItem;
    if (key == kLeave || key == kBack) {
        m_inputLayer = LayerView;
    } else if (key == kNextItem || key == kPreviousItem) {
        MoveNumberItem(kPageFormatItems, item, StepOf(key));
    } else if (key == Enter && item == ItemCellsPerLine) {
        MoveNumberItem(kPageFormatItems, item, 1);
    } else if (key == Enter && (item == ItemLinesPerPage || item == ItemConfirm)) {
        StoreNumberItem(item);
        m_inputLayer = LayerView;
        // By kNumberItems number 1 is the cells per line and number 2 the lines per page. Both are
        // applied before the numbers are cleared.
        m_bookSession->SetPosition(m_bookSession->DialogNumber1(), POS_NEW_WIDTH);
        m_bookSession->SetPosition(m_bookSession->DialogNumber2(), POS_NEW_LINES);
        m_bookSession->ClearDialogNumbers();
    } else if (key == Enter && item == ItemClose) {
        m_inputLayer = LayerView;
        m_bookSession->ClearDialogNumbers();
    } else {
        HandToDialogItem(item, key, data);
        return;
    }
    RefreshScreen();
}

void CMainFrame::OnGoToPageKey(UINT key, LPARAM data)
{
    int& item = m_layerItem;
    if (key == kLeave || key == kBack) {
        m_inputLayer = LayerView;
    } else if (key == kNextItem || key == kPreviousItem) {
        MoveNumberItem(kGoToPageItems, item, StepOf(key));
    } else if (key == Enter && (item == ItemConfirm || item == ItemGoToPage)) {
        // The page is read straight from the edit and not from dialog number 1, so Enter in the
        // field needs no StoreNumberItem first.
        const int page = BookSession::ParseNumber(m_edit->GetText());
        m_bookSession->SetPosition(page, POS_PAGE);
        m_bookSession->SetPosition(0, POS_LINE);
        m_inputLayer = LayerView;
    } else if (key == Enter && item == ItemClose) {
        m_bookSession->ClearDialogNumbers();
        m_inputLayer = LayerView;
    } else {
        HandToDialogItem(item, key, data);
        return;
    }
    RefreshScreen();
}

// ---- the search screen ----

void CMainFrame::LeaveSearchItem(int item)
{
    if (item == ItemSearchText) {
        m_entryText = m_edit->GetText();
        // A blank entry leaves m_searchText as it was, so moving across an empty field does not
        // lose the earlier word. The case is kept here; OnSearchKey raises it on Enter.
        if (!m_entryText.IsEmpty()) m_searchText = m_entryText;
    } else if (item == ItemList) {
        m_searchDirection = m_dialogList->GetCurSel();
    }
}

void CMainFrame::OnSearchKey(UINT key, LPARAM data)
{
    int& item = m_layerItem;
    if (key == kLeave || key == kBack) {
        m_inputLayer = LayerView;
    } else if (key == kNextItem || key == kPreviousItem) {
        LeaveSearchItem(item);
        item = StepItem(kSearchItems, item, StepOf(key));
    } else if (key == Enter) {
        if (item == ItemClose) {
            // Emptying the text is what makes the close button skip the search: the IsEmpty test
            // below covers both a closed screen and a blank entry.
            m_searchText.Empty();
        } else {
            // Both controls are read again, since LeaveSearchItem has not run for the item in
            // focus when Enter is pressed.
            m_entryText = m_edit->GetText();
            m_searchText = m_entryText;
            m_searchText.MakeUpper();
            m_searchDirection = m_dialogList->GetCurSel();
        }
        m_inputLayer = LayerView;
        if (!m_searchText.IsEmpty()) SearchBook();
        m_lineRequest = LineCurrent;
    } else {
        HandToDialogItem(item, key, data);
        return;
    }
    RefreshScreen();
}

// From where the direction says; the place it started from is pushed for the jump back.
void CMainFrame::SearchBook()
{
    BookSession& book = *m_bookSession;
    // Column, line and page are taken before the direction moves the position, so the place pushed
    // is the starting one. Code that takes them back depends on this order.
    const int column = book.Position(POS_COLUMN);
    book.PushPosition(column);
    book.PushPosition(book.Position(POS_LINE));
    book.PushPosition(book.Position(POS_PAGE));
    int code = EDIT_FIND_NEXT;
    // Direction 0 searches forward and 1 backward from the current place; 2 searches forward from
    // the first page, and 3 backward from the last line of the last page.
    if (m_searchDirection == 1 || m_searchDirection == 3) code = EDIT_FIND_PREV;
    if (m_searchDirection == 2) book.SetPosition(0, POS_FIRST_PAGE);
    if (m_searchDirection == 3) {
        book.SetPosition(0, POS_LAST_PAGE);
        book.SetPosition(0, POS_LAST_LINE);
    }
    book.EditText(m_searchText, column, code);
}

// ---- the speed list ----

void CMainFrame::OnSpeedListKey(UINT key, LPARAM data)
{
    int& item = m_layerItem;
    if (key == kNextItem || key == kPreviousItem) {
        item = StepItem(kSpeedItems, item, StepOf(key));
        ShowDialogItem(item);
        return;
    }
    if (key == Enter || key == kLeave || key == kBack) {
        // Enter on the close button and the two leaving chords keep the earlier m_speedChoice.
        if (key == Enter && (item == ItemList || item == ItemConfirm))
            m_speedChoice = m_dialogList->GetCurSel();
        m_inputLayer = LayerView;
        RefreshScreen();
        return;
    }
    // An item that is neither button counts as the list, so this screen does not pass keys to the
    // edit.
    HandToDialogItem(item == ItemConfirm || item == ItemClose ? item : ItemList, key, data);
}

// ---- the yes/no list ----

void CMainFrame::OnYesNoKey(UINT key, LPARAM data)
{
    if (key == kLeave || key == kBack) {
        // -1 marks leaving without an answer; otherwise the answer is the index of the selected
        // list line.
        m_yesNoAnswer = -1;
        m_inputLayer = LayerView;
    } else if (key == Enter) {
        m_yesNoAnswer = m_dialogList->GetCurSel();
        m_inputLayer = LayerView;
    } else {
        m_dialogList->OnBrailleKeyProc(key, data);
    }
    RefreshScreen();
}

// ---- the about screen ----

void CMainFrame::OnAboutKey(UINT key, LPARAM)
{
    int& item = m_layerItem;
    const bool onItem = item == ItemAboutText || item == ItemFirstButton;
    if ((key == kNextItem || key == kPreviousItem) && onItem) {
        // With two items in the cycle, forward and back are the same step.
        item = item == ItemAboutText ? ItemFirstButton : ItemAboutText;
    } else if ((key == Enter && onItem) || key == kLeave || key == kBack) {
        m_displayRequest = 11;
        m_inputLayer = LayerView;
    } else {
        // The text gets just the two scroll keys; other keys pressed on it are dropped here.
        if (item == ItemAboutText && (key == kWindowLeft || key == kWindowRight)) m_edit->OnBrailleKey(key);
        if (item == ItemFirstButton) m_firstButton->OnBrailleKeyProc(key);
        return;
    }
    RefreshScreen();
}

void CMainFrame::OpenAbout()
{
    m_inputLayer = LayerAbout;
    m_layerItem = ItemAboutText;
}

CString CMainFrame::AboutText() const
{
    CString text = u"braille book reader 1.5, braille dictionary engine 3.4, the project team";
    CIniFile settings(kAboutSettings);
    // The empty default stands for a missing entry, so no comma is left hanging at the end of the
    // text.
    const CString contact = settings.GetString(u"About", u"Contact", CString());
    if (!contact.IsEmpty()) text += u", " + contact;
    return text;
}

// ---- showing the dialog screens ----

void CMainFrame::ShowDialogButton(CTivButtonCtrl& button, const CString& label)
{
    button.SetLabel(label);
    button.DisplayItem(1);
}

void CMainFrame::ShowDialogItem(int item)
{
    if (item == ItemConfirm) {
        // One confirm button serves several dialogs, so its label is chosen by the input layer
        // each time it is shown.
        const char16_t* label = kConfirmLabel;
        if (m_inputLayer == LayerPrintDialog) label = kPrintLabel;
        if (m_inputLayer == LayerSearch) label = kSearchButtonLabel;
        ShowDialogButton(*m_confirmButton, label);
    } else if (item == ItemClose) {
        ShowDialogButton(*m_closeButton, kCloseLabel);
    } else if (item == ItemList) {
        m_dialogList->DisplayItem(1);
    } else if (item == ItemSearchText) {
        // The field is filled from m_searchText, so a word kept by LeaveSearchItem is there again
        // when the focus comes back.
        ShowBrailleInput(kSearchLabel, m_searchText);
    } else if (const NumberItem* n = FindNumberItem(item)) {
        ShowNumberInput(n->label);
    }
}

void CMainFrame::ShowAboutScreen()
{
    if (m_layerItem == ItemFirstButton) {
        ShowCloseButton();
        return;
    }
    if (m_layerItem != ItemAboutText) return;
    FixDisplayWidth();
    SetBrailleCursorOption(0);
    ShowReadOnlyText(AboutText());
    // The line-up key is sent ten times whatever the length of the text. Cursor option 0 holds
    // during these keys and 1 is set at the end, so a return added in between would leave the
    // option at 0.
    for (int i = 0; i < 10; ++i)
        m_edit->OnBrailleKey(kLineUp, 0);
    SetBrailleCursorOption(1);
}
