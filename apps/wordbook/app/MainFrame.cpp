// Wordbook's window: start-up and close, the platform's messages, the output, and how the
// focused item is shown and stored back.
#include "MainFrame.h"

#include "Announce.h"
#include "EditSetUp.h"
#include "JapaneseTextInput.h"
#include "MainFrameWindow.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "tivshellmsg.h"

namespace {

constexpr const char16_t* kMenuModule = u"EPWING_MENU.lng";
constexpr const char16_t* kPromptModule = u"\\windows\\tivwrdJpn.lng";
constexpr const char16_t* kBrowseFolder = u"\\SD\\epwing";

// Indexed directly by the item number, so the order must follow the items 0 to 3, from ItemBooks
// to ItemCandidates.
constexpr const char16_t* kListLabels[]
    = { u"辞書選択:", u"ブック選択:", u"検索結果:", u"前方一致検索候補:" };

// The position of a value is the number kept as the item's selection: 0 for off, 1 for on.
struct OptionTexts {
    const char16_t* label;
    const char16_t* values[2];
};
// Items 4 to 7.
constexpr OptionTexts kOptionTexts[] = {
    { u"外字の置換:", { u"置換しない", u"置換する" } },
    { u"外字の表示:", { u"表示しない", u"表示する" } },
    { u"音節の表示:", { u"表示しない", u"表示する" } },
    { u"発音記号の表示:", { u"表示しない", u"表示する" } },
};

} // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_WM_CLOSE()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnKeyMessage)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKeyMessage)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOption)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnReadStop)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // The engine was given the address of m_engineConsole, a member of this frame. It is taken
    // back here because the members are destroyed right after this body.
    lex::LexSetConsole(nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 makes the creation of the window fail, and nothing below has been set up by
    // then.
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    // The engine's standard streams reach no one, as on the device.
    lex::LexSetConsole(&m_engineConsole);
    m_controls.Create(this);
    Menu().OpenRes(kMenuModule);
    Prompt().OpenRes(kPromptModule);
    m_controls.Attach(m_hWnd, m_hShellWnd);
    m_controls.LabelButtons({ u"検索開始", u"開く", u"閉じる", u"辞書の追加と削除", u"追加", u"削除", u"登録",
        u"キャンセル", u"設定" });
    ProbeDefaultBooks();
    LoadSettings();
    BrowseFolder = kBrowseFolder;
    // Has to be set before RefreshScreen, which returns without drawing on any other layer.
    InputLayer = LayerScreen;
    ToScreen(SearchScreen, ItemBooks);
    RefreshScreen();
    return 0;
}

void CMainFrame::OnClose()
{
    // Saved first, while the window is still whole, since the base class goes on to close it.
    SaveSettings();
    CTivFrameWnd::OnClose();
}

