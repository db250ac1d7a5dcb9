// The builders of the views: the output edit as an edit field, a text line, a multi-line text, a
// setting item or a braille map row, and the list with its items. They read the frame and
// write only into the controls.
#include "MainFrame.h"

namespace {

// The edit's control codes of the setting items.
constexpr int kCheckOn = 1;
constexpr int kCheckOff = 2;
constexpr int kPlainText = 4;
constexpr int kAsciiText = 6;
constexpr int kMultiLineText = 7;
constexpr int kValueItem = 11;
// On and off are separate control codes, both for this pair and for the check pair 1 and 2, so a
// change of state means showing the item again with the other code.
constexpr int kChoiceOn = 15;
constexpr int kChoiceOff = 16;

// One edit control serves all these views, so each property is set again here; otherwise the mask,
// multi-line or read-only mode of the previous view would remain. It leaves the edit writable, and
// callers that want it read-only set that after the text.
void PrepareSingleLine(CTivEdit& edit, int ascii, int control)
{
    edit.Empty();
    edit.SetMask(0);
    edit.SetAsciiOnly(ascii);
    edit.SetMultiLine(0);
    edit.SetViewMode(1);
    edit.SetControl(control);
    edit.SetLanguMode(0);
    edit.SetReadOnlyMode(0);
}

void PrepareMultiLine(CTivEdit& edit)
{
    edit.Empty();
    edit.SetMask(0);
    edit.SetAsciiOnly(0);
    edit.SetMultiLine(1);
    edit.SetViewMode(1);
    edit.SetControl(kMultiLineText);
    edit.SetLanguMode(0);
    edit.SetReadOnlyMode(0);
}

// Read-only mode is switched off while the label and text are replaced and on again before the
// focus is set. Unlike the Prepare helpers, this leaves the view mode as it was.
void ShowSettingItem(CTivEdit& edit, const CString& label, const CString& text, int control)
{
    edit.SetMask(0);
    edit.SetAsciiOnly(0);
    edit.SetMultiLine(0);
    edit.SetControl(control);
    edit.SetLanguMode(0);
    edit.SetReadOnlyMode(0);
    edit.SetLabel(label);
    edit.SetText(text, 0);
    edit.SetReadOnlyMode(1);
    edit.SetFocus(label, 1);
}

// The holding-style list with the item of a direction code (any other code: the first).
void ShowHoldingStyles(CMainFrame& frame, int code, const int (&codes)[3])
{
    CStringArray items;
    for (const char16_t* name : { u"水平", u"前掛け", u"右掛け", u"左掛け" })
        items.Add(name);
    // The first item has no code of its own, so codes[i] selects item i + 1. With the codes 29, 20
    // and 12, a code of 20 selects item 2, and 0 stays on item 0.
    int selection = 0;
    for (int i = 0; i < 3; ++i)
        if (code == codes[i]) selection = i + 1;
    frame.ShowList(u"持ち方の選択", items, selection);
}

} // namespace

void CMainFrame::ShowEditField(const CString& label, const CString& text, int ascii)
{
    // The flag does two jobs: it restricts the input and picks the control code, 6 for ASCII and 4
    // for plain text.
    PrepareSingleLine(*Edit, ascii, ascii ? kAsciiText : kPlainText);
    Edit->SetLabel(label);
    Edit->SetText(text, 0);
    Edit->SetFocus(label, 1);
}

void CMainFrame::ShowReadOnlyLine(const CString& label, const CString& text)
{
    PrepareSingleLine(*Edit, 0, kPlainText);
    Edit->SetLabel(label);
    Edit->SetText(text, 0);
    Edit->SetReadOnlyMode(1);
    Edit->SetFocus(label, 1);
}

void CMainFrame::ShowMultiLineEdit(const CString& label, const CString& text)
{
    PrepareMultiLine(*Edit);
    Edit->SetLabel(label);
    Edit->SetText(text, 0);
    Edit->SetFocus(label, 0);
    // Sync is on just for the speaking of the first line and must be put back to 0 afterwards.
    Edit->SetSync(1);
    Edit->PlayTts(Edit->GetLine(0));
    Edit->SetSync(0);
}

void CMainFrame::ShowReadOnlyDetail(const CString& label, const CString& text)
{
    PrepareMultiLine(*Edit);
    Edit->SetLabel(label);
    Edit->SetText(text, 0);
    Edit->SetReadOnlyMode(1);
    Edit->SetFocus(label, 0);
    CString line = label + u" " + text;
    // The line breaks go before GetLength is taken, so the length passed on fits the announced
    // text: "a\r\nb" becomes "a b".
    line.Replace(u"\r\n", u" ");
    Announce(line, line.GetLength(), 1, FALSE);
}

void CMainFrame::ShowChoiceItem(const CString& label, const CString& text, bool selected)
{
    ShowSettingItem(*Edit, label, text, selected ? kChoiceOn : kChoiceOff);
}

void CMainFrame::ShowCheckItem(const CString& label, const CString& text, bool on)
{
    ShowSettingItem(*Edit, label, text, on ? kCheckOn : kCheckOff);
}

void CMainFrame::ShowValueItem(const CString& label, const CString& text)
{
    ShowSettingItem(*Edit, label, text, kValueItem);
}

void CMainFrame::ShowBrailleMapRow(const CString& caption, const CString& row, const CString& spoken)
{
    CTivEdit& edit = *Edit;
    edit.Empty();
    edit.SetMask(0);
    edit.SetAsciiOnly(0);
    edit.SetMultiLine(0);
    edit.SetControl(kPlainText);
    edit.SetLanguMode(0);
    edit.SetReadOnlyMode(0);
    edit.SetReadOnlyMode(1);
    edit.PlayDsp(caption);
    // Paired with SetDsp(1) at the end; an early return between them would leave it at 0 for the
    // next view.
    edit.SetDsp(0);
    edit.PlayBrl(0, CString(), 0);
    edit.PlayBrl(-1, row, -1);
    // With no spoken text, neither speech call is made.
    if (!spoken.IsEmpty()) {
        edit.PlayTts(CString());
        edit.PlayTts(spoken);
    }
    edit.SetDsp(1);
}

void CMainFrame::ShowList(const CString& label, const CStringArray& items, int selection)
{
    // The old items must go first, since AddString adds to what is there. The selection is a
    // zero-based index and so is set after the items exist.
    List->ResetContent();
    List->SetMask(0);
    List->SetLabel(label);
    for (const CString& item : items)
        List->AddString(item);
    List->SetCurSel(selection);
    List->DisplayItem(1);
}

void CMainFrame::ShowAmiDirList()
{
    ShowHoldingStyles(*this, AmiDirection, { 29, 20, 12 });
}

void CMainFrame::ShowOnHandDirList()
{
    // The order follows the list's second to fourth items and not the size of the codes: 67 is
    // item 2 and 66 is item 3.
    ShowHoldingStyles(*this, OnHandDirection, { 64, 67, 66 });
}
