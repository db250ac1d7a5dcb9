// Bindery's keys: the menu layer, the screen's six items and the conversion.
#include "BinderyKeys.h"
#include "ConvertFolder.h"
#include "FileMenu.h"
#include "MainFrame.h"
#include "ShellRequests.h"

using namespace bindery_keys;

namespace {

// The focus ring, forward (112); 28 walks it backwards.
constexpr int kFocusRing[]
    = { CMainFrame::ItemInputFolder, CMainFrame::ItemInputDialog, CMainFrame::ItemOutputFolder,
          CMainFrame::ItemOutputDialog, CMainFrame::ItemConvert, CMainFrame::ItemClose };
// Taken from the array, so an item added to the ring is counted by itself.
constexpr int kRingSize = static_cast<int>(std::size(kFocusRing));

// Keys that end typing straight into the edit, after the edit has had them.
bool EndsEditTyping(UINT key)
{
    return key == Back || key == No || key == Yes || key == Enter || key == Exit;
}

} // namespace

// The layers exclude each other: while the menu is open, no key reaches the screen's items.
LRESULT CMainFrame::OnKeyMessage(WPARAM key, LPARAM)
{
    if (InputLayer == LayerMenu)
        OnMenuKey(static_cast<UINT>(key));
    else
        OnScreenKey(static_cast<UINT>(key));
    return 0;
}

LRESULT CMainFrame::OnCursorKeyMessage(WPARAM cell, LPARAM lParam)
{
    if (InputLayer == LayerMenu)
        Menu().OnBrailleCursor(cell, lParam);
    else if (Focus >= 0 && Focus < kButtonCount)
        m_controls.Button(Focus).OnCursorKeyProc(cell, lParam);
    else
        Edit().OnBrailleCursor(cell, lParam);
    return 0;
}

// Open means that the menu is still in use. Any other choice returns the keys to the screen first,
// then closes the window or shows the focused item again.
void CMainFrame::OnMenuKey(UINT key)
{
    const file_menu::Choice choice = file_menu::OnKey(Menu(), key);
    if (choice == file_menu::Choice::Open) return;
    InputLayer = LayerScreen;
    if (choice == file_menu::Choice::End)
        PostMessage(WM_CLOSE);
    else
        ShowFocusItem();
}

// The edit's text must be saved by now, because leaving the menu fills the edit again from the
// stored path.
void CMainFrame::OpenMenu()
{
    InputLayer = LayerMenu;
    file_menu::Open(Menu(), false);
}

// Keys are offered in a fixed order: to the edit while typing, then to the window's own chords,
// then to the focused button or the edit.
void CMainFrame::OnScreenKey(UINT key)
{
    if (EditTyping) {
        // While typing, the close chord reaches the edit as No. It also ends the typing, so it
        // takes a second press to close the window.
        Edit().OnBrailleKey(key == Close ? No : key);
        if (EndsEditTyping(key)) EditTyping = 0;
        return;
    }
    if (HandleScreenKey(key)) return;
    if (Focus >= 0 && Focus < kButtonCount) {
        m_controls.Button(Focus).OnBrailleKeyProc(key);
        return;
    }
    // The edit still gets this key itself; the keys after it go straight there.
    if (key == DirectEntry) EditTyping = 1;
    Edit().OnBrailleKey(key);
}

// Adding the ring size keeps the index from going negative: back from the input folder is (0 - 1 +
// 6) % 6 = 5, the close button. A Focus outside the ring stops the search at 6, and 6 % 6 counts
// it as the first item.
void CMainFrame::MoveFocus(int direction)
{
    int at = 0;
    while (at < kRingSize && kFocusRing[at] != Focus)
        ++at;
    Focus = kFocusRing[((at % kRingSize) + direction + kRingSize) % kRingSize];
}

// Returns true when the key is used up, false when the focused item should have it.
bool CMainFrame::HandleScreenKey(UINT key)
{
    const bool confirmOnButton
        = key == Confirm && (Focus == ItemConvert || Focus == ItemInputDialog || Focus == ItemOutputDialog);
    // Has to come before MoveFocus, as SaveEditText goes by the item that still has the focus.
    if (key == NextItem || key == PrevItem || key == MainMenu || confirmOnButton) SaveEditText();
    switch (key) {
    case NextItem:
    case PrevItem:
        MoveFocus(key == NextItem ? 1 : -1);
        ShowFocusItem();
        return true;
    case MainMenu:
        OpenMenu();
        return true;
    case Close:
        PostMessage(WM_CLOSE);
        return true;
    case Confirm:
        // Leaves the first switch only; what Confirm does depends on the focus, below.
        break;
    default:
        return false;
    }
    switch (Focus) {
    case ItemConvert:
        Convert();
        break;
    case ItemClose:
        PostMessage(WM_CLOSE);
        break;
    case ItemInputDialog:
        ChooseInto(InputFolder);
        break;
    case ItemOutputDialog:
        ChooseInto(OutputFolder);
        break;
    default:
        // Reached with the focus on a folder field: Confirm only beeps there and is not passed to
        // the edit.
        SendNullMessageBeep(32);
        break;
    }
    return true;
}

// The folder is both the dialog's starting point and the target. An empty result leaves it as it
// was, and the item is shown again either way.
void CMainFrame::ChooseInto(CString& folder)
{
    const CString chosen = ChooseFolder(folder);
    if (!chosen.IsEmpty()) folder = chosen;
    ShowFocusItem();
}

// The key handler stays here until ConvertFolder returns its result. Announcements use the same
// edit as the folder fields, so the focused item is shown again at the end.
void CMainFrame::Convert()
{
    Announce(u"変換開始", -1, -1, FALSE);
    const int result = daisy::ConvertFolder(
        InputFolder, OutputFolder, ProgramFolder, [this](int percent) { ReportPercent(percent); },
        ProgressLock);
    Announce(ConversionResultText(result), -1, -1, TRUE);
    ShowFocusItem();
}
