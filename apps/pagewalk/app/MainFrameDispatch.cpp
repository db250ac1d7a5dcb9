// Input layers, screens and focused items: where a key goes, and what a redisplay shows.
#include "MainFrame.h"

#include <algorithm>

#include "PageForm.h"
#include "PagewalkKeys.h"
#include "ShellRequests.h"
#include "codepage.h"

namespace {

using namespace pagewalk_keys;

// The control that takes an item's keys.
enum class ItemControl { Edit, Button, List, Element };

// One row per focusable item. The show and save lambdas capture nothing, so they convert to plain
// function pointers and take the frame as an argument. The button is a pointer to member, so the
// constant table names which button to use and the object itself is looked up in the frame when a
// key arrives.
struct ItemEntry {
    ItemControl control;
    std::unique_ptr<CTivButtonCtrl> CMainFrame::*button; // for ItemControl::Button
    void (*show)(CMainFrame& frame);
    void (*save)(CMainFrame& frame);
};

void ShowButton(std::unique_ptr<CTivButtonCtrl>& button)
{
    button->DisplayItem(1);
}

// An empty list has no row to remember, so the stored selection stays as it was.
void SaveListSelection(CMainFrame& f, int& selection)
{
    if (f.ListBox->GetCount() > 0) selection = f.ListBox->GetCurSel();
}

void SaveNothing(CMainFrame&)
{
}

// ItemOf indexes this table by item number, so the rows must stand in the order of the Item
// constants. The size is fixed by ItemCount: a constant added without a row would leave a zeroed
// entry, whose null show and save are called unchecked by ShowScreen and SaveFocusedValue.
const ItemEntry kItems[ItemCount] = {
    { ItemControl::Edit, nullptr,
        [](CMainFrame& f) { f.ShowTextField(f.LoadMsgText(MsgUrl), f.UrlText, TRUE, FALSE); },
        [](CMainFrame& f) { f.UrlText = f.OutputEdit->GetText(); } },
    { ItemControl::Button, &CMainFrame::OkButton, [](CMainFrame& f) { ShowButton(f.OkButton); },
        SaveNothing },
    { ItemControl::Button, &CMainFrame::CancelButton, [](CMainFrame& f) { ShowButton(f.CancelButton); },
        SaveNothing },
    { ItemControl::List, nullptr, [](CMainFrame& f) { f.FillList(ItemFavoritesList); },
        [](CMainFrame& f) { SaveListSelection(f, f.Favorites.Sel[f.Favorites.Depth]); } },
    { ItemControl::List, nullptr, [](CMainFrame& f) { f.FillList(ItemFeedList); },
        [](CMainFrame& f) { SaveListSelection(f, f.FeedSel); } },
    { ItemControl::List, nullptr, [](CMainFrame& f) { f.FillList(ItemHistoryList); },
        [](CMainFrame& f) { SaveListSelection(f, f.HistorySel); } },
    { ItemControl::Button, &CMainFrame::DeleteButton, [](CMainFrame& f) { ShowButton(f.DeleteButton); },
        SaveNothing },
    { ItemControl::Edit, nullptr,
        [](CMainFrame& f) { f.ShowTextField(f.LoadMsgText(MsgFindWord), f.Find.Text, FALSE, FALSE); },
        [](CMainFrame& f) { f.Find.Text = f.OutputEdit->GetText(); } },
    { ItemControl::List, nullptr, [](CMainFrame& f) { f.FillList(ItemFindOption1); },
        [](CMainFrame& f) { f.Find.Option1 = f.ListBox->GetCurSel(); } },
    { ItemControl::List, nullptr, [](CMainFrame& f) { f.FillList(ItemFindOption2); },
        [](CMainFrame& f) { f.Find.Option2 = f.ListBox->GetCurSel(); } },
    { ItemControl::Button, &CMainFrame::SearchButton, [](CMainFrame& f) { ShowButton(f.SearchButton); },
        SaveNothing },
    { ItemControl::Element, nullptr, [](CMainFrame& f) { f.ShowElement(f.CurrentElement, FALSE); },
        [](CMainFrame& f) {
            // A text, password or text-area field keeps what was typed as its value.
            PageElement* e = HtmlGetElement(f.CurrentElement);
            if (!e) return;
            // These are the types ControlOfElement sends to the edit. For other types OutputEdit
            // does not hold the element's value, so nothing may be copied from it; keep the two
            // lists in step.
            const std::int32_t type = pagewalk::MaskedType(*e);
            if (type == PE_INPUT_TEXT || type == PE_INPUT_PASSWORD || type == PE_TEXTAREA)
                pagewalk::SetElementValue(*e, CStringToMb(f.OutputEdit->GetText(), CP_ACP));
        } },
    { ItemControl::Edit, nullptr,
        [](CMainFrame& f) {
            // The text is built once, and the line BuildPageText returns for the current element
            // becomes the starting line. Later redisplays reuse the text and the cursor kept by
            // the save function below, until PageText is emptied.
            if (f.PageText.IsEmpty()) {
                f.TextCursor.Y = f.BuildPageText(f.CurrentElement);
                f.TextCursor.X = 0;
            }
            f.ShowPageText(f.PageText, f.TextCursor.X, f.TextCursor.Y);
        },
        [](CMainFrame& f) {
            f.TextCursor.X = f.OutputEdit->GetCursorPos();
            f.TextCursor.Y = f.OutputEdit->GetCursorLine();
        } },
};

// Each screen's key handler and the member that remembers its focused item (or its one item).
struct ScreenEntry {
    // A null focus marks a screen with a single item, and only then does FocusItem read onlyItem.
    // The 0 in the other rows is a filler, not item 0.
    int (CMainFrame::*onKey)(UINT key, LPARAM data);
    int ScreenFocus::*focus;
    int onlyItem;
};

// Indexed by ScreenId, so the order must match the Screen constants. Both find screens share
// ScreenFocus::Find, so the focused item carries over from one to the other.
const ScreenEntry kScreens[ScreenCount] = {
    { &CMainFrame::OnUrlScreenKey, &ScreenFocus::Url, 0 },
    { &CMainFrame::OnPageScreenKey, nullptr, ItemElement },
    { &CMainFrame::OnFavoritesScreenKey, &ScreenFocus::Favorites, 0 },
    { &CMainFrame::OnFeedsScreenKey, &ScreenFocus::Feeds, 0 },
    { &CMainFrame::OnHistoryScreenKey, &ScreenFocus::History, 0 },
    { &CMainFrame::OnFindPageScreenKey, &ScreenFocus::Find, 0 },
    { &CMainFrame::OnFindTextScreenKey, &ScreenFocus::Find, 0 },
    { &CMainFrame::OnTextScreenKey, nullptr, ItemTextEdit },
};

using LayerKeyHandler = void (*)(CMainFrame& frame, UINT key, LPARAM data);
// Indexed directly by InputLayer, so the order must match the Layer constants, starting from
// LayerMenu. The array takes its size from its rows: a new layer needs a row here and a fitting
// upper bound in OnKeyMessage.
const LayerKeyHandler kLayers[] = {
    [](CMainFrame& f, UINT key, LPARAM data) { f.OnMenuKey(key, data); },
    [](CMainFrame& f, UINT key, LPARAM data) { f.OnScreenKey(key, data); },
    [](CMainFrame& f, UINT key, LPARAM data) { f.OnPromptKey(key, data); },
    [](CMainFrame& f, UINT key, LPARAM data) { f.OnHelpMenuKey(key, data); },
    [](CMainFrame& f, UINT key, LPARAM data) { f.OnHelpTextKey(key, data); },
};

// The -1 that FocusItem returns for an unknown screen ends here as null, which callers take as
// nothing focused.
const ItemEntry* ItemOf(int item)
{
    return item >= 0 && item < ItemCount ? &kItems[item] : nullptr;
}

// The control of an element's type: text entries on the edit, buttons on the element
// button, other types none.
ItemControl ControlOfElement(const PageElement& e)
{
    switch (pagewalk::MaskedType(e)) {
    case PE_INPUT_TEXT:
    case PE_INPUT_PASSWORD:
    case PE_TEXTAREA:
        return ItemControl::Edit;
    case PE_INPUT_SUBMIT:
    case PE_INPUT_RESET:
    case PE_INPUT_FILE:
    case PE_INPUT_IMAGE:
        return ItemControl::Button;
    // Links, plain text and the like have no control of their own: a key on them beeps and a
    // cursor key does nothing.
    default:
        return ItemControl::Element;
    }
}

// The control that takes the focused item's keys, and its button when it is one; false when
// the item takes none (an element that is not there).
bool FocusedControl(CMainFrame& f, ItemControl& control, CTivButtonCtrl*& button)
{
    const ItemEntry* item = ItemOf(f.FocusItem());
    if (!item) return false;
    control = item->control;
    // Rows without a button member get the element button, even edits and lists; callers may use
    // it only when control is Button. A submit field on the page reaches it this way: its row says
    // Element, and ControlOfElement then turns that into Button.
    button = item->button ? (f.*item->button).get() : f.ElementButton.get();
    if (control != ItemControl::Element) return true;
    const PageElement* e = HtmlGetElement(f.CurrentElement);
    if (!e) return false;
    control = ControlOfElement(*e);
    return true;
}

} // namespace

