// The main, page text and help menus, their commands, the prompts and the help texts.
//
// Still to come: until the menus are built the menu and help keys only beep, every command
// number does nothing, and the menu, prompt and help layers (which nothing opens yet) hand
// the keys back to the screen.
#include "MainFrame.h"

void CMainFrame::OpenMainMenu()
{
    Beep();
}

void CMainFrame::OpenTextMenu()
{
    Beep();
}

void CMainFrame::OpenPageHelpMenu()
{
    Beep();
}

void CMainFrame::OpenTextHelpMenu()
{
    Beep();
}

void CMainFrame::OnMenuKey(UINT, LPARAM)
{
    InputLayer = LayerScreen;
    ShowScreen();
}

void CMainFrame::OnPromptKey(UINT, LPARAM)
{
    InputLayer = LayerScreen;
    ShowScreen();
}

void CMainFrame::OnHelpMenuKey(UINT, LPARAM)
{
    InputLayer = LayerScreen;
    ShowScreen();
}

void CMainFrame::OnHelpTextKey(UINT, LPARAM)
{
    InputLayer = LayerScreen;
    ShowScreen();
}

void CMainFrame::DoCommand(int)
{
}

void CMainFrame::DoTextCommand(int)
{
}

int CMainFrame::OnTextScreenKey(UINT, LPARAM)
{
    return 1;
}

void CMainFrame::FillList(int)
{
}
