// Output through the one edit, texts by number, the file choosers, and the set-ups that make
// the edit stand for each kind of field.
#include "MainFrame.h"

#include "ModuleText.h"
#include "PageForm.h"
#include "tivctrl.h"

namespace {

// Control kinds the edit is given.
constexpr int kControlButton = 0;
// Check boxes and radio buttons have separate kinds for on and off, so their state is told by the
// kind of control and not by the text.
constexpr int kControlCheckOn = 1;
constexpr int kControlCheckOff = 2;
constexpr int kControlSelect = 3;
constexpr int kControlText = 4;
constexpr int kControlAscii = 6;
constexpr int kControlMultiLine = 7;
constexpr int kControlLine = 9;
constexpr int kControlRadioOn = 15;
constexpr int kControlRadioOff = 16;

constexpr int kMaskPassword = 8;
constexpr int kMaskSelectList = 3;
// Tells SetUpField not to call SetViewMode; the edit then keeps the mode it had.
constexpr int kNoViewMode = -1;
// The file choosers' dialogs and the longest path they take.
constexpr const char16_t* kSaveDialogId = u"1115";
constexpr const char16_t* kFormFileDialogId = u"190";
constexpr int kChooserPathLength = 600;

// Filled by position in the Show methods below, so the order of the fields must not change without
// changing those lists too.
struct FieldSetup {
    int mask;
    int asciiOnly;
    int multiLine;
    int viewMode;
    int control;
    bool readOnly;
};

// One edit stands for each kind of field in turn, so the settings of the field before have to be
// replaced here and not just added to.
void SetUpField(CTivEdit& edit, const FieldSetup& f, const CString& label, const CString& text)
{
    edit.Empty();
    edit.SetMask(f.mask);
    edit.SetAsciiOnly(f.asciiOnly);
    edit.SetMultiLine(f.multiLine);
    if (f.viewMode != kNoViewMode) edit.SetViewMode(f.viewMode);
    edit.SetControl(f.control);
    edit.SetLanguMode(0);
    // The edit may still be read-only from the field before, so that is lifted before the text is
    // set and turned on again, if wanted, only after it.
    edit.SetReadOnlyMode(0);
    edit.SetLabel(label);
    edit.SetText(text, 0);
    if (f.readOnly) edit.SetReadOnlyMode(1);
}

// Shows the field and speaks its label, synchronously when wait is set.
void FocusEdit(CTivEdit& edit, const CString& label, int speak, BOOL wait)
{
    // Synchronous output is on just for this call and turned off again, so that later output does
    // not wait as well.
    if (wait) edit.SetSync(1);
    edit.SetFocus(label, speak);
    if (wait) edit.SetSync(0);
}

void SpeakSynchronously(CTivEdit& edit, const CString& text)
{
    edit.SetSync(1);
    edit.PlayTts(text);
    edit.SetSync(0);
}

// Lines of a text: its CR LF pairs plus one.
int LineCount(const CString& text)
{
    // An empty text counts as one line, and a closing CR LF opens another: "a\r\nb\r\n" has pairs
    // at 1 and 4 and so gives 3.
    int count = 1;
    for (int at = text.Find(u"\r\n"); at >= 0; at = text.Find(u"\r\n", at + 2))
        ++count;
    return count;
}

} // namespace

// ---- announcements and texts ----

void CMainFrame::Announce(const CString& text, BOOL wait)
{
    // The last argument separates this from AnnounceBrailleOnly, which passes false and never
    // waits.
    AnnounceOnEdit(*OutputEdit, OutputEnabled == 1, text, -1, -1, wait, true);
}

void CMainFrame::AnnounceBrailleOnly(const CString& text)
{
    AnnounceOnEdit(*OutputEdit, OutputEnabled == 1, text, -1, -1, FALSE, false);
}

// The two numbers are ignored; the call behaves just like the shorter form.
void CMainFrame::Announce(const CString& text, int, int, BOOL wait)
{
    Announce(text, wait);
}

void CMainFrame::AnnounceBrailleOnly(const CString& text, int, int)
{
    AnnounceBrailleOnly(text);
}

// Menu texts and messages come from two different modules, so an id is only good for the one it
// belongs to.
CString CMainFrame::LoadMenuText(UINT id) const
{
    return LoadModuleString(MenuModule, id);
}

CString CMainFrame::LoadMsgText(UINT id) const
{
    return LoadModuleString(MsgModule, id);
}

// ---- the file choosers ----

void CMainFrame::RunFileDialog(
    const CString& dialogId, const CString& initialPath, bool freeExtension, CString& path)
{
    FileDialog->SetMainWnd(this);
    FileDialog->SetInitDlg(m_hShellWnd, dialogId, 1);
    FileDialog->SetInitPath(initialPath, kChooserPathLength);
    if (freeExtension) FileDialog->SetFixedExtention(0);
    FileDialog->DoModal();
    // Emptied first, so a dialog that ends with no file chosen yields an empty path, which
    // ChooseFormFile takes as no choice.
    path.Empty();
    // Each pass replaces the path, so of several chosen files the last one is returned.
    for (int i = 0; i < FileDialog->GetSize(); ++i) {
        FileDialog->SetPos(i);
        path = FileDialog->GetPathName();
    }
}

CString CMainFrame::SelectFile(const CString& initialPath)
{
    CString path;
    RunFileDialog(kSaveDialogId, initialPath, true, path);
    return path;
}

CString CMainFrame::SelectFormFile(const CString& initialPath)
{
    CString path;
    RunFileDialog(kFormFileDialogId, initialPath, false, path);
    return path;
}

// ---- field set-ups ----

