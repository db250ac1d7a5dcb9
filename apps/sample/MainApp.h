// Sample's application object.
#pragma once

#include "TivWinApp.h"

class CMainFrame;

class CMainApp : public CTivWinApp {
public:
    BOOL InitInstance() override;
    CMainFrame* Frame() const;
};

// The top-level window of the device's task program "tivtask.exe", or null: the last such
// window in the walk of the top-level windows.
HWND FindTaskWindow();
