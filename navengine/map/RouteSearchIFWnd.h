// The hidden window through which the route search hands each segment's outcome back to
// its owner through the message loop: the owner runs a segment, posts WM_USER with a code
// (wParam) and its search generation (lParam), and the delivered message calls the owner's
// next step. So a route with via points is searched one segment per message, never by
// recursion, all on the thread that made the window.
#pragma once

#include "afxwin.h"

// Codes posted to the window.
namespace routecode {
constexpr WPARAM kComplete = 1; // the only or last segment found: the route is complete
constexpr WPARAM kNextSegment = 2; // a first or middle segment found
constexpr WPARAM kNoRoute = 21; // a segment search gave nothing
constexpr WPARAM kNoRoadNear = 22; // no road near a segment's start or goal
constexpr WPARAM kSetUpFailed = 31; // no road network, or the result file refused
constexpr WPARAM kBadSegment = 13; // the segment number led to no mode
} // namespace routecode

// Who takes the delivered codes.
class RouteSearchOwner {
public:
    virtual void OnRouteSearchMessage(WPARAM code, LPARAM generation) = 0;

protected:
    ~RouteSearchOwner() = default;
};

class CRouteSearchIFWnd : public CWnd {
public:
    DECLARE_DYNAMIC(CRouteSearchIFWnd)

    // Makes the hidden window "RouteSearchIF" (WS_POPUP, size 0, no parent) for the owner;
    // null when it cannot be made.
    static CRouteSearchIFWnd* Create(RouteSearchOwner* owner);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();

    DECLARE_MESSAGE_MAP()

private:
    explicit CRouteSearchIFWnd(RouteSearchOwner* owner)
        : m_owner(owner)
    {
    }

    RouteSearchOwner* m_owner;
};