LRESULT CMainFrame::OnKeyMessage(WPARAM key, LPARAM data)
{
    if (InputLayer >= LayerMenu && InputLayer <= LayerHelpText)
        kLayers[InputLayer](*this, static_cast<UINT>(key), data);
    return 0;
}

// A key is offered in a fixed order: the not-ready check, pass-through, the screen's own handler,
// then the focused control. Moving the handler before pass-through would let it take keys meant
// for the edit.
void CMainFrame::OnScreenKey(UINT key, LPARAM data)
{
    ReadAll.Stop();
    // Fetch clears Ready while its session exists, so during a load the only keys acted on are the
    // two that close the program.
    if (!Ready) {
        if (key == Exit || key == CloseKey) PostMessage(WM_CLOSE);
        return;
    }
    if (EditPassThrough) {
        // Exit reaches the edit as No, but the search below compares the key as pressed. A key in
        // PassThroughEnds is therefore still delivered to the edit before the mode ends.
        OutputEdit->OnBrailleKey(key == Exit ? No : key, data);
        if (std::find(std::begin(PassThroughEnds), std::end(PassThroughEnds), key)
            != std::end(PassThroughEnds))
            EditPassThrough = 0;
        return;
    }
    if (ScreenId < 0 || ScreenId >= ScreenCount) return;
    const ScreenEntry& screen = kScreens[ScreenId];
    // A nonzero result means the screen has used the key, so the control must not see it as well.
    if ((this->*screen.onKey)(key, data)) return;

    // Both stay unset until FocusedControl succeeds, so they may be read only after it returns
    // true.
    ItemControl control;
    CTivButtonCtrl* button;
    if (!FocusedControl(*this, control, button)) return;
    switch (control) {
    case ItemControl::Edit:
        // The flag takes effect from the next key on; this one still goes to the edit in the
        // ordinary way.
        if (key == PassThrough) EditPassThrough = 1;
        OutputEdit->OnBrailleKey(key, data);
        break;
    case ItemControl::Button:
        button->OnBrailleKeyProc(key, data);
        break;
    case ItemControl::List:
        ListBox->OnBrailleKeyProc(key, data);
        break;
    case ItemControl::Element:
        Beep();
        break;
    }
}

