/*
 * Prepares an edit control for entering text or, on top of that, for showing text read-only.
 */
#include "EditSetUp.h"

#include "tivctrl.h"

namespace {
constexpr int kTextViewControl = 7;
} // namespace

void SetUpEdit(CTivEdit& edit, const CString& label, const CString& text, const EditLayout& layout)
{
    edit.Empty();
    edit.SetMask(layout.mask);
    edit.SetAsciiOnly(layout.asciiOnly);
    edit.SetMultiLine(layout.multiLine);
    // A negative view mode leaves the edit's present one alone.
    if (layout.viewMode >= 0) edit.SetViewMode(layout.viewMode);
    edit.SetControl(layout.control);
    edit.SetLanguMode(0);
    edit.SetReadOnlyMode(0);
    edit.SetLabel(label);
    edit.SetText(text, 0);
}

CString SetUpTextView(CTivEdit& edit, const CString& label, const CString& text)
{
    SetUpEdit(edit, label, text, { .multiLine = TRUE, .control = kTextViewControl });
    // Must follow SetUpEdit, which sets read-only mode to 0.
    edit.SetReadOnlyMode(1);
    // Line breaks become blanks in the spoken copy only.
    CString spoken = label + u" " + text;
    spoken.Replace(u"\r\n", u" ");
    return spoken;
}
