/*
 * Creates a hidden popup window and passes each WM_USER message it receives to the owner, with
 * both parameters unchanged. The base class still gets the message afterwards.
 */
#include "RouteSearchIFWnd.h"

IMPLEMENT_DYNAMIC(CRouteSearchIFWnd, CWnd)

BEGIN_MESSAGE_MAP(CRouteSearchIFWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CRouteSearchIFWnd* CRouteSearchIFWnd::Create(RouteSearchOwner* owner)
{
    auto* window = new CRouteSearchIFWnd(owner);
    const LPCWSTR windowClass = AfxRegisterWndClass(0);
    // A plain CWnd does not delete itself when creation fails, so the object is freed here.
    if (!window->CreateEx(0, windowClass, u"RouteSearchIF", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)) {
        delete window;
        return nullptr;
    }
    return window;
}

LRESULT CRouteSearchIFWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER && m_owner) m_owner->OnRouteSearchMessage(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

int CRouteSearchIFWnd::OnCreate(LPCREATESTRUCT cs)
{
    return CWnd::OnCreate(cs) == -1 ? -1 : 0;
}

void CRouteSearchIFWnd::OnClose()
{
    CWnd::OnClose();
}
