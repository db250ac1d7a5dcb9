// What the screens show: a form field by its type, the route list, a route's detail and
// the menu.
#include "EditSetUp.h"
#include "KeyNameStrings.h"
#include "MainFrame.h"

namespace {

constexpr int kControlTextField = 4;
constexpr int kControlCheckOn = 1;
constexpr int kControlCheckOff = 2;
constexpr int kControlRadioOn = 15;
constexpr int kControlRadioOff = 16;
constexpr int kListMaskSelect = 3;
constexpr UINT kMenuRootHotKey = 44; // "f"
constexpr UINT kMenuCloseHotKey = 202; // "z"

} // namespace

// Redraws from the stored state, not from the controls, so a changed value must be stored first.
// It does nothing while the menu is open.
void CMainFrame::ShowFocusedItem()
{
    if (InputLayer != LayerScreen) return;
    switch (FocusItem) {
    case FocusField: {
        const FormField* field = CurrentField();
        if (!field) break;
        if (transit::IsTextField(field->Type))
            ShowTextField(*field);
        else if (transit::IsButtonField(field->Type))
            ShowButtonField(*field);
        else if (field->Type == FieldSelect)
            ShowSelectField();
        else if (field->Type == FieldRadio || field->Type == FieldRadioChecked)
            ShowRadioField(*field);
        else if (field->Type == FieldCheckbox || field->Type == FieldCheckboxChecked)
            ShowCheckboxField(*field);
        break;
    }
    case FocusClose:
        CloseButton->DisplayItem(1);
        break;
    case FocusRouteList:
        ShowRouteList();
        break;
    case FocusRouteDetail: {
        static const char16_t* const kTitles[] = { u"経路1", u"経路2", u"経路3" };
        // Only 0 to 2 have a title, so the test keeps other selections from reading past the array
        // and shows the not-found text instead.
        if (SelectedRoute >= 0 && SelectedRoute < 3)
            ShowTextView(kTitles[SelectedRoute], Routes.Detail[SelectedRoute]);
        else
            ShowTextView(u"経路", u"見つかりませんでした。");
        break;
    }
    default:
        break;
    }
}

void CMainFrame::ShowTextField(const FormField& field)
{
    SetUpEdit(*OutputEdit, field.Label, field.Value, { .control = kControlTextField });
    OutputEdit->SetFocus(field.Label, 1);
}

void CMainFrame::ShowCheckboxField(const FormField& field)
{
    // A check box carries its label as the edit's text behind a blank label; a radio button
    // carries it as the label, with no text.
    ShowToggleField(
        field.Type == FieldCheckboxChecked ? kControlCheckOn : kControlCheckOff, u" ", field.Label);
}

void CMainFrame::ShowRadioField(const FormField& field)
{
    ShowToggleField(field.Type == FieldRadioChecked ? kControlRadioOn : kControlRadioOff, field.Label, u"");
}

// A check box or radio button on the edit, read-only: its state in the control style.
void CMainFrame::ShowToggleField(int control, const CString& label, const CString& text)
{
    CTivEdit& e = *OutputEdit;
    e.Empty();
    e.SetMask(0);
    e.SetAsciiOnly(0);
    e.SetMultiLine(0);
    e.SetControl(control);
    e.SetLanguMode(0);
    // The same edit serves the other views and may still be read-only from the last one, so the
    // mode is lifted for the new text and set again afterwards.
    e.SetReadOnlyMode(0);
    e.SetLabel(label);
    e.SetText(text, 0);
    e.SetReadOnlyMode(1);
    e.SetFocus(label, 1);
}

void CMainFrame::ShowButtonField(const FormField& field)
{
    FormButton->SetLabel(field.Label);
    FormButton->DisplayItem(1);
}

// The options are the FieldOption fields directly behind the select. With the select at 4, options
// at 5 to 7 and a text field at 8, the list gets three entries. StoreFieldValue later hands the
// entry's position to SelectOption, so the order must match the form's.
void CMainFrame::ShowSelectField()
{
    const HtmlForm& form = CurrentForm();
    const FormField& select = form.Fields[form.Current];
    ListBox->ResetContent();
    ListBox->SetMask(kListMaskSelect);
    // The first entry stands when no option has the select's value; if several have it, the last
    // one is chosen.
    int chosen = 0;
    for (std::size_t i = form.Current + 1; i < form.Fields.size() && form.Fields[i].Type == FieldOption;
         ++i) {
        const FormField& option = form.Fields[i];
        // An option without a label still gets a blank entry, which keeps list positions in step
        // with the options.
        const int entry = ListBox->AddString(option.Label.IsEmpty() ? CString(u" ") : option.Label);
        if (option.Value == select.Value) chosen = entry;
    }
    if (ListBox->GetCount() > 0) {
        ListBox->SetCurSel(chosen);
        ListBox->SetLabel(select.Label);
    }
    ListBox->DisplayItem(1);
}

void CMainFrame::ShowRouteList()
{
    ListBox->ResetContent();
    if (!StartPageRead) return;
    ListBox->SetMask(0);
    ListBox->SetLabel(u"検索結果");
    // SelectedRoute is a position in this list and also the index into Routes.Detail. The two
    // agree only while filled summaries come before empty ones.
    for (const CString& summary : Routes.Summary)
        if (!summary.IsEmpty()) ListBox->AddString(summary);
    ListBox->SetCurSel(SelectedRoute);
    ListBox->DisplayItem(1);
}

void CMainFrame::ShowTextView(const CString& title, const CString& text)
{
    const CString spoken = SetUpTextView(*OutputEdit, title, text);
    Announce(spoken, spoken.GetLength(), 1, FALSE);
}

void CMainFrame::ShowMenu()
{
    // Set before the menu is built, so that redraws and storing of the field behind it stay off
    // until OnMenuKey restores the screen layer.
    InputLayer = LayerMenu;
    MenuCtrl->InitPrompt();
    HTIVMENU root = MenuCtrl->AddMenu(nullptr, MenuRoot, kMenuRootHotKey, 1, CString());
    MenuCtrl->AddMenu(root, MenuClose, kMenuCloseHotKey, 0, KeyNameStrings[KEYNAME_SP] + u"z");
    MenuCtrl->SetFocus();
    MenuCtrl->DoModal();
}
