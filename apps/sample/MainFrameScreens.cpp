/*
 * Draws the current state in braille and speech, mostly through one shared edit control.
 * RefreshScreen chooses by input layer and then by view, ShowDictionaryScreen chooses by
 * dictionary state, and both hand over to helpers that draw. The text helpers empty the control
 * and set its modes again before giving it text, since an input line and a read-only text need
 * different ones. The display width is settled at the first dictionary result and then kept.
 */
#include "MainFrame.h"

#include "ModuleText.h"
#include "readoption.h"

CString CMainFrame::LoadMenuText(UINT id) const
{
    return LoadModuleString(m_menuModule, id);
}

// Decided once, at the first result shown.
void CMainFrame::FixDisplayWidth()
{
    if (m_widthFixed) return;
    // Device type 8 gets a width of 32; other types keep what m_displayWidth already holds. The
    // flag is set in both cases, so later results skip this work.
    if (m_edit->GetCurrentDeviceType() == 8) m_displayWidth = 32;
    m_widthFixed = true;
    if (m_dicSession) m_dicSession->SetEngineDisplaySize(m_displayWidth);
    if (m_bookSession) m_bookSession->SetDisplayWidth(m_displayWidth);
}

// The menu and the lists show themselves.
void CMainFrame::RefreshScreen()
{
    if (!m_edit) return;
    switch (m_inputLayer) {
    case LayerView:
        if (InBookView())
            ShowBookScreen();
        else
            ShowDictionaryScreen();
        break;
    case LayerAbout:
        ShowAboutScreen();
        break;
    case LayerPrintDialog:
    case LayerGoToPage:
    case LayerSearch:
    case LayerPageFormat:
        ShowDialogItem(m_layerItem);
        break;
    default:
        break;
    }
}

void CMainFrame::ShowDictionaryScreen()
{
    switch (m_dicViewState) {
    case DicWordEntry:
        SetBrailleCursorOption(1);
        ShowBrailleInput(m_dicSession->Prompt(), m_currentWord);
        break;
    case DicResult: {
        FixDisplayWidth();
        // The old value is put back once the text is out, so the 0 holds for this result alone.
        // The cursor option is not saved and ends as 1.
        int old = SetComBrlDisplayOption(0);
        SetBrailleCursorOption(0);
        m_dicSession->SetDisplaySize(m_displayWidth);
        ShowReadOnlyText(m_dicSession->DisplayString(m_displayRequest));
        SetBrailleCursorOption(1);
        SetComBrlDisplayOption(old);
        break;
    }
    case DicCloseButton:
        ShowCloseButton();
        break;
    case DicNoDictionary:
        ShowReadOnlyText(m_noDictionaryMessage);
        break;
    case DicTitlePath:
        ShowReadOnlyText(m_dicSession->TitlePath());
        break;
    default:
        break;
    }
}

void CMainFrame::ShowCloseButton()
{
    SetBrailleCursorOption(1);
    m_firstButton->SetLabel(kCloseLabel);
    m_firstButton->DisplayItem(1);
}

void CMainFrame::ShowBrailleInput(const CString& label, const CString& text)
{
    m_edit->Empty();
    m_edit->SetMask(0);
    m_edit->SetAsciiOnly(1);
    m_edit->SetMultiLine(0);
    m_edit->SetBrlMode(1);
    m_edit->SetViewMode(1);
    m_edit->SetControl(4);
    m_edit->SetLanguMode(0);
    m_edit->SetReadOnlyMode(0);
    m_entryText = text;
    m_edit->SetText(m_entryText, 0);
    if (!m_outputEnabled) return;
    // The label goes to braille and speech but not into the control, whose text stays the bare
    // word without its prompt.
    CString shown = label + m_entryText;
    m_edit->PlayBrl(shown.GetLength(), shown, 1);
    m_edit->PlayTts(shown);
}

void CMainFrame::ShowReadOnlyText(const CString& text)
{
    ShowReadOnlyAt(text, 0, false);
}

void CMainFrame::ShowReadOnlyAt(const CString& text, int column, bool hideCursor)
{
    int ignored = 0;
    SaveAndSetOption(GetWordWrapMode, SetWordWrapMode, kOptionWordWrap, 0, ignored);
    m_edit->Empty();
    m_edit->SetMask(0);
    m_edit->SetAsciiOnly(1);
    m_edit->SetBrlMode(1);
    m_edit->SetMultiLine(1);
    m_edit->SetViewMode(1);
    m_edit->SetControl(6);
    m_edit->SetLanguMode(1);
    m_edit->SetReadOnlyMode(0);
    m_edit->SetLabel(CString());
    m_edit->SetText(text, 0);
    m_edit->SetReadOnlyMode(1);
    // ShowReadOnlyText passes column 0 and false, which leaves the cursor option as it was.
    if (hideCursor) SetBrailleCursorOption(0);
    m_edit->SetFocus(CString(), 0);
    m_edit->SetCursor(column, 0);
    m_edit->SetText(text, 0);
}

void CMainFrame::AnnouncePleaseWait()
{
    ShowReadOnlyText(m_pleaseWaitBraille);
    if (m_outputEnabled) m_edit->PlayTts(m_pleaseWaitSpeech);
}