LRESULT CMainFrame::OnCursorKeyMessage(WPARAM cell, LPARAM data)
{
    switch (InputLayer) {
    // Both menu layers show their choices in the same MenuCtrl, so they share one route.
    case LayerMenu:
    case LayerHelpMenu:
        MenuCtrl->OnBrailleCursor(cell, data);
        return 0;
    case LayerPrompt:
        Prompt->OnBrailleCursor(cell, data);
        return 0;
    case LayerScreen:
        break;
    default:
        return 0;
    }
    ItemControl control;
    CTivButtonCtrl* button;
    if (!FocusedControl(*this, control, button)) return 0;
    switch (control) {
    case ItemControl::Edit:
        OutputEdit->OnBrailleCursor(cell, data);
        break;
    case ItemControl::Button:
        button->OnCursorKeyProc(cell, data);
        break;
    case ItemControl::List:
        ListBox->OnCursorKeyProc(cell, data);
        break;
    case ItemControl::Element:
        break;
    }
    return 0;
}

int CMainFrame::FocusItem() const
{
    if (ScreenId < 0 || ScreenId >= ScreenCount) return -1;
    const ScreenEntry& screen = kScreens[ScreenId];
    return screen.focus ? Focus.*screen.focus : screen.onlyItem;
}

void CMainFrame::ShowScreen()
{
    // With a prompt or menu on top the screen must not draw over it. OnWinInetEndThread counts on
    // this: it calls ShowScreen even after a finished download or a found feed has opened a
    // question.
    if (InputLayer != LayerScreen) return;
    if (const ItemEntry* item = ItemOf(FocusItem())) item->show(*this);
}

void CMainFrame::SaveFocusedValue()
{
    // Items share one OutputEdit and one ListBox, so this has to run before the focus moves or
    // another item is shown. Afterwards the control holds a different item's content, which would
    // be stored under the wrong name.
    if (InputLayer != LayerScreen) return;
    if (const ItemEntry* item = ItemOf(FocusItem())) item->save(*this);
}

void CMainFrame::Beep()
{
    SendNullMessageBeep(kNullMessageBeep);
}
