/*
 * Copies a list's current index and its text, which stays empty if the index is out of range.
 */
#include "ListSelection.h"

#include "tivctrl.h"

void CListSelection::SaveFrom(const CTivListboxCtrl& list)
{
    nIndex = list.GetCurSel();
    strText.Empty();
    if (nIndex >= 0 && nIndex < list.GetCount()) strText = list.GetText(nIndex);
}
