// Who gets a braille or cursor-routing key: in the screen layer, the current screen's handler.
#include "MainFrame.h"

#include <initializer_list>

namespace {

struct ScreenHandlerRow {
    int screen;
    CMainFrame::ScreenKeyHandler handler;
};

} // namespace

// One row a screen; a screen without a row passes its keys on.
CMainFrame::ScreenKeyHandler CMainFrame::ScreenHandler(int screen)
{
    static const std::initializer_list<ScreenHandlerRow> kRows = {};
    for (const ScreenHandlerRow& row : kRows)
        if (row.screen == screen) return row.handler;
    return nullptr;
}

LRESULT CMainFrame::OnKeyMessage(WPARAM key, LPARAM value)
{
    if (InputLayer == LayerScreen) RouteScreenKey(static_cast<UINT>(key), value);
    return 0;
}

void CMainFrame::RouteScreenKey(UINT key, LPARAM value)
{
    if (ScreenKeyHandler handler = ScreenHandler(ScreenId)) (this->*handler)(key, value);
}

LRESULT CMainFrame::OnCursorKeyMessage(WPARAM, LPARAM)
{
    return 0;
}
