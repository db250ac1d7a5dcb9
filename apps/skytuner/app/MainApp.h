// Skytuner's application object.
#pragma once

#include "TivWinApp.h"

class CMainFrame;

class CMainApp : public CTivWinApp {
public:
    BOOL InitInstance() override;
    // A plain cast of m_pMainWnd: null whenever that is null.
    CMainFrame* Frame() const;
};
