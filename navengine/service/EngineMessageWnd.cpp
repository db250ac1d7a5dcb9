/*
 * Takes the phone sample message on the thread that owns the window and calls the engine there;
 * other messages go on to CWnd.
 */
#include "EngineMessageWnd.h"

#include "NavEngineApp.h"

namespace nve {

bool CEngineMessageWnd::Create()
{
    return CreateEx(0, AfxRegisterWndClass(0), u"NavEngineIF", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)
        != FALSE;
}

LRESULT CEngineMessageWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPhoneSamples) {
        m_engine.OnPhoneSamples();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace nve
