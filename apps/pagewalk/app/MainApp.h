// Pagewalk's application object: the kit's command line, then the browser's main frame.
#pragma once

#include "TivWinApp.h"

class CMainFrame;

class CMainApp : public CTivWinApp {
public:
    BOOL InitInstance() override;
    CMainFrame* Frame() const;
};
