// The braille keys: the menu layer, the screen keys as a table of small handlers, field
// navigation with its skips, and the toggles of check boxes and radio buttons.
#include "FrameKeys.h"
#include "MainFrame.h"
#include "ShellRequests.h"

namespace {

using namespace tiv::brlkey;

constexpr UINT kSearchKey = Space | Dot2 | Dot3 | Dot4; // 54, "s"
constexpr UINT kRedrawKey = Space | Dot1 | Dot4; // 56, "c"
constexpr UINT kCloseKey = Enter | Dot1 | Dot3 | Dot5 | Dot6; // 458, "ent^^z"
// Keys that end text entry after the edit has had them.
constexpr UINT kEntryEndKeys[] = { Exit, Back, No, Yes, Enter };

bool EndsEntry(UINT key)
{
    for (UINT k : kEntryEndKeys)
        if (k == key) return true;
    return false;
}

// The range test relies on the radio and check box types standing together in the enumeration,
// from FieldRadio to FieldCheckboxChecked. A type inserted between them would count as a toggle
// here.
bool IsToggleField(int type)
{
    return type >= FieldRadio && type <= FieldCheckboxChecked;
}

} // namespace

// OnScreenKey searches the rows from the top and runs the first match; a key without a row goes to
// KeyToControl. Exit and Back share KeyBack, which tells them apart by the key it is given.
const CMainFrame::KeyRow CMainFrame::kScreenKeys[] = {
    { kSearchKey, &CMainFrame::KeySearch },
    { frame_keys::MainMenu, &CMainFrame::KeyMenu },
    { Exit, &CMainFrame::KeyBack },
    { Back, &CMainFrame::KeyBack },
    { kCloseKey, &CMainFrame::KeyClose },
    { frame_keys::NextItem, &CMainFrame::KeyNext },
    { frame_keys::PrevItem, &CMainFrame::KeyPrevious },
    { Repeat, &CMainFrame::KeyRedrawAndPass },
    { kRedrawKey, &CMainFrame::KeyRedrawAndPass },
    { Space, &CMainFrame::KeyToggle },
    { Enter, &CMainFrame::KeyEnter },
};

// A nonzero return from the menu means it used the key and stays open. Zero ends the menu: Exit
// and Back only leave it, while another key acts on the selected entry.
void CMainFrame::OnMenuKey(UINT key, LPARAM lParam)
{
    if (MenuCtrl->OnBrailleKey(key, lParam) != 0) return;
    // The layer has to change before the redraw, because ShowFocusedItem returns at once outside
    // LayerScreen.
    InputLayer = LayerScreen;
    if (key != Exit && key != Back && MenuCtrl->GetSelectID() == MenuClose)
        CloseProgram();
    else
        ShowFocusedItem();
}

void CMainFrame::OnScreenKey(UINT key, LPARAM lParam)
{
    // While a request runs only the close keys act.
    if (Session) {
        if (key == Exit || key == kCloseKey) CloseProgram();
        return;
    }
    if (EditInputMode) {
        // Exit reaches the edit as No, so during text entry it ends the entry and does not close
        // the program. The edit gets the key before the mode is cleared, and the key stops here:
        // an Enter that ends entry starts no search, and only the next one reaches KeyEnter.
        OutputEdit->OnBrailleKey(key == Exit ? No : key, lParam);
        if (EndsEntry(key)) EditInputMode = 0;
        return;
    }
    for (const KeyRow& row : kScreenKeys) {
        if (row.key == key) {
            (this->*row.handler)(key, lParam);
            return;
        }
    }
    KeyToControl(key, lParam);
}

void CMainFrame::KeySearch(UINT, LPARAM)
{
    // On the route screen CurrentForm would yield the search form, so without this test the key
    // would send a form that is not on view.
    if (ScreenId == ScreenRoutes) return;
    StoreFieldValue();
    AnnounceOutcome(StartSearch(CurrentForm()));
}

void CMainFrame::AnnounceOutcome(int outcome)
{
    // A refusal because a request runs stays silent.
    switch (outcome) {
    case transit::SearchSameStation:
        Announce(u"同じ駅が指定されています", -1, -1, FALSE);
        break;
    case transit::SearchNoDeparture:
        Announce(u"出発地が記入されていません", -1, -1, FALSE);
        break;
    case transit::SearchNoArrival:
        Announce(u"到着地が記入されていません", -1, -1, FALSE);
        break;
    // SearchStarted ends here too, as would a new outcome that has no case of its own.
    default:
        break;
    }
}