// ---- platform messages ----

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    HandJapaneseText(*this, FileDialog(), Edit(), wnd, data);
    return CTivFrameWnd::OnCopyData(wnd, data);
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // Zero turns the output on, any other value turns it off.
    OutputOn = wParam == 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOption(WPARAM option, LPARAM value)
{
    return ApplyReadingOption(m_controls.ReadingOptions(), option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    return HandleReadAll(Edit(), wParam);
}

LRESULT CMainFrame::OnReadStop(WPARAM wParam, LPARAM lParam)
{
    return HandleReadStop(Edit(), wParam, lParam);
}

void CMainFrame::Announce(const CString& text, int brailleIndex, int brailleMode, BOOL wait)
{
    // OutputOn is passed along, so the decision to stay silent is left to AnnounceOnEdit.
    AnnounceOnEdit(Edit(), OutputOn, text, brailleIndex, brailleMode, wait, true);
}

// ---- the focused item ----

void CMainFrame::StoreControlValue()
{
    // One list box and one edit serve all items, so this must run while FocusItem still names the
    // item they show. Called after the focus has moved, it would store the old content under the
    // new item. On another layer nothing is stored.
    if (InputLayer != LayerScreen) return;
    // Covers the four lists and the four options alike: RefreshScreen fills the list box for both,
    // so the choice is read from there.
    if (FocusItem >= ItemBooks && FocusItem <= ItemPhSignsVisible) {
        ListSelections[FocusItem].SaveFrom(ListBox());
    } else if (FocusItem == ItemSearchWord) {
        SearchWord = Edit().GetText(0);
    } else if (FocusItem == ItemBookTitle) {
        // The title edited is that of the book selected in the list of new books. With no valid
        // selection, such as -1, the text is dropped.
        const int k = ListSelections[ItemNewBooks].nIndex;
        if (k >= 0 && k < static_cast<int>(NewBookTitles.size())) NewBookTitles[k] = Edit().GetText(0);
    }
}

void CMainFrame::RefreshScreen()
{
    // The counterpart of StoreControlValue: the shared controls are filled anew from the members,
    // so a value not stored before is lost.
    if (InputLayer != LayerScreen) return;
    const int item = FocusItem;
    if (item >= ItemBooks && item <= ItemCandidates) {
        CTivListboxCtrl& list = ListBox();
        list.ResetContent();
        list.SetMask(0);
        list.SetLabel(kListLabels[item]);
        if (item == ItemBooks)
            for (const BookRecord& book : BookList)
                list.AddString(book.Title);
        else if (item == ItemNewBooks)
            for (const BookRecord& book : NewBooks)
                list.AddString(book.Title);
        else if (item == ItemResults)
            for (const wordbook::ResultEntry& r : Results)
                list.AddString(FilterEntryText(r.Heading));
        else
            for (const wordbook::CandidateEntry& c : Candidates)
                list.AddString(FilterEntryText(c.Line));
        // Comes after the rows are added, because ResetContent has emptied the list and a
        // selection needs its row to exist.
        list.SetCurSel(ListSelections[item].nIndex);
        list.DisplayItem(1);
    } else if (item >= ItemGaijiReplace && item <= ItemPhSignsVisible) {
        // Turns the item number into a table position: item 6 less 4 gives 2, the entry "音節の表示:".
        const OptionTexts& option = kOptionTexts[item - ItemGaijiReplace];
        CTivListboxCtrl& list = ListBox();
        list.ResetContent();
        list.SetMask(0);
        list.SetLabel(option.label);
        list.AddString(option.values[0]);
        list.AddString(option.values[1]);
        list.SetCurSel(ListSelections[item].nIndex);
        // An option uses both controls: the list box holds the choice and the edit shows its text.
        // The text is read back from the list, so the two agree.
        ShowOptionValue(option.label, list.GetText(list.GetCurSel()));
    } else if (item >= ItemSearch && item <= ItemSettings) {
        Button(item).DisplayItem(1);
    } else if (item == ItemSearchWord) {
        ShowEditField(u"検索ワード:", SearchWord);
    } else if (item == ItemBookTitle) {
        // The same range check as in StoreControlValue. Without a selected new book the field is
        // shown empty.
        const int k = ListSelections[ItemNewBooks].nIndex;
        ShowEditField(
            u"辞書名:", k >= 0 && k < static_cast<int>(NewBookTitles.size()) ? NewBookTitles[k] : CString());
    } else if (item == ItemEntryText) {
        // The filter is applied just for display, as with the headings and candidates above, and
        // EntryText itself stays unfiltered.
        ShowTextView(u"検索結果:", FilterEntryText(EntryText));
    }
}

void CMainFrame::ShowEditField(const CString& label, const CString& text)
{
    // Unlike the two functions below, this leaves the edit writable, and StoreControlValue later
    // takes the text from it.
    SetUpEdit(Edit(), label, text, {});
    Edit().SetFocus(label, 1);
}

void CMainFrame::ShowOptionValue(const CString& label, const CString& text)
{
    SetUpEdit(Edit(), label, text, { .control = 11 });
    // The value is only shown here. It changes through the list box, so typing into the edit must
    // have no effect.
    Edit().SetReadOnlyMode(1);
    Edit().SetFocus(label, 1);
}

// An entry is read from its first line.
void CMainFrame::ShowTextView(const CString& label, const CString& text)
{
    SetUpEdit(Edit(), label, text, { .multiLine = TRUE, .control = 7 });
    Edit().SetReadOnlyMode(1);
    // The edit is shared and entries may have many lines, so the cursor is put at the start before
    // the focus is set.
    Edit().SetCursor(0, 0);
    Edit().SetFocus(label, 1);
}
