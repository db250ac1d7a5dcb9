// The main-frame pieces that several programs share.
#pragma once

#include "Announce.h"
#include "afxwin.h"

#include <memory>

// Body of CMainFrame::PreCreateWindow: no style, no extended style, the frame's default
// preparation, then a plain window class (no class style, cursor, brush or icon).
BOOL MainFramePreCreateWindow(CFrameWnd& frame, CREATESTRUCT& cs);

// Makes one of a frame's controls when it does not exist yet, as a child window of parent
// (a window of its own for null).
template <class Control> void CreateControlOnce(std::unique_ptr<Control>& control, CWnd* parent)
{
    if (control) return;
    control = std::make_unique<Control>();
    control->Create(parent);
}

// Body of CMainFrame::OnWinInetRecvProgress: plays "copy.wav" for every message; wParam 0
// (length unknown) shows the whole mebibytes received ("%dmb") in braille; 100 is spoken
// and shown, waiting for the speech; any other percent, rounded down to a multiple of step,
// is spoken once, when it differs from the last one announced by the program (a percent
// that rounds to 0 is not). Returns 0.
LRESULT OnWinInetRecvProgress(CAnnouncer& frame, WPARAM wParam, LPARAM lParam, int step = 1);
