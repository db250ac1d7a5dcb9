/*
 * Shows and speaks the button's label again on the Repeat key or on any cursor key; other braille
 * keys return 0 as not taken.
 */
#include "tivctrl.h"

void CTivButtonCtrl::SetHotKey(UINT key, UINT modifier, BOOL flag)
{
    m_hotKey = key;
    m_hotModifier = modifier;
    m_hotFlag = flag;
}

void CTivButtonCtrl::DisplayItem(int)
{
    ShowBraille(m_label, 0);
    Speak(m_label);
}

int CTivButtonCtrl::OnBrailleKeyProc(UINT key, LPARAM)
{
    if (key != tiv::brlkey::Repeat) return 0;
    DisplayItem(1);
    return 1;
}

int CTivButtonCtrl::OnCursorKeyProc(WPARAM, LPARAM)
{
    DisplayItem(1);
    return 1;
}
