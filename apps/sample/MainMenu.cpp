// The main menu: its tree, built anew for the view each time it opens, and its commands.
#include "MainMenu.h"

#include "BookSession.h"
#include "MainFrame.h"
#include "TacLex.h"
#include "pgmtdll.h"
#include "tivkeycodes.h"

namespace {

using namespace tiv::brlkey;

// Both keys end the menu without a command, see OnMenuKey. The sum for 218 is 16 for space plus 8,
// 2, 64 and 128 for dots 1, 3, 5 and 6.
constexpr UINT kMenuLeave = Space | Dot1 | Dot3 | Dot5 | Dot6; // 218
constexpr UINT kMenuBack = Space | Dot1 | Dot5; // 88
constexpr UINT kHistoryRoot = 61261;
constexpr UINT kDictionaryRoot = 61205;
constexpr UINT kNoDictionaryItem = 61235;

} // namespace

namespace sample {

// Hot keys are braille key codes; the letter of their dots is in the comment.
namespace {

// A parent must stand above its children, because BuildMainMenu finds a parent only among the rows
// it has already added. Dots 1 to 6 count 8, 4, 2, 32, 64 and 128, so f, dots 1, 2 and 4, is 44.
// Rows of one level may share a key: 61253 and 61279 both have 106.
const MenuRow kMainMenuRows[] = {
    { 61204, 0, 44, true, MenuWhen::Always }, // f
    { 61256, 61204, 106, false, MenuWhen::BookViewOrNoJump }, // n
    { 61243, 61204, 74, false, MenuWhen::BookViewOrNoJump }, // o
    { 61260, 61204, 8, false, MenuWhen::BookView }, // a
    { 61244, 61204, 38, true, MenuWhen::BookView }, // s
    { 61262, 61244, 106, false, MenuWhen::BookView }, // n
    { 61263, 61244, 12, false, MenuWhen::BookView }, // b
    { 61264, 61244, 228, false, MenuWhen::BookView }, // w
    { 61265, 61244, 14, false, MenuWhen::BookView }, // l
    { 61245, 61204, 78, false, MenuWhen::BookView }, // r
    { 61241, 61204, 40, false, MenuWhen::Always }, // c
    { 61242, 61204, 8, false, MenuWhen::JumpOrBooks }, // a
    { 61255, 61204, 46, false, MenuWhen::BookView }, // p
    { 61236, 61204, 104, false, MenuWhen::Always }, // d
    { kHistoryRoot, 61204, 78, true, MenuWhen::History }, // r
    { 61208, 61204, 72, false, MenuWhen::Always }, // e
    { 61247, 0, 72, true, MenuWhen::BookView }, // e
    { 61266, 61247, 44, false, MenuWhen::BookView }, // f
    { 61273, 61247, 106, false, MenuWhen::SearchText }, // n
    { 61274, 61247, 12, false, MenuWhen::SearchText }, // b
    { 61248, 61247, 36, false, MenuWhen::BookView }, // i
    { 61249, 61247, 104, false, MenuWhen::BookView }, // d
    { 61250, 61247, 36, false, MenuWhen::BookView }, // i
    { 61251, 61247, 104, false, MenuWhen::BookView }, // d
    { 61289, 61247, 40, false, MenuWhen::BookView }, // c
    { 61288, 61247, 142, false, MenuWhen::BookView }, // v
    { 61287, 61247, 78, false, MenuWhen::BookView }, // r
    { 61252, 0, 142, true, MenuWhen::BookView }, // v
    { 61270, 61252, 100, false, MenuWhen::BookView }, // j
    { 61253, 61252, 106, false, MenuWhen::BookView }, // n
    { 61254, 61252, 46, false, MenuWhen::BookView }, // p
    { 61268, 61252, 102, false, MenuWhen::BookView }, // t
    { 61269, 61252, 72, false, MenuWhen::BookView }, // e
    { 61272, 61252, 40, false, MenuWhen::BookView }, // c
    { 61279, 61252, 106, false, MenuWhen::StatusAbove0 }, // n
    { 61278, 61252, 14, false, MenuWhen::StatusNot1 }, // l
    { 61277, 61252, 78, false, MenuWhen::StatusNot2 }, // r
    { 61290, 61252, 78, false, MenuWhen::StatusNot3 }, // r
    { kDictionaryRoot, 0, 104, true, MenuWhen::Always }, // d
    { kNoDictionaryItem, kDictionaryRoot, 72, false, MenuWhen::NoDictionary }, // e
    { 61206, 0, 38, true, MenuWhen::Always }, // s
    { 61275, 61206, 78, false, MenuWhen::BookViewEditable }, // r
    { 61276, 61206, 228, false, MenuWhen::BookViewReadOnly }, // w
    { 61237, 61206, 44, false, MenuWhen::Always }, // f
    { 61271, 61206, 106, false, MenuWhen::Always }, // n
    { 61257, 61206, 38, false, MenuWhen::Always }, // s
    { 61207, 0, 76, true, MenuWhen::Always }, // h
    { 61240, 61207, 42, true, MenuWhen::Always }, // m
    { 61280, 61240, 104, false, MenuWhen::Always }, // d
    { 61281, 61240, 38, false, MenuWhen::Always }, // s
    { 61284, 61207, 106, false, MenuWhen::Always }, // n
    { 61239, 61207, 40, false, MenuWhen::DictionaryView }, // c
    { kAboutItem, 61207, 142, false, MenuWhen::Always }, // v
};

} // namespace

std::span<const MenuRow> MainMenuRows()
{
    return kMainMenuRows;
}

// Ids 20 to 29: 1 to 9, then a.
const UINT kHistoryHotKeys[kHistoryItems] = { 4, 6, 68, 196, 132, 70, 198, 134, 66, 8 };

// By dictionary number 1 to 34: the key of the dictionary's letter.
std::span<const DictionaryItem> DictionaryItems()
{
    // The array is static because the returned span points into it and callers loop over it after
    // the return. The key 205 of dictionary 32 is 204 for dots 1, 2, 5 and 6, plus 1 for the
    // backspace key held with them.
    static const DictionaryItem items[] = {
        { 1, 61209, 8 },
        { 2, 61213, 72 },
        { 3, 61218, 100 },
        { 4, 61291, 4 },
        { 5, 61219, 10 },
        { 6, 61221, 42 },
        { 7, 61222, 106 },
        { 8, 61231, 170 },
        { 9, 61226, 78 },
        { 10, 61210, 12 },
        { 11, 61286, 6 },
        { 12, 61285, 68 },
        { 13, 61292, 196 },
        { 14, 61298, 164 },
        { 15, 61211, 40 },
        { 16, 61215, 108 },
        { 17, 61212, 104 },
        { 18, 61214, 44 },
        { 19, 61229, 138 },
        { 20, 61217, 36 },
        { 21, 61227, 38 },
        { 22, 61228, 102 },
        { 23, 61293, 194 },
        { 24, 61282, 140 },
        { 25, 61220, 14 },
        { 26, 61225, 110 },
        { 27, 61294, 98 },
        { 28, 61223, 74 },
        { 29, 61296, 236 },
        { 30, 61297, 132 },
        { 31, 61224, 46 },
        { 32, 61295, 205 },
        { 33, 61232, 234 },
        { 34, 61233, 202 },
    };
    return items;
}

} // namespace sample

