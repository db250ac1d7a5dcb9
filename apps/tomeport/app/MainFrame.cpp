// Tomeport's window: start-up and close, the platform's messages, the output operations and
// how each focus item is shown and stored back.
#include "MainFrame.h"

#include "Announce.h"
#include "EditSetUp.h"
#include "FolderChoice.h"
#include "JapaneseTextInput.h"
#include "MainFrameWindow.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "TomeportKeys.h"
#include "tivshellmsg.h"

using tomeport::FormField;

namespace {

// Runs the frame's life from creation to close and turns the current focus item into output on a
// few shared controls. ShowFocusItem chooses a presentation by Focus and, for form fields, by the
// field's kind; SaveFocusItem takes the user's input back from the same controls. Because one edit
// and one list box serve many items, input has to be saved before Focus or FormFieldIndex moves
// on. Closing stops the transfer and the unpacking before the settings are saved, and is put off
// while the folder dialog runs.
constexpr const char16_t* kMenuModule = u"TOMEPORT_MENU.lng";
constexpr const char16_t* kPromptModule = u"\\windows\\tivwrdJpn.lng";

} // namespace

// These stay zero until the constructor registers them. The message map refers to the variables
// themselves, so it sees the numbers assigned later.
UINT CMainFrame::s_endThreadMessage = 0;
UINT CMainFrame::s_recvProgressMessage = 0;
UINT CMainFrame::s_fileNameMessage = 0;

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_WM_CLOSE()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnBrailleKey)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKey)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOption)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnReadStop)
ON_MESSAGE(CMainFrame::kUnzipStepMessage, OnUnzipStep)
ON_REGISTERED_MESSAGE(CMainFrame::s_endThreadMessage, OnWinInetEndThread)
ON_REGISTERED_MESSAGE(CMainFrame::s_recvProgressMessage, OnWinInetRecvProgress)
ON_REGISTERED_MESSAGE(CMainFrame::s_fileNameMessage, OnWinInetFileName)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // Registered here rather than at static initialisation, which may come before the
    // platform's own.
    s_endThreadMessage = RegisterWindowMessageW(kWinInetEndThread);
    // Registering the same name again gives the same number, so constructing another frame changes
    // nothing for messages already under way.
    s_recvProgressMessage = RegisterWindowMessageW(kWinInetRecvProgress);
    s_fileNameMessage = RegisterWindowMessageW(kWinInetFileName);
}

CMainFrame::~CMainFrame()
{
    // A frame destroyed without WM_CLOSE still leaves no worker and no half unpacking behind.
    if (m_transfer) {
        // Cancel comes first; otherwise the wait would last until the request ended by itself.
        m_transfer->Cancel();
        m_transfer->WaitForThread();
    }
    DropUnpacking();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

// Builds the controls, then loads the settings, then shows the login screen. The order matters:
// the menu, prompt and buttons are reached through m_controls, and the first item can be shown
// only once the layer, focus and screen are set.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    m_controls.Create(this);
    Menu().OpenRes(kMenuModule);
    Prompt().OpenRes(kPromptModule);
    m_controls.Attach(m_hWnd, m_hShellWnd);
    // The nine labels follow items 4 to 12. The last is blank because ItemFormButton gets its
    // label each time it is shown.
    m_controls.LabelButtons({ u"ログイン", u"開く", u"閉じる", u"ダウンロード", u"資料詳細", u"次へ", u"前へ",
        u"選択したページへ移動", u"" });
    Button(ItemNext).SetHotKey(106, 16, 0);
    Button(ItemPrevious).SetHotKey(46, 16, 0);
    // Set ahead of LoadSettings, so that the default cannot overwrite a loaded value.
    RememberLogin = false;
    ProgramFolder = ReadProgramFolder();
    Unzipping = false;
    SettingsPath = GetSettingsPath();
    LoadSettings();
    // ShowFocusItem shows nothing on another layer, so this has to precede the call below.
    InputLayer = LayerScreen;
    LoginFocus = Focus = ItemUserId;
    Screen = LoginScreen;
    ShowFocusItem();
    UpdateActivity();
    return 0;
}

