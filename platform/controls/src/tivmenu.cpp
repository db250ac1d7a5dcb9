/*
 * Holds a menu tree in one vector and lets braille keys walk it, announcing the current item in
 * braille and speech. Items refer to their parent and children by index, m_level names the item
 * whose children are on show, and m_pos is the place among them. DoModal does not wait: it opens
 * the top level and returns, and later calls to OnBrailleKey move, enter submenus or close the
 * menu. A key result of 0 means the menu is closed, 1 that it is still open.
 */
#include <algorithm>
#include <cstdint>

#include "tivctrl.h"
#include "tivlifetime.h"

namespace {

// Handles are item indexes; index 0 is the root, so a null parent means the top level.
HTIVMENU HandleOf(int index)
{
    return reinterpret_cast<HTIVMENU>(static_cast<std::intptr_t>(index));
}
std::intptr_t IndexOf(HTIVMENU handle)
{
    return reinterpret_cast<std::intptr_t>(handle);
}

} // namespace

BOOL CTivMenuCtrl::OpenRes(const CString& module)
{
    m_module = module;
    return module.IsEmpty() ? FALSE : TRUE;
}

// Drops the whole tree and leaves just the root, so handles given out earlier no longer name their
// items.
void CTivMenuCtrl::InitPrompt()
{
    m_items.assign(1, Item {});
    m_items[0].popup = true;
    m_open = false;
    m_level = 0;
    m_pos = 0;
    m_selectId = NoId;
}

HTIVMENU CTivMenuCtrl::AddMenu(
    HTIVMENU parent, UINT id, UINT hotKey, int popup, const CString& keyName, int* value, int)
{
    if (m_items.empty()) InitPrompt();
    std::intptr_t p = IndexOf(parent);
    // The parent must be the root or a popup already added. A refused call returns null, which no
    // added item can have as its handle because new items start at index 1.
    if (p < 0 || p >= static_cast<std::intptr_t>(m_items.size()) || !(p == 0 || m_items[p].popup))
        return nullptr;
    Item item;
    item.id = id;
    item.hotKey = hotKey;
    item.popup = popup != 0;
    item.keyName = keyName;
    item.value = value;
    item.parent = static_cast<int>(p);
    m_items.push_back(item);
    int index = static_cast<int>(m_items.size()) - 1;
    // The parent is looked up again by index because push_back may have moved the items.
    m_items[p].children.push_back(index);
    return HandleOf(index);
}

const std::vector<int>& CTivMenuCtrl::Level() const
{
    static const auto& none = tiv::Immortal<std::vector<int>>(); // menus may outlive a static
    return m_items.empty() ? none : m_items[m_level].children;
}

// Gives an index into m_items, not a position in the level, and -1 when the level is empty or
// m_pos is outside it.
int CTivMenuCtrl::Current() const
{
    const std::vector<int>& level = Level();
    return m_pos >= 0 && m_pos < static_cast<int>(level.size()) ? level[m_pos] : -1;
}

CString CTivMenuCtrl::Caption(int index) const
{
    const Item& item = m_items[index];
    CString text = tiv::LoadResourceText(m_module, item.id);
    if (!item.keyName.IsEmpty()) text = text.IsEmpty() ? item.keyName : text + u' ' + item.keyName;
    // An item without any text still says something: its id.
    if (text.IsEmpty()) text.Format(u"%u", item.id);
    return text;
}

CString CTivMenuCtrl::GetCaption(HTIVMENU handle) const
{
    std::intptr_t i = IndexOf(handle);
    // Index 0 is the root, which has no caption of its own.
    if (i <= 0 || i >= static_cast<std::intptr_t>(m_items.size())) return CString();
    return Caption(static_cast<int>(i));
}

void CTivMenuCtrl::AnnounceCurrent() const
{
    int current = Current();
    if (current < 0) return;
    CString caption = Caption(current);
    ShowBraille(caption, 0);
    Speak(caption);
}

void CTivMenuCtrl::SetFocus()
{
    CWnd::SetFocus();
    if (m_open) AnnounceCurrent();
}

int CTivMenuCtrl::DoModal()
{
    if (m_items.empty()) InitPrompt();
    // The id is cleared at each opening, so a menu left by Back or Exit keeps NoId.
    m_selectId = NoId;
    m_level = 0;
    m_pos = 0;
    m_open = !Level().empty();
    AnnounceCurrent();
    return m_open ? 1 : 0;
}

UINT CTivMenuCtrl::GetCurrentID() const
{
    int current = m_open ? Current() : -1;
    return current < 0 ? NoId : m_items[current].id;
}

int CTivMenuCtrl::MoveTo(int position)
{
    if (position < 0 || position >= static_cast<int>(Level().size())) {
        Beep();
        return 1;
    }
    m_pos = position;
    AnnounceCurrent();
    return 1;
}

int CTivMenuCtrl::Choose(int index)
{
    if (index < 0) {
        Beep();
        return 1;
    }
    const Item& item = m_items[index];
    // A plain item stores its id before the menu closes; GetCurrentID gives NoId from then on, so
    // the choice has to be read from m_selectId.
    if (!item.popup) {
        m_selectId = item.id;
        m_open = false;
        return 0;
    }
    // An empty submenu is refused, so an open level has at least one item.
    if (item.children.empty()) {
        Beep();
        return 1;
    }
    m_level = index;
    m_pos = 0;
    AnnounceCurrent();
    return 1;
}

int CTivMenuCtrl::OnBrailleKey(UINT key, LPARAM)
{
    using namespace tiv::brlkey;
    if (!m_open) return 0;
    const std::vector<int>& level = Level();
    switch (key) {
    case Previous:
    case ScrollUp:
        return MoveTo(m_pos - 1);
    case Next:
    case ScrollDown:
        return MoveTo(m_pos + 1);
    case First:
        return MoveTo(0);
    case Last:
        return MoveTo(static_cast<int>(level.size()) - 1);
    case Repeat:
        AnnounceCurrent();
        return 1;
    case Enter:
        return Choose(Current());
    case Back:
        if (m_level != 0) {
            // Back up to the heading of this submenu.
            int heading = m_level;
            m_level = m_items[heading].parent;
            const std::vector<int>& up = Level();
            // The heading's place in its parent level is searched for because only the parent
            // index is stored. If heading 5 is the second child of the root, m_level becomes 0 and
            // m_pos 1.
            m_pos = static_cast<int>(std::find(up.begin(), up.end(), heading) - up.begin());
            AnnounceCurrent();
            return 1;
        }
        m_open = false;
        return 0;
    case Exit:
        m_open = false;
        return 0;
    default:
        break;
    }
    for (std::size_t i = 0; i < level.size(); ++i) {
        // Hot keys are tried after the command keys, in the current level only, and the first
        // match wins. The test for 0 keeps a zero key from matching items without a hot key.
        if (key != 0 && m_items[level[i]].hotKey == key) {
            m_pos = static_cast<int>(i);
            return Choose(level[i]);
        }
    }
    Beep();
    return 1;
}

int CTivMenuCtrl::OnBrailleCursor(WPARAM, LPARAM)
{
    if (!m_open) return 0;
    AnnounceCurrent();
    return 1;
}