using sample::MenuWhen;

// The dictionary session must exist before the menu is built: its slot is read up front, even for
// rows that are added unconditionally.
bool CMainFrame::MenuShows(MenuWhen when) const
{
    const bool bookView = InBookView();
    const bool noJump = m_dicSession->Slot() == 0;
    // Without a book session the mode counts as 0. No status row appears through that, since those
    // cases ask for the book view as well.
    const int mode = m_bookSession ? m_bookSession->StatusMode() : 0;
    switch (when) {
    case MenuWhen::Always:
        return true;
    case MenuWhen::BookView:
        return bookView;
    case MenuWhen::BookViewOrNoJump:
        return bookView || noJump;
    case MenuWhen::JumpOrBooks:
        // Shown inside a nested dictionary, or with at least two books open. A single book at slot
        // 0 does not bring the row in.
        return !noJump || (m_bookSession && m_bookSession->Position(POS_BOOK_COUNT) > 1);
    case MenuWhen::DictionaryView:
        return m_viewKind == ViewDictionary || m_viewKind == ViewDictionaryFromBook;
    case MenuWhen::BookViewEditable:
        return bookView && m_bookSession->IsEditable();
    case MenuWhen::BookViewReadOnly:
        return bookView && !m_bookSession->IsEditable();
    case MenuWhen::StatusAbove0:
        return bookView && mode > 0;
    case MenuWhen::StatusNot1:
        return bookView && mode != 1;
    case MenuWhen::StatusNot2:
        return bookView && mode != 2;
    case MenuWhen::StatusNot3:
        return bookView && mode != 3;
    case MenuWhen::SearchText:
        return bookView && !m_searchText.IsEmpty();
    case MenuWhen::History:
        // Entry 0 alone decides for the whole submenu; AddHistoryItems then tests each entry for
        // itself.
        return (bookView || noJump) && m_bookSession && !m_bookSession->HistoryEntry(0).IsEmpty();
    case MenuWhen::NoDictionary:
        // One title is enough to drop the row. AddDictionaryItems uses the same test, so the
        // submenu holds either this row or at least one dictionary.
        for (const sample::DictionaryItem& d : sample::DictionaryItems())
            if (!DicSession::MenuTitle(d.number).IsEmpty()) return false;
        return true;
    }
    return false;
}

