// The engine's hidden window: what other threads hand to the engine arrives here, through
// the message loop of the engine's thread.
#pragma once

#include "afxwin.h"

namespace nve {

class CNavEngineApp;

class CEngineMessageWnd : public CWnd {
public:
    // Phone samples are queued in the engine (no parameters).
    static constexpr UINT kPhoneSamples = WM_APP + 1;

    explicit CEngineMessageWnd(CNavEngineApp& engine)
        : m_engine(engine)
    {
    }
    // A hidden pop-up window owned by the calling thread; false when it could not be made.
    bool Create();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CNavEngineApp& m_engine;
};

} // namespace nve
