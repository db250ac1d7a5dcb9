/*
 * Keeps a start and an end column over a copy of one line, and cuts the text between them. The
 * line must be set before SelectedText is asked for, which SelectInLine does in one step.
 */
#include "BookSelection.h"

#include <algorithm>
#include <utility>

BookSelection::~BookSelection() = default;

int BookSelection::SetLineText(const CString& text)
{
    m_lineText = text;
    return m_lineText.GetLength();
}

int BookSelection::MarkCell(int column)
{
    // Two marks make a selection: from -1 and -1, column 5 gives -1 and 5, then column 2 gives 5
    // and 2. SelectedText puts them in order.
    int old = m_selectionEnd;
    m_selectionStart = old;
    m_selectionEnd = column;
    return old;
}

CString BookSelection::SelectedText()
{
    if (!HasSelection()) return CString();
    if (m_selectionStart > m_selectionEnd) std::swap(m_selectionStart, m_selectionEnd);
    const int length = m_lineText.GetLength();
    if (m_selectionStart >= length) return CString();
    const int last = std::min(m_selectionEnd, length - 1);
    CString text = m_lineText.Mid(m_selectionStart, last - m_selectionStart + 1);
    text.Trim(u' ');
    return text;
}

CString BookSelection::SelectInLine(const CString& text)
{
    SetLineText(text);
    return SelectedText();
}

void BookSelection::ClearSelection()
{
    m_selectionStart = m_selectionEnd = -1;
    m_lineText.Empty();
}

void BookSelection::ClearDialogNumbers()
{
    m_dialogNumbers[0] = m_dialogNumbers[1] = m_dialogNumbers[2] = 0;
}

int BookSelection::Exchange(int index, int value)
{
    return std::exchange(m_dialogNumbers[index], value);
}

int BookSelection::ParseNumber(const CString& text)
{
    if (text.IsEmpty()) return -1;
    int value = 0;
    for (char16_t c : text.str()) {
        // Skipped characters do not end the number: "12-3" reads as 123.
        if (c < u'0' || c > u'9') continue;
        // A run of digits too long for an int stays at the largest value.
        if (value > (0x7FFFFFFF - (c - u'0')) / 10) return 0x7FFFFFFF;
        value = value * 10 + (c - u'0');
    }
    return value;
}
