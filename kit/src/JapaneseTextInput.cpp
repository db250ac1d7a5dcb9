/*
 * Hands a Japanese text record with dwInput 1 to the file dialog while a modal key window exists,
 * otherwise to the editor.
 */
#include "JapaneseTextInput.h"

#include "TivFrameWnd.h"
#include "tivctrl.h"

void HandJapaneseText(
    const CTivFrameWnd& frame, CTivFileDialog& dialog, CTivEdit& edit, CWnd* from, COPYDATASTRUCT* data)
{
    const JPNDATA* text = tiv::JpnDataFrom(data);
    if (!text || text->dwInput != 1) return;
    if (frame.GetModalKeyWnd())
        dialog.OnCopyData(from, data);
    else
        edit.OnReadJPNEditTXT(text);
}