void CMainFrame::ShowTextField(const CString& label, const CString& text, BOOL asciiOnly, BOOL wait)
{
    // asciiOnly sets both the input restriction and the kind of control, so the two cannot
    // disagree.
    SetUpField(*OutputEdit, { 0, asciiOnly ? 1 : 0, 0, 1, asciiOnly ? kControlAscii : kControlText, false },
        label, text);
    FocusEdit(*OutputEdit, label, 1, wait);
}

void CMainFrame::ShowPasswordField(const CString& label, const CString& text, BOOL wait)
{
    // Always masked and restricted to ASCII, whatever the page's charset is.
    SetUpField(*OutputEdit, { kMaskPassword, 1, 0, 1, kControlAscii, false }, label, text);
    FocusEdit(*OutputEdit, label, 1, wait);
}

void CMainFrame::ShowTextLine(const CString& label, const CString& text, BOOL wait)
{
    // Read-only, with the content passed as the label: ShowElement uses it for links and gives an
    // empty text.
    SetUpField(*OutputEdit, { 0, 0, 0, kNoViewMode, kControlLine, true }, label, text);
    FocusEdit(*OutputEdit, label, 1, wait);
}

void CMainFrame::ShowCheckBox(const CString& label, const CString& text, BOOL checked, BOOL wait)
{
    // The edit is read-only, so Space does not type into it; OnElementKey switches the state and
    // has the field shown again.
    SetUpField(*OutputEdit, { 0, 0, 0, kNoViewMode, checked ? kControlCheckOn : kControlCheckOff, true },
        label, text);
    FocusEdit(*OutputEdit, label, 1, wait);
}

void CMainFrame::ShowRadioButton(const CString& label, const CString& text, BOOL checked, BOOL wait)
{
    SetUpField(*OutputEdit, { 0, 0, 0, kNoViewMode, checked ? kControlRadioOn : kControlRadioOff, true },
        label, text);
    FocusEdit(*OutputEdit, label, 1, wait);
}

void CMainFrame::ShowTextArea(const CString& text, int line, BOOL wait)
{
    CTivEdit& edit = *OutputEdit;
    SetUpField(edit, { 0, 0, 1, 1, kControlMultiLine, false }, CString(), text);
    FocusEdit(edit, CString(), 0, wait);
    if (line < 0) {
        // Noted before the cursor moves, so that the braille line is sent again only if the line
        // really changed.
        const int shownLine = edit.GetCursorLine();
        edit.SetCursor(0, line == -1 ? 0 : LineCount(text) - 1);
        edit.SetText(text, 0);
        // The braille line follows the cursor to the line spoken.
        if (edit.GetCursorLine() != shownLine) edit.PlayBrl(edit.GetCursorPos(), edit.GetLine(), 0);
        SpeakSynchronously(edit, edit.GetLine());
        return;
    }
    edit.SetCursor(0, line);
    edit.SetText(text, 0);
    if (wait) edit.SetSync(1);
    // The Repeat key makes the edit read out the line its cursor is now on, so no text has to be
    // passed.
    edit.OnBrailleKey(tiv::brlkey::Repeat, 0);
    if (wait) edit.SetSync(0);
}

void CMainFrame::ShowPageText(const CString& text, int column, int line)
{
    CTivEdit& edit = *OutputEdit;
    SetUpField(edit, { 0, 0, 1, 1, kControlMultiLine, false }, CString(), text);
    FocusEdit(edit, CString(), 0, FALSE);
    // The caller's column and line put the reader back at a given place in the text, which Repeat
    // then reads out.
    edit.SetCursor(column, line);
    edit.SetText(text, 0);
    edit.OnBrailleKey(tiv::brlkey::Repeat, 0);
}

void CMainFrame::ShowSelectField(int elementIndex, BOOL readingAll)
{
    const PageElement* select = HtmlGetElement(elementIndex);
    if (!select || select->type != PE_SELECT) return;
    ListBox->ResetContent();
    ListBox->SetMask(kMaskSelectList);
    // Row 0 stands when no option is marked as on; if several are, the last one wins.
    int chosen = 0;
    CString chosenText;
    // The options follow the select element directly. The first element of another type, or the
    // end of the page, closes the list.
    for (int i = elementIndex + 1;; ++i) {
        const PageElement* option = HtmlGetElement(i);
        if (!option || option->type != PE_OPTION) break;
        // An option without text still gets a row, a single space. MoveInSelect works out the
        // element from the row number, so leaving a row out would shift the options after it.
        CString text = option->text ? pagewalk::ElementText(option->text) : CString(u" ");
        int row = ListBox->AddString(text);
        if (option->on) {
            chosen = row;
            chosenText = text;
        }
    }
    if (ListBox->GetCount() > 0) {
        ListBox->SetCurSel(chosen);
        ListBox->SetLabel(CString());
    }
    // In normal use the list box shows the chosen row itself. While the page is read aloud, the
    // choice goes through the edit instead, which can wait until it has been spoken.
    if (!readingAll) {
        ListBox->DisplayItem(1);
        return;
    }
    SetUpField(*OutputEdit, { 0, 0, 0, kNoViewMode, kControlSelect, true }, chosenText, CString());
    FocusEdit(*OutputEdit, chosenText, 1, TRUE);
}

void CMainFrame::ShowElementButton(const CString& label, BOOL readingAll)
{
    // The label is set in both cases, so the button is up to date even when the edit does the
    // speaking.
    ElementButton->SetLabel(label);
    if (!readingAll) {
        ElementButton->DisplayItem(1);
        return;
    }
    SetUpField(*OutputEdit, { 0, 0, 0, kNoViewMode, kControlButton, true }, label, CString());
    FocusEdit(*OutputEdit, label, 1, TRUE);
}