// A request still running is cancelled, and its worker waited for, and an unpacking still
// running is taken back, before the frame goes.
void CMainFrame::OnClose()
{
    // The folder dialog runs its loop inside a key handler of this frame: it ends first, and
    // the close comes again once that handler has returned (SelectFile).
    if (m_controls.IsCreated() && FileDialog().IsRunning()) {
        // The flag tells SelectFile to post WM_CLOSE again. Nothing is torn down yet, because the
        // key handler that opened the dialog is still on the stack.
        m_closePending = true;
        FileDialog().EndDialog(IDCANCEL);
        return;
    }
    if (m_transfer) {
        m_transfer->Cancel();
        m_transfer->WaitForThread();
        // UpdateActivity takes a non-null m_transfer as a running request, so the pointer is
        // cleared before it is called.
        m_transfer.reset();
        UpdateActivity();
    }
    DropUnpacking();
    SaveSettings();
    CTivFrameWnd::OnClose();
}

// ---- platform messages ----

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    // The base class gets the message too, whatever was done with the text here.
    HandJapaneseText(*this, FileDialog(), Edit(), wnd, data);
    return CTivFrameWnd::OnCopyData(wnd, data);
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // The message says "off": zero turns output on, any other value turns it off.
    OutputOn = wParam == 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOption(WPARAM option, LPARAM value)
{
    return ApplyReadingOption(m_controls.ReadingOptions(), option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    return HandleReadAll(Edit(), wParam);
}

LRESULT CMainFrame::OnReadStop(WPARAM wParam, LPARAM lParam)
{
    return HandleReadStop(Edit(), wParam, lParam);
}

// ---- output ----

void CMainFrame::Announce(const CString& text, int brailleIndex, int brailleMode, BOOL wait)
{
    AnnounceOnEdit(Edit(), OutputOn, text, brailleIndex, brailleMode, wait, true);
}

// Differs from Announce in the last argument, which leaves the speech out, and in never asking to
// wait.
void CMainFrame::ShowBraille(const CString& text, int brailleIndex, int brailleMode)
{
    AnnounceOnEdit(Edit(), OutputOn, text, brailleIndex, brailleMode, FALSE, false);
}

// ---- edit presentations ----

void CMainFrame::ShowTextEdit(const CString& label, const CString& text, BOOL asciiOnly)
{
    // The control code goes with the kind of input: 6 for ASCII only, as for passwords, and 4 for
    // other text.
    SetUpEdit(Edit(), label, text, { .asciiOnly = asciiOnly, .control = asciiOnly ? 6 : 4 });
    Edit().SetFocus(label, 1);
}

void CMainFrame::ShowPasswordEdit(const CString& label, const CString& text)
{
    SetUpEdit(Edit(), label, text, { .mask = 8, .asciiOnly = TRUE, .control = 6 });
    Edit().SetFocus(label, 1);
}

void CMainFrame::ShowReadOnlyEdit(const CString& label, const CString& text)
{
    SetUpEdit(Edit(), label, text, {});
    Edit().SetReadOnlyMode(1);
    Edit().SetFocus(label, 1);
}

// A check box or radio button: its state in the control code, a blank as its text.
void CMainFrame::ShowCheckbox(const CString& label, BOOL on)
{
    SetUpEdit(Edit(), label, u" ", { .control = on ? 1 : 2, .viewMode = -1 });
    Edit().SetReadOnlyMode(1);
    Edit().SetFocus(label, 1);
}

// Works as ShowCheckbox does, but with its own pair of control codes: 15 when chosen, 16 when not.
void CMainFrame::ShowRadio(const CString& label, BOOL on)
{
    SetUpEdit(Edit(), label, u" ", { .control = on ? 15 : 16, .viewMode = -1 });
    Edit().SetReadOnlyMode(1);
    Edit().SetFocus(label, 1);
}

void CMainFrame::ShowDetailsText(const CString& label, const CString& text)
{
    // The length of the spoken text is passed as the braille index, so the position is the end of
    // that text. Unlike the other presentations this one goes through Announce, and so depends on
    // OutputOn.
    const CString spoken = SetUpTextView(Edit(), label, text);
    Announce(spoken, spoken.GetLength(), 1, FALSE);
}

// ---- list presentations ----

namespace {

void ShowList(CTivListboxCtrl& list, int mask, const CString& label, const std::vector<CString>& entries, int index)
{
    // The list box is shared by every list item, so the entries of the one shown before have to go
    // first. The selection is set only after the new entries are in.
    list.ResetContent();
    list.SetMask(mask);
    list.SetLabel(label);
    for (const CString& entry : entries)
        list.AddString(entry);
    list.SetCurSel(index);
    list.DisplayItem(1);
}

} // namespace

void CMainFrame::ShowSearchTypes()
{
    ShowList(ListBox(), 0, u"検索種別", SearchNames, SearchTypeSelection.nIndex);
}

void CMainFrame::ShowLinks()
{
    // LinkLevel is -1 until a level is entered. Outside 0 to 63 an empty list is shown instead of
    // indexing the arrays.
    const bool level = LinkLevel >= 0 && LinkLevel < kLinkLevels;
    ShowList(ListBox(), 0, u" リンクリスト:", level ? LinkTexts[LinkLevel] : std::vector<CString>(),
        level ? LinkSelections[LinkLevel].nIndex : 0);
}

void CMainFrame::ShowResults()
{
    std::vector<CString> entries;
    for (const tomeport::ResultEntry& r : Results)
        entries.push_back(r.title + u" (" + r.author + u")");
    ShowList(ListBox(), 3, u"検索結果", entries, ResultSelection.nIndex);
}

void CMainFrame::ShowPageList()
{
    std::vector<CString> entries;
    // Pages count from 1 but rows from 0, so page 3 is row 2.
    for (int page = 1; page <= PageCount; ++page) {
        CString number;
        number.Format(u"%d", page);
        entries.push_back(number);
    }
    ShowList(ListBox(), 3, u"ページ選択", entries, PageSelection.nIndex);
}

// A select's options are the fields directly after it, up to the first field of another kind. With
// the select at index 4, value "b", and options "a" and "b" at 5 and 6, row 1 is chosen. Without a
// match row 0 is chosen; if several options match, the last one is.
void CMainFrame::ShowSelectList()
{
    const FormField* select = CurrentField();
    if (!select || select->kind != tomeport::KindSelect) return;
    std::vector<CString> entries;
    int chosen = 0;
    const auto& fields = CurrentForm.fields;
    for (std::size_t i = FormFieldIndex + 1; i < fields.size() && fields[i].kind == tomeport::KindOption; ++i) {
        if (fields[i].value == select->value) chosen = static_cast<int>(entries.size());
        entries.push_back(fields[i].label);
    }
    ShowList(ListBox(), 3, select->label, entries, chosen);
}

// ---- focus items ----

FormField* CMainFrame::CurrentField()
{
    // The pointer goes into CurrentForm.fields, so it must not be kept across a change of that
    // vector.
    if (FormFieldIndex < 0 || FormFieldIndex >= static_cast<int>(CurrentForm.fields.size())) return nullptr;
    return &CurrentForm.fields[FormFieldIndex];
}

bool CMainFrame::HasResultSelection() const
{
    return ResultSelection.nIndex >= 0 && ResultSelection.nIndex < static_cast<int>(Results.size());
}

void CMainFrame::ShowFocusItem()
{
    if (InputLayer != LayerScreen) return;
    // Null when no result is selected. The download, details and summary items below rely on that
    // to fall back to a message or an empty text.
    const tomeport::ResultEntry* selected = HasResultSelection() ? &Results[ResultSelection.nIndex] : nullptr;
    switch (Focus) {
    case ItemSearchTypes:
        return ShowSearchTypes();
    case ItemLinks:
        return ShowLinks();
    case ItemResults:
        return ShowResults();
    case ItemPages:
        return ShowPageList();
    case ItemDownload:
        // Focus stays on the item even when the result offers no download; the user then hears why
        // instead of the button's label.
        if (selected && !selected->postBody.IsEmpty())
            Button(Focus).DisplayItem(1);
        else
            Announce(u"ダウンロード出来ない項目です", -1, -1, FALSE);
        return;
    case ItemDetails:
        if (selected && !selected->detailUrl.IsEmpty())
            Button(Focus).DisplayItem(1);
        else
            Announce(u"資料詳細がありません", -1, -1, FALSE);
        return;
    case ItemFormButton:
        if (RequestItemIndex < 0 || RequestItemIndex >= static_cast<int>(RequestItems.size())) return;
        Button(Focus).SetLabel(RequestItems[RequestItemIndex].title);
        Button(Focus).DisplayItem(1);
        return;
    case ItemUserId:
        return ShowTextEdit(u"トームポートID", UserId, TRUE);
    case ItemPassword:
        return ShowPasswordEdit(u"パスワード", Password);
    case ItemSummary:
        return ShowReadOnlyEdit(u"詳細", selected ? selected->summary : CString());
    case ItemDetailsText:
        return ShowDetailsText(u"資料詳細", DetailsText);
    case ItemFormField:
        break;
    default:
        // Covers the buttons with fixed labels. ItemFormButton lies outside the range, since its
        // label has to be set first.
        if (Focus >= ItemLogin && Focus <= ItemGoToPage) Button(Focus).DisplayItem(1);
        return;
    }
    FormField* field = CurrentField();
    if (!field) return;
    switch (field->kind) {
    case tomeport::KindText:
    case tomeport::KindTextarea:
        return ShowTextEdit(field->label, field->value, FALSE);
    case tomeport::KindTextAscii:
        return ShowTextEdit(field->label, field->value, TRUE);
    case tomeport::KindPassword:
        return ShowPasswordEdit(field->label, field->value);
    case tomeport::KindSubmit:
    case tomeport::KindReset:
        // Submit and reset fields borrow the one form button, so it is relabelled at each showing.
        Button(ItemFormButton).SetLabel(field->label);
        Button(ItemFormButton).DisplayItem(1);
        return;
    case tomeport::KindSelect:
        return ShowSelectList();
    case tomeport::KindRadio:
        return ShowRadio(field->label, field->checked == 1);
    case tomeport::KindCheckbox:
        return ShowCheckbox(field->label, field->checked == 1);
    case tomeport::KindClose:
        Button(ItemClose).DisplayItem(1);
        return;
    default:
        return; // options and hidden fields show nothing
    }
}

// The counterpart of ShowFocusItem: it reads the shared control into whatever Focus names, so it
// is right only while that item is still the one shown. Buttons and read-only texts have nothing
// to store.
void CMainFrame::SaveFocusItem()
{
    if (InputLayer != LayerScreen) return;
    switch (Focus) {
    case ItemSearchTypes:
        return SearchTypeSelection.SaveFrom(ListBox());
    case ItemLinks:
        if (LinkLevel >= 0 && LinkLevel < kLinkLevels) LinkSelections[LinkLevel].SaveFrom(ListBox());
        return;
    case ItemResults:
        return ResultSelection.SaveFrom(ListBox());
    case ItemPages:
        return PageSelection.SaveFrom(ListBox());
    case ItemUserId:
        UserId = Edit().GetText(0);
        return;
    case ItemPassword:
        Password = Edit().GetText(0);
        return;
    case ItemFormField:
        break;
    default:
        return;
    }
    FormField* field = CurrentField();
    if (!field) return;
    if (tomeport::IsEditKind(field->kind)) {
        field->value = Edit().GetText(0);
        return;
    }
    switch (field->kind) {
    case tomeport::KindSelect: {
        const int n = ListBox().GetCurSel();
        // Reverses the row count of ShowSelectList: with the select at index 4, row 1 is field 4 +
        // 1 + 1 = 6. Without a selected row, or past the last field, the old value stays.
        const std::size_t chosen = static_cast<std::size_t>(FormFieldIndex) + n + 1;
        if (n >= 0 && chosen < CurrentForm.fields.size()) field->value = CurrentForm.fields[chosen].value;
        return;
    }
    // Radio buttons and check boxes end here: their state is in the field's checked member, and
    // the edit holds only a blank for them.
    default:
        return;
    }
}

// Unpacking is tested before a transfer and so wins if both are present. When neither runs only
// Ready changes, and Activity keeps its last value.
void CMainFrame::UpdateActivity()
{
    if (Unzipping) {
        Activity = ActivityUnzip;
        Ready = false;
    } else if (m_transfer) {
        Activity = ActivityPage;
        Ready = false;
    } else {
        Ready = true;
    }
}

CString CMainFrame::SelectFile(const CString& startFolder)
{
    const CString chosen = ChooseFolder(FileDialog(), this, m_hShellWnd, startFolder);
    if (!m_closePending) return chosen;
    m_closePending = false;
    // Posted rather than called, so that the key handler calling this returns before OnClose runs
    // again. The empty result reads as no folder chosen, even if one was.
    PostMessage(WM_CLOSE);
    return CString();
}
