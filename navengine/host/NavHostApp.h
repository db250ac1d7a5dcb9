// NavHost's application object: a frame that registers with the shell and the host that
// answers the console commands.
#pragma once

#include "NavHost.h"
#include "TivWinApp.h"

class CNavHostApp : public CTivWinApp {
public:
    // Opens "\flashdisk\maps" as the engine's maps folder does and registers the commands.
    BOOL InitInstance() override;
    CNavHost& Host() { return m_host; }

private:
    CNavHost m_host;
};