void CMainFrame::KeyMenu(UINT, LPARAM)
{
    // Storing has to come before ShowMenu, which switches to LayerMenu; from then on
    // StoreFieldValue does nothing and the typed text would not reach the form.
    StoreFieldValue();
    ShowMenu();
}

// Goes back one level: from a route's detail to the list, from elsewhere on the route or candidate
// screen to the search form. On the search form itself only Exit acts, by closing the program.
void CMainFrame::KeyBack(UINT key, LPARAM)
{
    if (ScreenId == ScreenSearch) {
        if (key == Exit) CloseProgram();
        return;
    }
    StoreFieldValue();
    if (ScreenId == ScreenRoutes && FocusItem == FocusRouteDetail) {
        FocusItem = FocusRouteList;
        ShowFocusedItem();
        return;
    }
    ReturnToSearchForm();
}

void CMainFrame::ReturnToSearchForm()
{
    // The screen is set first because FocusFirstField picks its form through CurrentForm, which
    // depends on ScreenId. The form's Current index stays untouched, so the focus returns to the
    // field it last stood on.
    ScreenId = ScreenSearch;
    FocusFirstField();
    ShowFocusedItem();
}

void CMainFrame::FocusFirstField()
{
    // A form without fields keeps the focus on the close button.
    FocusItem = CurrentForm().HasFields() ? FocusField : FocusClose;
}

void CMainFrame::KeyClose(UINT, LPARAM)
{
    CloseProgram();
}

void CMainFrame::KeyNext(UINT, LPARAM)
{
    StoreFieldValue();
    if (ScreenId == ScreenRoutes) {
        // Indexed by the current focus: close button, list, detail, then the close button again.
        // Entry 0 only fills the place of FocusField, which the range test keeps out.
        static const int kNext[] = { FocusField, FocusRouteList, FocusRouteDetail, FocusClose };
        if (FocusItem >= FocusClose && FocusItem <= FocusRouteDetail) FocusItem = kNext[FocusItem];
    } else {
        NextField();
    }
    ShowFocusedItem();
}

void CMainFrame::KeyPrevious(UINT, LPARAM)
{
    StoreFieldValue();
    if (ScreenId == ScreenRoutes) {
        // The reverse ring: close button to detail, detail to list, list to close button.
        static const int kPrevious[] = { FocusField, FocusRouteDetail, FocusClose, FocusRouteList };
        if (FocusItem >= FocusClose && FocusItem <= FocusRouteDetail) FocusItem = kPrevious[FocusItem];
    } else {
        PreviousField();
    }
    ShowFocusedItem();
}

// The close button is one more stop after the last field. With three fields of which index 1 is
// skipped, the focus goes 0, 2, close button, 0. An empty form, or one with only skipped fields,
// ends on the close button.
void CMainFrame::NextField()
{
    HtmlForm& form = CurrentForm();
    const int count = static_cast<int>(form.Fields.size());
    for (int i = FocusItem == FocusClose ? 0 : form.Current + 1; i < count; ++i) {
        if (!transit::IsSkippedField(form, i)) {
            form.Current = i;
            FocusItem = FocusField;
            return;
        }
    }
    FocusItem = FocusClose;
}

void CMainFrame::PreviousField()
{
    HtmlForm& form = CurrentForm();
    const int count = static_cast<int>(form.Fields.size());
    // The index is a signed int because it runs down to -1: from field 0 the loop starts at -1,
    // never runs, and the focus moves to the close button.
    for (int i = FocusItem == FocusClose ? count - 1 : form.Current - 1; i >= 0; --i) {
        if (!transit::IsSkippedField(form, i)) {
            form.Current = i;
            FocusItem = FocusField;
            return;
        }
    }
    FocusItem = FocusClose;
}

void CMainFrame::KeyRedrawAndPass(UINT key, LPARAM lParam)
{
    ShowFocusedItem();
    KeyToControl(key, lParam);
}

void CMainFrame::KeyToggle(UINT key, LPARAM lParam)
{
    const FormField* field = FocusItem == FocusField ? CurrentField() : nullptr;
    if (!field || !IsToggleField(field->Type)) {
        KeyToControl(key, lParam);
        return;
    }
    Toggle();
    ShowFocusedItem();
}

