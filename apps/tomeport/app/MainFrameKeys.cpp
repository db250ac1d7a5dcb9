// Tomeport's keys: the three input layers, the six screens' commands as tables, the focus
// rings, the menu and the send question.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "FileMenu.h"
#include "MainFrame.h"
#include "ShellRequests.h"
#include "TomeportKeys.h"

using namespace tomeport_keys;

namespace {

using Command = bool (CMainFrame::*)();

// Focus items as bits; no bit: any item.
constexpr std::uint32_t Items(std::initializer_list<int> items)
{
    // Each item number becomes one bit, so an item must be numbered 0 to 31 to fit the mask. An
    // empty list gives 0, which the key tables read as any item.
    std::uint32_t bits = 0;
    for (int item : items)
        bits |= 1u << item;
    return bits;
}
constexpr std::uint32_t kAnyItem = 0;

// One key of a screen. RunScreenHandler tries the rows from top to bottom and stops at the first
// one whose key and focus fit and whose command returns true; a command returning false lets the
// search go on.
struct KeyRow {
    UINT key;
    std::uint32_t items;
    Command command;
};

using M = CMainFrame;

constexpr KeyRow kLoginKeys[] = {
    { Activate, Items({ M::ItemLogin, M::ItemUserId, M::ItemPassword }), &M::CommandLogin },
    { Activate, Items({ M::ItemClose }), &M::CommandClose },
    { Close, kAnyItem, &M::CommandClose },
};
constexpr KeyRow kLibraryMenuKeys[] = {
    { Activate, Items({ M::ItemSearchTypes, M::ItemOpen }), &M::CommandOpenSearchEntry },
    { Activate, Items({ M::ItemClose }), &M::CommandClose },
    { Close, kAnyItem, &M::CommandClose },
};
constexpr KeyRow kSearchFormKeys[] = {
    { Activate, Items({ M::ItemFormField }), &M::CommandSubmitForm },
    { Back, kAnyItem, &M::CommandBackToMenu },
    { Close, kAnyItem, &M::CommandBackToMenu },
};
constexpr KeyRow kLinkListKeys[] = {
    { Activate, Items({ M::ItemLinks, M::ItemOpen }), &M::CommandOpenLink },
    { Activate, Items({ M::ItemClose }), &M::CommandLinkBack },
    { Back, kAnyItem, &M::CommandLinkBack },
    { Close, kAnyItem, &M::CommandLinkBack },
};
// PrevPage and NextPage work from any item. Their commands return false when there is no such
// page, and the key then goes on to the focused control.
constexpr KeyRow kResultsKeys[] = {
    { Activate, Items({ M::ItemResults, M::ItemDownload, M::ItemSummary }), &M::CommandDownload },
    { Activate, Items({ M::ItemDetails }), &M::CommandDetails },
    { Activate, Items({ M::ItemPages, M::ItemGoToPage }), &M::CommandGoToPage },
    { Activate, Items({ M::ItemNext }), &M::CommandNextPage },
    { Activate, Items({ M::ItemPrevious }), &M::CommandPreviousPage },
    { Activate, Items({ M::ItemClose }), &M::CommandResultsBack },
    { PrevPage, kAnyItem, &M::CommandPreviousPage },
    { NextPage, kAnyItem, &M::CommandNextPage },
    { Back, kAnyItem, &M::CommandResultsBack },
    { Close, kAnyItem, &M::CommandResultsBack },
};
constexpr KeyRow kDetailsKeys[] = {
    { Activate, Items({ M::ItemFormButton }), &M::CommandOnlineRequest },
    { Activate, Items({ M::ItemClose }), &M::CommandDetailsBack },
    { Back, kAnyItem, &M::CommandDetailsBack },
    { Close, kAnyItem, &M::CommandDetailsBack },
};

struct ScreenKeys {
    const KeyRow* rows;
    std::size_t count;
};
// The array length is taken from the argument's type, so a row added to a table is counted without
// a number to keep in step.
template <std::size_t N> constexpr ScreenKeys Table(const KeyRow (&rows)[N])
{
    return { rows, N };
}
// By screen number.
constexpr ScreenKeys kScreenKeys[] = {
    Table(kLoginKeys),
    Table(kLibraryMenuKeys),
    Table(kSearchFormKeys),
    Table(kLinkListKeys),
    Table(kResultsKeys),
    Table(kDetailsKeys),
};

// The fixed rings, forward, of the screens that have one.
constexpr int kLoginRing[] = { M::ItemUserId, M::ItemPassword, M::ItemLogin, M::ItemClose };
constexpr int kLibraryMenuRing[] = { M::ItemSearchTypes, M::ItemOpen, M::ItemClose };
constexpr int kLinkListRing[] = { M::ItemLinks, M::ItemOpen, M::ItemClose };
// StepResultsFocus passes over items by naming their neighbours in this order, so a change here
// needs the same change there.
constexpr int kResultsRing[] = { M::ItemResults, M::ItemSummary, M::ItemDownload, M::ItemDetails,
    M::ItemPrevious, M::ItemNext, M::ItemPages, M::ItemGoToPage, M::ItemClose };

// The neighbour of the focus in a ring, wrapping at both ends; direction is 1 or -1. A focus that
// is not in the ring lands on the first item, whichever the direction.
template <std::size_t N> int StepInRing(const int (&ring)[N], int focus, int direction)
{
    const int* at = std::find(ring, ring + N, focus);
    if (at == ring + N) return ring[0];
    const int n = static_cast<int>(N);
    // Adding n keeps the left side of the remainder from going negative: in a ring of 4, a step
    // back from place 0 gives (0 - 1 + 4) % 4 = 3.
    return ring[(static_cast<int>(at - ring) + direction + n) % n];
}

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// ---- layers ----

LRESULT CMainFrame::OnBrailleKey(WPARAM wParam, LPARAM)
{
    const UINT key = static_cast<UINT>(wParam);
    // After yes to the send question the prompt is closed while the request runs: keys then
    // act as during any page request.
    if (InputLayer == LayerPrompt && !Ready && !Prompt().IsOpen())
        OnScreenKey(key);
    else if (InputLayer == LayerMenu)
        OnMenuKey(key);
    else if (InputLayer == LayerPrompt)
        OnPromptKey(key);
    else
        OnScreenKey(key);
    return 0;
}

// Sends a cursor key to whatever has the input: menu and prompt first, then the control of the
// focused item. The range tests rely on the item numbers of list boxes, buttons and edits each
// forming an unbroken run, so a new item must be numbered inside the run of its kind.
LRESULT CMainFrame::OnCursorKey(WPARAM cell, LPARAM lParam)
{
    if (InputLayer == LayerMenu) {
        Menu().OnBrailleCursor(cell, lParam);
    } else if (InputLayer == LayerPrompt) {
        Prompt().OnBrailleCursor(cell, lParam);
    } else if (Focus >= ItemSearchTypes && Focus <= ItemPages) {
        ListBox().OnCursorKeyProc(cell, lParam);
    } else if (Focus >= ItemLogin && Focus <= ItemFormButton) {
        Button(Focus).OnCursorKeyProc(cell, lParam);
    } else if (Focus >= ItemUserId && Focus <= ItemDetailsText) {
        Edit().OnBrailleCursor(cell, lParam);
    } else if (const tomeport::FormField* field = CurrentField(); field && Focus == ItemFormField) {
        // A form field shares the screen's controls, so its kind picks the one to use. Radio
        // buttons and checkboxes have no case here and ignore cursor keys unless IsEditKind counts
        // them in.
        switch (field->kind) {
        case tomeport::KindSubmit:
        case tomeport::KindReset:
            Button(ItemFormButton).OnCursorKeyProc(cell, lParam);
            break;
        case tomeport::KindSelect:
            ListBox().OnCursorKeyProc(cell, lParam);
            break;
        case tomeport::KindClose:
            Button(ItemClose).OnCursorKeyProc(cell, lParam);
            break;
        default:
            if (tomeport::IsEditKind(field->kind)) Edit().OnBrailleCursor(cell, lParam);
            break;
        }
    }
    return 0;
}

void CMainFrame::Beep()
{
    SendNullMessageBeep(32);
}

void CMainFrame::PostClose()
{
    // Posted, not sent: the key handler that asked for the close returns before WM_CLOSE is
    // handled.
    PostMessage(WM_CLOSE);
}

void CMainFrame::OpenMenu()
{
    InputLayer = LayerMenu;
    file_menu::Open(Menu(), true);
}

void CMainFrame::OnMenuKey(UINT key)
{
    // Open leaves the menu layer in place, and Left goes back to the focused item. Any other
    // choice closes the program, ForgetLogin after emptying the user id and password.
    const file_menu::Choice choice = file_menu::OnKey(Menu(), key);
    if (choice == file_menu::Choice::Open) return;
    InputLayer = LayerScreen;
    if (choice == file_menu::Choice::Left) return ShowFocusItem();
    if (choice == file_menu::Choice::ForgetLogin) {
        // The stored login is written empty at close.
        RememberLogin = true;
        UserId.Empty();
        Password.Empty();
    }
    PostClose();
}

void CMainFrame::OnPromptKey(UINT key)
{
    // A nonzero result ends the handling here, with the layer and Activity as they were; only 0
    // goes on to read the answer.
    if (Prompt().OnBrailleKey(key) != 0) return;
    // Back and Close count as no, even when yes is the selected answer. What a yes means depends
    // on Activity, so that must still name the question's subject when the answer comes.
    if (key != Back && key != Close && Prompt().GetSelectKey() == Yes) {
        switch (Activity) {
        case ActivityDownload:
            // Without a transfer there is nothing to cancel, and no stop is announced.
            if (m_transfer) {
                m_transfer->Cancel();
                Announce(u"ダウンロードを中止しました", -1, -1, TRUE);
            }
            break;
        case ActivityUnzip:
            if (Unzipping) m_unzip.CancelUnzip();
            break;
        case ActivityConvert:
            // The conversion runs inside this key handler; the layer is set back to the screens
            // below only after it has returned.
            ConvertBook();
            break;
        case ActivitySend:
            if (!PendingRequestBody.IsEmpty()) {
                // The layer goes back to the screens when the request ends.
                SendOnlineRequest(PendingRequestUrl, PendingRequestBody);
                return;
            }
            Announce(u"送信失敗", -1, -1, TRUE);
            break;
        default:
            break;
        }
    }
    InputLayer = LayerScreen;
    // A download goes on by itself; the unpacking goes on (or ends, when stopped) with its
    // next step.
    if (Activity == ActivityDownload) return;
    if (Activity == ActivityUnzip) {
        // OnUnzipStep posts no further step while a question is open. Without this message a no
        // could leave the unpacking standing still, and a yes could leave the cancel without the
        // step that ends it.
        PostMessage(kUnzipStepMessage);
        return;
    }
    ShowFocusItem();
}

// ---- screens ----

void CMainFrame::OnScreenKey(UINT key)
{
    // The order matters: a running request limits the keys first, then typing takes them all, and
    // only then do the screen's commands get a turn. That way Activate during typing on the login
    // screen ends the typing and does not log in.
    if (!Ready) {
        OnRunningKey(key);
        return;
    }
    if (EditTyping) {
        OnTypingKey(key);
        return;
    }
    if (!RunScreenHandler(key)) PassToFocusedControl(key);
}

// While a download or an unpacking runs, the two back keys ask whether to stop it; while a
// page request runs, the two exit keys close the program. Other keys do nothing.
bool CMainFrame::OnRunningKey(UINT key)
{
    if (Activity == ActivityDownload || Activity == ActivityUnzip) {
        if (key != Back && key != Close) return false;
        // The prompt layer does more than route keys: OnUnzipStep stops its chain and
        // OnWinInetRecvProgress stays silent while it is set.
        InputLayer = LayerPrompt;
        Prompt().SetPrompt(Activity == ActivityDownload ? u"ダウンロードを中止しますか？" : u"解凍を中止しますか？", 1, 1);
        Prompt().SetFocus();
        return true;
    }
    if (key != Close && key != CloseWithEnter) return false;
    PostClose();
    return true;
}

void CMainFrame::OnTypingKey(UINT key)
{
    // Close reaches the edit as EndTyping, so during typing it ends the input and does not leave
    // the screen. The edit gets the key first; the flag drops afterwards.
    Edit().OnBrailleKey(key == Close ? EndTyping : key);
    if (IsOneOf(static_cast<int>(key), { Close, Back, EndTyping, Yes, Activate })) EditTyping = false;
}

// Gives a reference, so that callers can both read and store the focus. Screens without a
// remembered focus share one dummy whose value means nothing; callers must check the screen before
// using the result.
int& CMainFrame::RememberedFocus()
{
    static int unused;
    switch (Screen) {
    case LoginScreen:
        return LoginFocus;
    case LibraryMenuScreen:
        return MenuFocus;
    case ResultsScreen:
        return ResultsFocus;
    default:
        return unused;
    }
}

bool CMainFrame::RunScreenHandler(UINT key)
{
    // Commands may change Screen, so the screen the key arrived on is kept for the table lookup
    // and for the check at the end.
    const int screen = Screen;
    // On these three screens the remembered focus wins over Focus at each key. Code that moves the
    // focus there from outside must set the remembered value too, or the next key undoes the move.
    if (screen == LoginScreen || screen == LibraryMenuScreen || screen == ResultsScreen) Focus = RememberedFocus();
    if (screen == SearchFormScreen) Focus = ItemFormField;
    bool taken = true;
    if (key == MainMenu) {
        SaveFocusItem();
        OpenMenu();
    } else if (key == NextItem || key == PrevItem) {
        MoveFocus(key);
    } else {
        taken = false;
        const ScreenKeys& table = kScreenKeys[screen];
        // On the last result page CommandNextPage returns false: a NextPage key then stays untaken
        // and goes to the focused control, while Activate on ItemNext ends in the beep below.
        for (std::size_t i = 0; i < table.count && !taken; ++i) {
            const KeyRow& row = table.rows[i];
            if (row.key == key && (row.items == kAnyItem || (row.items & (1u << Focus)) != 0))
                taken = (this->*row.command)();
        }
        // Activate is always taken here, so it never reaches PassToFocusedControl; where no
        // command accepts it, the user hears a beep.
        if (!taken && key == Activate) {
            Beep();
            taken = true;
        }
    }
    // Stored only if the screen is still the same. After a change RememberedFocus would pick the
    // new screen's variable, and this screen's focus could overwrite it.
    if (Screen == screen && (screen == LoginScreen || screen == LibraryMenuScreen || screen == ResultsScreen))
        RememberedFocus() = Focus;
    return taken;
}

void CMainFrame::PassToFocusedControl(UINT key)
{
    if (Focus >= ItemSearchTypes && Focus <= ItemPages) {
        ListBox().OnBrailleKeyProc(key);
    } else if (Focus >= ItemLogin && Focus <= ItemFormButton) {
        Button(Focus).OnBrailleKeyProc(key);
    } else if (Focus >= ItemUserId && Focus <= ItemDetailsText) {
        // The flag is set before the edit gets the key; from the next key on, OnScreenKey sends
        // everything to OnTypingKey until one of the ending keys.
        if (key == StartTyping) EditTyping = true;
        Edit().OnBrailleKey(key);
    } else if (Focus == ItemFormField) {
        PassToFormField(key);
    }
}

void CMainFrame::PassToFormField(UINT key)
{
    tomeport::FormField* field = CurrentField();
    if (!field) return;
    if (tomeport::IsEditKind(field->kind)) {
        if (key == StartTyping) EditTyping = true;
        Edit().OnBrailleKey(key);
        return;
    }
    switch (field->kind) {
    case tomeport::KindSubmit:
    case tomeport::KindReset:
        Button(ItemFormButton).OnBrailleKeyProc(key);
        break;
    case tomeport::KindSelect:
        ListBox().OnBrailleKeyProc(key);
        break;
    case tomeport::KindRadio:
        // Toggle is the only key a radio button or a checkbox accepts; others beep.
        if (key != Toggle) return Beep();
        SelectRadio(field->name, FormFieldIndex);
        ShowFocusItem();
        break;
    case tomeport::KindCheckbox:
        if (key != Toggle) return Beep();
        // Any value other than 1 counts as unchecked and becomes 1.
        field->checked = field->checked == 1 ? 0 : 1;
        ShowFocusItem();
        break;
    case tomeport::KindClose:
        Button(ItemClose).OnBrailleKeyProc(key);
        break;
    default:
        break;
    }
}

void CMainFrame::SelectRadio(const CString& name, int index)
{
    // Radio buttons belong together by name. One without a name has no group, so the call changes
    // nothing and the button is not checked.
    if (name.IsEmpty()) return;
    // The whole group is cleared before the one at index is checked, which leaves a single checked
    // button. An index out of range leaves the group with none.
    for (tomeport::FormField& field : CurrentForm.fields)
        if (field.kind == tomeport::KindRadio && field.name == name) field.checked = 0;
    if (index >= 0 && index < static_cast<int>(CurrentForm.fields.size())) CurrentForm.fields[index].checked = 1;
}

// ---- focus rings ----

bool CMainFrame::MoveFocus(UINT key)
{
    SaveFocusItem();
    StepFocus(key == NextItem ? 1 : -1);
    ShowFocusItem();
    return true;
}

void CMainFrame::StepFocus(int direction)
{
    switch (Screen) {
    case LoginScreen:
        Focus = StepInRing(kLoginRing, Focus, direction);
        break;
    case LibraryMenuScreen:
        Focus = StepInRing(kLibraryMenuRing, Focus, direction);
        break;
    case LinkListScreen:
        Focus = StepInRing(kLinkListRing, Focus, direction);
        break;
    case ResultsScreen:
        StepResultsFocus(direction);
        break;
    case DetailsScreen:
        StepDetailsFocus(direction);
        break;
    case SearchFormScreen:
        StepFormFocus(direction);
        break;
    default:
        break;
    }
}

// Items that cannot act are passed over: the entry's items without a selection, the page
// buttons and list where there is no page to go to.
void CMainFrame::StepResultsFocus(int direction)
{
    // The tests run in the direction of travel, so one skip can lead into the next. With no
    // selection and one page, a step forward from ItemResults goes ItemSummary, ItemPrevious,
    // ItemNext, ItemPages and ends at ItemClose; the step back from ItemClose ends at ItemResults.
    // Reordering the tests would stop the focus on an item that cannot act.
    int f = StepInRing(kResultsRing, Focus, direction);
    const bool selected = HasResultSelection();
    const bool onePage = PageCount < 2;
    if (direction > 0) {
        if (!selected && IsOneOf(f, { ItemDownload, ItemDetails, ItemSummary })) f = ItemPrevious;
        if ((onePage || CurrentPage < 2) && f == ItemPrevious) f = ItemNext;
        if ((onePage || CurrentPage == PageCount) && f == ItemNext) f = ItemPages;
        if (PageCount <= 1 && IsOneOf(f, { ItemPages, ItemGoToPage })) f = ItemClose;
    } else {
        // On page 3 of 3 a step back from ItemPages passes ItemNext and stops at ItemPrevious; on
        // page 1 of 3 a step back from ItemNext passes ItemPrevious and goes to ItemDetails, or to
        // ItemResults without a selection.
        if (onePage) {
            if (IsOneOf(f, { ItemPages, ItemGoToPage })) f = ItemNext;
            if (f == ItemNext) f = ItemPrevious;
        } else if (CurrentPage == PageCount && f == ItemNext) {
            f = ItemPrevious;
        }
        if ((onePage || CurrentPage < 2) && f == ItemPrevious) f = ItemDetails;
        if (!selected && IsOneOf(f, { ItemDownload, ItemDetails, ItemSummary })) f = ItemResults;
    }
    Focus = f;
}

// 16, then one stop for each online-request button, then 6.
void CMainFrame::StepDetailsFocus(int direction)
{
    const int items = static_cast<int>(RequestItems.size());
    if (!IsOneOf(Focus, { ItemDetailsText, ItemFormButton, ItemClose })) {
        Focus = ItemDetailsText;
        return;
    }
    // The buttons share one focus item and differ only in RequestItemIndex. With two of them,
    // steps forward from the text give index 0, index 1, then ItemClose.
    if (Focus == ItemFormButton) {
        const int next = RequestItemIndex + direction;
        if (next >= 0 && next < items) {
            RequestItemIndex = next;
            return;
        }
        Focus = direction > 0 ? ItemClose : ItemDetailsText;
        return;
    }
    const bool fromText = Focus != ItemClose;
    // A step outward from either end wraps straight to the other end, without visiting the
    // buttons.
    if ((fromText && direction < 0) || (!fromText && direction > 0)) {
        Focus = fromText ? ItemClose : ItemDetailsText;
        return;
    }
    if (items == 0) {
        Focus = fromText ? ItemClose : ItemDetailsText;
        return;
    }
    Focus = ItemFormButton;
    // The buttons are entered from the near side: the first one going forward, the last one going
    // back.
    RequestItemIndex = direction > 0 ? 0 : items - 1;
}

// The form's shown fields in order, wrapping; with no other shown field the focus stays.
void CMainFrame::StepFormFocus(int direction)
{
    const int count = static_cast<int>(CurrentForm.fields.size());
    // At most count - 1 steps are tried, so the search never comes back to its start, and an empty
    // form skips the loop and its remainder by zero.
    for (int step = 1; step < count; ++step) {
        // The second remainder corrects a negative first one: with 5 fields, a step back from 0
        // gives -1, then 4.
        const int i = ((FormFieldIndex + direction * step) % count + count) % count;
        if (CurrentForm.fields[i].shown == 1) {
            FormFieldIndex = i;
            return;
        }
    }
}

// ---- commands ----

bool CMainFrame::CommandLogin()
{
    SaveFocusItem();
    RequestLoginPage();
    return true;
}

bool CMainFrame::CommandClose()
{
    PostClose();
    return true;
}

bool CMainFrame::CommandOpenSearchEntry()
{
    SaveFocusItem();
    const int index = SearchTypeSelection.nIndex;
    if (index >= 0 && index < static_cast<int>(SearchUrls.size())) {
        RequestSearchPage(SearchUrls[index]);
        // -1 means that no link list is open; CommandOpenLink does nothing at that level.
        LinkLevel = -1;
    }
    return true;
}

bool CMainFrame::CommandSubmitForm()
{
    const tomeport::FormField* field = CurrentField();
    if (field && field->kind == tomeport::KindClose) return CommandBackToMenu();
    // The comparison relies on the order of the kinds: whatever is numbered after KindCheckbox
    // cannot submit the form.
    if (!field || field->kind == tomeport::KindOption || field->kind > tomeport::KindCheckbox) {
        Beep();
        return true;
    }
    SaveFocusItem();
    // A form without a submit button keeps no label of an earlier one.
    SubmitLabel.Empty();
    // The encoding works on a copy, so CurrentForm stays as the user filled it in.
    const tomeport::HtmlForm copy = CurrentForm;
    SubmitSearchForm(tomeport::EncodeHtmlForm(copy, FormFieldIndex, SubmitLabel));
    return true;
}

bool CMainFrame::CommandBackToMenu()
{
    SaveFocusItem();
    Screen = LibraryMenuScreen;
    Focus = MenuFocus;
    ShowFocusItem();
    return true;
}

bool CMainFrame::CommandOpenLink()
{
    SaveFocusItem();
    if (LinkLevel < 0 || LinkLevel >= kLinkLevels) return true;
    const int index = LinkSelections[LinkLevel].nIndex;
    if (index < 0 || index >= static_cast<int>(LinkUrls[LinkLevel].size())) return true;
    // The last level has no level left to fill.
    if (LinkLevel + 1 >= kLinkLevels) {
        Beep();
        return true;
    }
    RequestSearchPage(LinkUrls[LinkLevel][index]);
    return true;
}

bool CMainFrame::CommandLinkBack()
{
    SaveFocusItem();
    Focus = ItemLinks;
    // The test sees the level before it is lowered: from level 2 the list of level 1 is shown,
    // while from level 0 the level becomes -1 and the library menu returns.
    if (LinkLevel-- <= 0) {
        Screen = LibraryMenuScreen;
        Focus = MenuFocus;
    }
    ShowFocusItem();
    return true;
}

bool CMainFrame::CommandDownload()
{
    SaveFocusItem();
    // The selection is tested first because it guards the index into Results. An entry without a
    // post body cannot be downloaded and beeps.
    if (!HasResultSelection() || Results[ResultSelection.nIndex].postBody.IsEmpty()) {
        Beep();
        return true;
    }
    const tomeport::ResultEntry& entry = Results[ResultSelection.nIndex];
    RequestDownload(entry.actionUrl, entry.postBody);
    return true;
}

bool CMainFrame::CommandDetails()
{
    if (!HasResultSelection() || Results[ResultSelection.nIndex].detailUrl.IsEmpty()) {
        Beep();
        return true;
    }
    SaveFocusItem();
    RequestDetails(Results[ResultSelection.nIndex].detailUrl);
    return true;
}

bool CMainFrame::CommandGoToPage()
{
    SaveFocusItem();
    // List rows count from 0 and pages from 1, so row 0 asks for page 1. An index of -1 gives page
    // 0, which the range test drops without a beep.
    const int page = PageSelection.nIndex + 1;
    if (page >= 1 && page <= PageCount) RequestResultPage(page);
    return true;
}

bool CMainFrame::CommandNextPage()
{
    // Returning false, not beeping, leaves the key free for the focused control.
    if (PageCount <= 1 || CurrentPage == PageCount) return false;
    SaveFocusItem();
    RequestResultPage(CurrentPage + 1);
    return true;
}

bool CMainFrame::CommandPreviousPage()
{
    if (PageCount <= 1 || CurrentPage <= 1) return false;
    SaveFocusItem();
    RequestResultPage(CurrentPage - 1);
    return true;
}

// Back to where the results came from; a result page opened from the library menu goes back
// to the menu's own focus.
bool CMainFrame::CommandResultsBack()
{
    SaveFocusItem();
    // Any origin other than the search form or the library menu is treated as a link list.
    Screen = ResultsFrom;
    if (Screen == SearchFormScreen)
        Focus = ItemFormField;
    else if (Screen == LibraryMenuScreen)
        Focus = MenuFocus;
    else
        Focus = ItemLinks;
    ShowFocusItem();
    return true;
}

bool CMainFrame::CommandOnlineRequest()
{
    SaveFocusItem();
    if (RequestItemIndex >= 0 && RequestItemIndex < static_cast<int>(RequestItems.size()))
        RequestOnlineForm(RequestItems[RequestItemIndex].actionUrl, RequestItems[RequestItemIndex].postBody);
    return true;
}

bool CMainFrame::CommandDetailsBack()
{
    SaveFocusItem();
    Screen = ResultsScreen;
    // Both are set because the next key on the results screen loads Focus from ResultsFocus; with
    // Focus alone, that key would act on the item remembered earlier.
    ResultsFocus = Focus = ItemDetails;
    ShowFocusItem();
    return true;
}
