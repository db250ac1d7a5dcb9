// The compass calibration's progress, reported by the compass library through the engine.
#include "MainFrame.h"

LRESULT CMainFrame::OnCalibrationResult(WPARAM, LPARAM)
{
    return 0;
}