void CMainFrame::Toggle()
{
    HtmlForm& form = CurrentForm();
    const FormField& field = form.Fields[form.Current];
    // A copy, since field refers into the same form that SetChecked is given to change.
    const CString name = field.Name;
    switch (field.Type) {
    case FieldCheckbox:
    case FieldRadio:
        transit::SetChecked(form, name, form.Current);
        break;
    case FieldCheckboxChecked:
        transit::SetChecked(form, name, -1);
        break;
    case FieldRadioChecked: {
        // The check moves to the next radio button of the group, wrapping to its first.
        const int count = static_cast<int>(form.Fields.size());
        int next = -1;
        // Starting at step 1 leaves out the button itself, and the remainder wraps the search.
        // With 6 fields, a group at 2, 3 and 4 and the check on 4, the steps try 5, 0, 1 and stop
        // at 2. A button alone in its group finds none and stays checked.
        for (int step = 1; step < count && next < 0; ++step) {
            const int i = (form.Current + step) % count;
            if (form.Fields[i].Type == FieldRadio && form.Fields[i].Name == name) next = i;
        }
        if (next < 0) return;
        transit::SetChecked(form, name, next);
        // The current field follows the check, so the redraw in KeyToggle shows the newly checked
        // button.
        form.Current = next;
        break;
    }
    default:
        break;
    }
}

void CMainFrame::KeyEnter(UINT key, LPARAM)
{
    switch (ScreenId) {
    case ScreenSearch:
    case ScreenCandidates:
        if (FocusItem == FocusField) {
            StoreFieldValue();
            AnnounceOutcome(StartSearch(CurrentForm()));
        } else if (FocusItem == FocusClose) {
            // The close button ends the program only from the search form; on the other two
            // screens it leads back to that form.
            if (ScreenId == ScreenSearch) {
                CloseProgram();
            } else {
                StoreFieldValue();
                ReturnToSearchForm();
            }
        } else {
            Beep();
        }
        break;
    case ScreenRoutes:
        if (FocusItem == FocusClose) {
            StoreFieldValue();
            ReturnToSearchForm();
        } else if (FocusItem == FocusRouteList) {
            // The selection must be read while the focus is still on the list: StoreFieldValue
            // goes by FocusItem, and the detail view picks its text by SelectedRoute.
            StoreFieldValue();
            FocusItem = FocusRouteDetail;
            ShowFocusedItem();
        }
        break;
    default:
        (void)key;
        break;
    }
}

void CMainFrame::KeyToControl(UINT key, LPARAM lParam)
{
    switch (FocusItem) {
    case FocusField: {
        const FormField* field = CurrentField();
        // With no current field the type is -1, which lies outside the text range and leads to the
        // beep.
        const int type = field ? field->Type : -1;
        if (type >= FieldText && type <= FieldPassword) {
            // From the next key on, OnScreenKey sends input straight to the edit, past the key
            // table, until a key of kEntryEndKeys.
            if (key == DirectEntry) EditInputMode = 1;
            OutputEdit->OnBrailleKey(key, lParam);
        } else if (transit::IsButtonField(type)) {
            FormButton->OnBrailleKeyProc(key, lParam);
        } else if (type == FieldSelect) {
            ListBox->OnBrailleKeyProc(key, lParam);
        } else if (!field || IsToggleField(type)) {
            Beep();
        }
        break;
    }
    case FocusClose:
        CloseButton->OnBrailleKeyProc(key, lParam);
        break;
    case FocusRouteList:
        ListBox->OnBrailleKeyProc(key, lParam);
        break;
    case FocusRouteDetail:
        if (key == DirectEntry) EditInputMode = 1;
        OutputEdit->OnBrailleKey(key, lParam);
        break;
    default:
        break;
    }
}

// Copies what the shared control holds back into the form or SelectedRoute. Call it before
// changing FocusItem, ScreenId, InputLayer or the form's Current, since these decide where the
// value goes. Check boxes and radio buttons need nothing here, as Toggle writes to the form
// directly.
void CMainFrame::StoreFieldValue()
{
    if (InputLayer != LayerScreen) return;
    if (FocusItem == FocusRouteList) {
        SelectedRoute = ListBox->GetCurSel();
        return;
    }
    const FormField* field = FocusItem == FocusField ? CurrentField() : nullptr;
    if (!field) return;
    const CString name = field->Name;
    if (transit::IsTextField(field->Type))
        transit::SetFieldValue(CurrentForm(), name, OutputEdit->GetText());
    else if (field->Type == FieldSelect)
        transit::SelectOption(CurrentForm(), name, ListBox->GetCurSel());
}
