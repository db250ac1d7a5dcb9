// The navigator's application object: the kit's command line, then the main frame.
#pragma once

#include "TivWinApp.h"

class CMainFrame;

class CCompassApp : public CTivWinApp {
public:
    BOOL InitInstance() override;
    CMainFrame* Frame() const;
};
