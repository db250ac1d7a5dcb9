// The cells of a book line marked with the cursor-routing keys, and the numbers entered in the
// book dialogs (print range and copies, the page to go to, the page format).
#pragma once

#include "afxstr.h"

class BookSelection {
public:
    BookSelection() = default;
    virtual ~BookSelection();

    // ---- selection ----
    // The line the selection applies to; its length.
    int SetLineText(const CString& text);
    // The old end becomes the start and the column the end; returns the old end.
    int MarkCell(int column);
    bool HasSelection() const { return m_selectionStart >= 0 && m_selectionEnd >= 0; }
    // The marked cells (in order, ends included) with blanks trimmed; empty without a selection.
    CString SelectedText();
    // SetLineText, then SelectedText.
    CString SelectInLine(const CString& text);
    void ClearSelection();
    int SelectionStart() const { return m_selectionStart; }
    int SelectionEnd() const { return m_selectionEnd; }

    // ---- dialog numbers (setters return the old value) ----
    int DialogNumber1() const { return m_dialogNumbers[0]; }
    int DialogNumber2() const { return m_dialogNumbers[1]; }
    int DialogNumber3() const { return m_dialogNumbers[2]; }
    int SetDialogNumber1(int value) { return Exchange(0, value); }
    int SetDialogNumber2(int value) { return Exchange(1, value); }
    int SetDialogNumber3(int value) { return Exchange(2, value); }
    void ClearDialogNumbers();

    // -1 for an empty text; otherwise the digits 0-9 of the text read as one decimal number,
    // every other character skipped (0 when there is none).
    static int ParseNumber(const CString& text);

private:
    int Exchange(int index, int value);

    int m_selectionStart = -1;
    int m_selectionEnd = -1;
    CString m_lineText;
    int m_dialogNumbers[3] = { 0, 0, 0 };
};
