// The remembered selection of one list screen.
#pragma once

#include "afxstr.h"

class CTivListboxCtrl;

class CListSelection {
public:
    // Selected row and its text; -1 when nothing was selected.
    int nIndex = 0;
    CString strText;

    void SaveFrom(const CTivListboxCtrl& list);
};