// Walks the table once, adding the rows whose condition holds now and keeping their handles for
// the children that follow. The conditions are not looked at again while the menu is open.
void CMainFrame::BuildMainMenu()
{
    m_inputLayer = LayerMenu;
    m_menu->InitPrompt();
    std::vector<std::pair<UINT, HTIVMENU>> added;
    auto parentOf = [&added](UINT id) -> HTIVMENU {
        for (const auto& [addedId, handle] : added)
            if (addedId == id) return handle;
        return nullptr;
    };
    for (const sample::MenuRow& row : sample::MainMenuRows()) {
        if (!MenuShows(row.when)) continue;
        HTIVMENU parent = row.parent == 0 ? nullptr : parentOf(row.parent);
        // A row goes with its parent. Without this check the null handle, which stands for the top
        // level, would put the child of a dropped popup there.
        if (row.parent != 0 && !parent) continue;
        int* value = row.id == sample::kAboutItem ? &m_aboutMenuValue : nullptr;
        HTIVMENU item = m_menu->AddMenu(parent, row.id, row.hotKey, row.popup ? 1 : 0, CString(), value, 0);
        added.emplace_back(row.id, item);
        // The listed items go in as soon as their popup exists, ahead of the popup's own rows
        // further down the table.
        if (row.id == kHistoryRoot) AddHistoryItems(item);
        if (row.id == kDictionaryRoot) AddDictionaryItems(item);
    }
    m_menu->SetFocus();
    m_menu->DoModal();
}

void CMainFrame::AddHistoryItems(HTIVMENU parent)
{
    // The number is tied to the entry, not to the place in the menu: entry 3 has id 23 and key 196
    // even when an earlier entry is empty. RunMenuCommand relies on this when it subtracts 20 to
    // get the entry back.
    for (int i = 0; i < sample::kHistoryItems; ++i) {
        CString path = m_bookSession->HistoryEntry(i);
        if (path.IsEmpty()) continue;
        m_menu->AddMenu(parent, sample::kFirstHistoryItem + static_cast<UINT>(i), sample::kHistoryHotKeys[i],
            0, path, nullptr, 0);
    }
}

void CMainFrame::AddDictionaryItems(HTIVMENU parent)
{
    // The ids do not follow the dictionary numbers, 61291 being number 4, so RunMenuCommand
    // searches the same table to get from id to number.
    for (const sample::DictionaryItem& d : sample::DictionaryItems())
        if (!DicSession::MenuTitle(d.number).IsEmpty())
            m_menu->AddMenu(parent, d.id, d.hotKey, 0, CString(), nullptr, 0);
}

void CMainFrame::OnMenuKey(UINT key, LPARAM data)
{
    // A nonzero result means there is nothing to do here yet. The layer stays on the menu and no
    // command runs.
    if (m_menu->OnBrailleKey(key, data) != 0) return;
    // The layer returns to the view before the command runs, because a command may open a layer of
    // its own, as the about item does. Set afterwards, it would hide that screen again.
    m_inputLayer = LayerView;
    // Leaving with 218 or 88 skips the command, yet the refresh below still runs to put the view
    // back in place of the menu.
    if (key != kMenuLeave && key != kMenuBack) RunMenuCommand(m_menu->GetSelectID());
    RefreshScreen();
}
