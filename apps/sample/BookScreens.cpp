// The book views' screen: a window of the current line on the braille display, or the close
// item of a temporary book, and the cursor-routing keys over it.
#include "MainFrame.h"

void CMainFrame::ShowBookScreen()
{
    if (!EnsureBookSession()) return;
    switch (m_bookViewItem) {
    case BookCloseButton:
        ShowCloseButton();
        break;
    case BookReading:
    case BookAfterTemporary:
    case BookTemporary: {
        FixDisplayWidth();
        SetBrailleCursorOption(1);
        CString text = m_bookSession->DisplayLine(m_lineRequest);
        ShowBookText(text, m_bookSession->CursorInWindow());
        m_lineRequest = LineCurrent;
        SetBrailleCursorOption(1);
        break;
    }
    default:
        break;
    }
}

// A read-only book shows no braille cursor.
void CMainFrame::ShowBookText(const CString& text, int column)
{
    ShowReadOnlyAt(text, column, m_bookSession && !m_bookSession->IsEditable());
}

void CMainFrame::OnBookCursorKey(UINT cell, LPARAM data)
{
    if (!m_bookSession) return;
    if (m_bookViewItem != BookReading && m_bookViewItem != BookAfterTemporary
        && m_bookViewItem != BookTemporary)
        return;
    if (m_bookSession->RouteStatusCell(static_cast<int>(cell))) {
        m_lineRequest = LineCurrent;
        RefreshScreen();
        return;
    }
    m_bookSession->MarkCell(m_bookSession->RouteCursor(static_cast<int>(cell)));
    m_edit->OnBrailleCursor(static_cast<UINT>(m_bookSession->CursorInWindow()), data);
}
