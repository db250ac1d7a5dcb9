/*
 * Keeps a list of strings with one selected index and presents the selected item in braille and
 * speech. OnBrailleKeyProc turns a key into a target index or a letter search, and a found target
 * goes through Select, which checks it, stores it and announces the item. m_sel is either -1 or a
 * valid index, and the methods that change the list keep it that way.
 */
#include "tivctrl.h"

void CTivListboxCtrl::ResetContent()
{
    m_items.clear();
    m_sel = -1;
}

int CTivListboxCtrl::AddString(const CString& text)
{
    m_items.push_back(text);
    return GetCount() - 1;
}

int CTivListboxCtrl::InsertString(int index, const CString& text)
{
    if (index == -1) return AddString(text);
    if (index < 0 || index > GetCount()) return LB_ERR;
    m_items.insert(m_items.begin() + index, text);
    // An item put in at or before the selected one pushes it down: with 2 selected, inserting at 1
    // makes m_sel 3.
    if (m_sel >= index) ++m_sel;
    return index;
}

// Deleting the selected last item moves the selection up: with index 2 of three deleted, the count
// is 2 and m_sel becomes 1. Deleting the only item leaves -1.
int CTivListboxCtrl::DeleteString(int index)
{
    if (index < 0 || index >= GetCount()) return LB_ERR;
    m_items.erase(m_items.begin() + index);
    // The selection stays on the same item, or on the one that took the deleted one's place.
    if (m_sel > index || m_sel >= GetCount()) --m_sel;
    return GetCount();
}

int CTivListboxCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= GetCount()) {
        m_sel = -1;
        return LB_ERR;
    }
    m_sel = index;
    return index;
}

int CTivListboxCtrl::GetText(int index, CString& text) const
{
    if (index < 0 || index >= GetCount()) return LB_ERR;
    text = m_items[index];
    return text.GetLength();
}

CString CTivListboxCtrl::GetText(int index) const
{
    CString text;
    GetText(index, text);
    return text;
}

void CTivListboxCtrl::DisplayItem(int withLabel)
{
    // Without a selection m_sel is -1 and GetText returns an empty string, so braille shows
    // m_label alone.
    CString item = GetText(m_sel);
    CString prefix = item.IsEmpty() ? m_label : LabelPrefix();
    ShowBraille(prefix + item, prefix.GetLength());
    Speak(withLabel ? prefix + item : item);
}

int CTivListboxCtrl::Select(int index)
{
    if (index < 0 || index >= GetCount()) {
        Beep();
        return 1;
    }
    m_sel = index;
    DisplayItem(0);
    return 1;
}

// The search starts after the selection and wraps, ending on the selected item itself: with three
// items and 1 selected it tries 2, 0, 1. An empty list skips the loop, so the modulo never divides
// by zero. Only the item's first character is lowered, so letter must come in lower case.
int CTivListboxCtrl::JumpToLetter(char16_t letter)
{
    int count = GetCount();
    for (int step = 1; step <= count; ++step) {
        int i = ((m_sel < 0 ? -1 : m_sel) + step) % count;
        const CString& item = m_items[i];
        char16_t first = item.IsEmpty() ? 0 : item[0];
        if (first >= u'A' && first <= u'Z') first = static_cast<char16_t>(first + 0x20);
        if (first == letter) return Select(i);
    }
    Beep();
    return 1;
}

int CTivListboxCtrl::OnBrailleKeyProc(UINT key, LPARAM)
{
    using namespace tiv::brlkey;
    int count = GetCount();
    switch (key) {
    case Previous:
    case ScrollUp:
        // Without a selection both directions start at the first item.
        return Select(m_sel < 0 ? 0 : (m_sel == 0 ? -1 : m_sel - 1));
    case Next:
    case ScrollDown:
        // At the last item -1 goes to Select, which beeps and keeps the selection.
        return Select(m_sel < 0 ? 0 : (m_sel + 1 < count ? m_sel + 1 : -1));
    case First:
        return Select(0);
    case Last:
        return Select(count - 1);
    case Repeat:
        DisplayItem(1);
        return 1;
    default:
        break;
    }
    char16_t letter = tiv::BrailleKeyToAscii(key);
    // 0 leaves the key to the caller; a handled key gives 1 even if it only beeped.
    if (!letter) return 0;
    return JumpToLetter(letter);
}

int CTivListboxCtrl::OnCursorKeyProc(WPARAM, LPARAM)
{
    DisplayItem(0);
    return 1;
}
