// Japanese text entered through the shell (WM_COPYDATA, dwData 9), handed to the control
// that takes it.
#pragma once

#include "afxwin.h"

class CTivFrameWnd;
class CTivFileDialog;
class CTivEdit;

// A record of mode 1 goes to the file dialog while a modal key window is registered with
// the frame (the dialog is open), else to the edit; anything else is left alone.
void HandJapaneseText(
    const CTivFrameWnd& frame, CTivFileDialog& dialog, CTivEdit& edit, CWnd* from, COPYDATASTRUCT* data);
