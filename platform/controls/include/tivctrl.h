// The device's speech- and braille-aware controls: edit, list box, button, menu
// and prompt. Each keeps its state and announces through the device transcript
// (tivdevice.h): speech is what the device would speak, braille the text of the
// braille line with the cursor cell in the event's value (-1: no cursor).
//
// There is no screen: only state and announcements matter. A control works with or
// without a window; Create gives it one as a child of the given parent.
//
// Keys are the shell's braille key codes (bit sets, see tiv::brlkey). Across the
// controls the same keys move: up-scroll (and 24 outside the edit) to the previous
// line or item, down-scroll (and 48 outside the edit) to the next, 30 to the first,
// 240 to the last, 94 reads again. At an end the control stays and asks the shell
// (the task window) for its refusal beep.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "afxwin.h"
#include "tivkeycodes.h"
#include "tivshellmsg.h"

namespace tiv {

namespace brlkey {
// Command chords that the controls use.
constexpr UINT Previous = Space | Dot1; // 24
constexpr UINT Next = Space | Dot4; // 48
constexpr UINT First = Space | Dot1 | Dot2 | Dot3; // 30
constexpr UINT Last = Space | Dot4 | Dot5 | Dot6; // 240
constexpr UINT Repeat = Space | Dot1 | Dot2 | Dot3 | Dot5; // 94
constexpr UINT CharLeft = Space | Dot3; // 18
constexpr UINT CharRight = Space | Dot6; // 144
constexpr UINT Back = Space | Dot1 | Dot5; // 88
constexpr UINT Exit = Space | Dot1 | Dot3 | Dot5 | Dot6; // 218
constexpr UINT Yes = Dot1 | Dot3 | Dot4 | Dot5 | Dot6; // 234, the letter y
constexpr UINT No = Dot1 | Dot3 | Dot4 | Dot5; // 106, the letter n
constexpr UINT DirectEntry = Backspace | Dot1 | Dot4; // 41, "bs^^c"
} // namespace brlkey

// Messages of a program's modal key window (the frame base's numbers).
constexpr UINT kModalBrailleKey = 3035;
constexpr UINT kModalCursorKey = 3135;
constexpr UINT kSetModalKeyWnd = 3144;
constexpr UINT kClearModalKeyWnd = 3164;

// North American computer braille, six dots: the ASCII character of a chord (a key
// code made only of dot bits; letters come out in lower case), or 0 when the key
// is not a plain chord. The empty chord is not a key and gives 0 too.
char16_t BrailleKeyToAscii(UINT key);
// The chord of an ASCII character (either case for letters; "`{|}~" share the cells
// of "@[\]^"), or 0 for a character outside the table. A blank gives 0.
UINT AsciiToBrailleKey(char16_t ch);

// Texts of the resource modules by number. The platform's module reader plugs in
// here; with no loader every text is empty.
using ResourceTextLoader = std::function<CString(const CString& module, UINT id)>;
void SetResourceTextLoader(ResourceTextLoader loader);
CString LoadResourceText(const CString& module, UINT id);

} // namespace tiv

namespace tiv {
// The record of a WM_COPYDATA when it is Japanese text input of full size, else null.
const JPNDATA* JpnDataFrom(const COPYDATASTRUCT* cds);
} // namespace tiv

// Shared by all controls: windows, reading options and the output helpers.
class CTivCtrlBase : public CWnd {
public:
    using CWnd::Create;
    // A child window of the parent (or a top-level one without a parent).
    BOOL Create(CWnd* parent = nullptr, UINT id = 0);

    // The local window is the frame that owns the control; the task window is the
    // shell, which gets the refusal beep.
    void SetLocalWnd(HWND hwnd) { m_localWnd = hwnd; }
    void SetLocalWnd(CWnd* wnd) { m_localWnd = wnd ? wnd->GetSafeHwnd() : nullptr; }
    void SetTaskWnd(HWND hwnd) { m_taskWnd = hwnd; }
    void SetTaskWnd(CWnd* wnd) { m_taskWnd = wnd ? wnd->GetSafeHwnd() : nullptr; }
    void SetCtrlLocalWnd(HWND hwnd) { SetLocalWnd(hwnd); }
    void SetCtrlLocalWnd(CWnd* wnd) { SetLocalWnd(wnd); }
    void SetCtrlTaskWnd(HWND hwnd) { SetTaskWnd(hwnd); }
    void SetCtrlTaskWnd(CWnd* wnd) { SetTaskWnd(wnd); }
    HWND GetLocalWnd() const { return m_localWnd; }
    HWND GetTaskWnd() const { return m_taskWnd; }

    void SetReadingGrade(int grade) { m_readingGrade = grade; }
    int GetReadingGrade() const { return m_readingGrade; }
    // The presentation mask is kept for the caller; it changes no announcement.
    void SetMask(int mask) { m_mask = mask; }
    int GetMask() const { return m_mask; }
    void SetLabel(const CString& label) { m_label = label; }
    const CString& GetLabel() const { return m_label; }

protected:
    static void Speak(const CString& text);
    static void ShowBraille(const CString& text, int cursor);
    // The label followed by a blank unless it ends in one or is empty.
    CString LabelPrefix() const;
    // The shell's refusal beep, asked of the task window.
    void Beep() const;

    HWND m_localWnd = nullptr;
    HWND m_taskWnd = nullptr;
    int m_readingGrade = 0;
    int m_mask = 0;
    CString m_label;
};

// An edit: a label, a text (one line, or lines separated by CR LF), a cursor, and the
// output device of every program (PlayBrl, PlayTts).
class CTivEdit : public CTivCtrlBase {
public:
    // Clears label, text and cursor; the next SetText puts the cursor at the end.
    void Empty();
    void SetAsciiOnly(int on) { m_asciiOnly = on != 0; }
    void SetMultiLine(int on) { m_multiLine = on != 0; }
    void SetViewMode(int mode) { m_viewMode = mode; }
    // Presentation code; 1/2 (check box on/off) and 15/16 (radio on/off) add the
    // state to what is announced, and 0 (button), 3 (select list) and 9 (link) the kind.
    void SetControl(int code) { m_control = code; }
    void SetLanguMode(int mode) { m_languMode = mode; }
    void SetReadOnlyMode(int on) { m_readOnly = on != 0; }
    void SetBrlMode(int mode) { m_brlMode = mode; }
    void SetAdvanceVoice(int value) { m_advanceVoice = value; }
    void SetJpnLangMode(int mode) { m_jpnLangMode = mode; }
    void SetJpnKeyMode(int mode) { m_jpnKeyMode = mode; }

    // Replaces the text. The cursor stays where it was last put (clamped), or goes to
    // the end after Empty. A nonzero show announces the field.
    void SetText(const CString& text, int show = 0);
    // The whole text; the argument is kept for callers and selects nothing.
    CString GetText(int part = 0) const;
    void SetWindowText(LPCWSTR text) { SetText(CString(text)); }
    void GetWindowText(CString& text) const { text = m_body; }

    // Focuses the field under the label; shows it in braille, and speaks it when
    // speak is nonzero.
    void SetFocus(const CString& label, int speak);

    void SetCursor(int column, int line = 0);
    int GetCursorPos() const; // column in the cursor's line
    int GetCursorLine() const;
    int GetCursorOffset() const { return m_cursor; }
    int GetLineCount() const;
    CString GetLine() const; // the cursor's line
    CString GetLine(int line) const;

    // Output: braille line (an empty text clears it and is not recorded), speech (an
    // empty text flushes and is not recorded), the screen line, synchronous speech.
    void PlayBrl(int position, const CString& text, int mode);
    void PlayTts(const CString& text);
    void PlayDsp(const CString& text) { m_display = text; }
    void SetDsp(int on) { m_displayOn = on != 0; }
    void SetSync(int on) { m_sync = on != 0; }

    // A braille key: typed chords (computer braille), space, "bs^^", enter in a
    // multi-line text, the scroll keys by line, 18/144 by character, 30/240 to the
    // start/end, 94 reads the line. 1 when the edit used the key, 0 for the caller's.
    // While the device's warning-message option is 1 the scroll keys move the cursor
    // silently and an end gives no beep: the caller reports.
    // "bs^^c" (41) starts direct entry, which the caller's answer keys end: "y" (234) and
    // "n" (106) end it without being typed, enter, 88 and 218 end it after acting as usual.
    int OnBrailleKey(UINT key, LPARAM data = 0);
    bool IsDirectEntry() const { return m_directEntry; }
    // A cursor-routing key on the braille line: the cursor goes to that cell.
    int OnBrailleCursor(WPARAM cell, LPARAM data = 0);
    // Japanese text input: inserted at the cursor. FALSE when refused.
    BOOL OnReadJPNEditTXT(const JPNDATA* data);
    // Read-all speaks the text from the cursor's line to the end.
    void OnReadAll();
    void OnReadAllEnd(int ended) { m_readingAll = ended == 0 && m_readingAll; }
    // The reading stopped wParam characters after where it began: the cursor goes there.
    void PositionAtReadStop(WPARAM offset, LPARAM data = 0);

    bool IsReadOnly() const { return m_readOnly; }
    bool IsMultiLine() const { return m_multiLine; }
    bool IsAsciiOnly() const { return m_asciiOnly; }
    bool IsSync() const { return m_sync; }
    bool IsReadingAll() const { return m_readingAll; }
    int GetControl() const { return m_control; }
    int GetViewMode() const { return m_viewMode; }
    int GetLanguMode() const { return m_languMode; }
    int GetBrlMode() const { return m_brlMode; }
    int GetAdvanceVoice() const { return m_advanceVoice; }
    int GetJpnLangMode() const { return m_jpnLangMode; }
    int GetJpnKeyMode() const { return m_jpnKeyMode; }
    // The braille display model; the simulated device has type 8, a 32-cell display.
    static int GetCurrentDeviceType() { return s_deviceType; }
    static void SetCurrentDeviceType(int type) { s_deviceType = type; }
    const CString& GetDisplayText() const { return m_display; }
    bool IsDisplayOn() const { return m_displayOn; }

private:
    bool Insert(const CString& text);
    void ShowLine() const;
    void SpeakField() const;
    CString Shown(const CString& text) const;
    int LineStep(int direction);
    int CharStep(int direction);
    int MoveTo(int offset);
    int DeleteBefore();

    CString m_body;
    int m_cursor = 0;
    bool m_cursorPlaced = false;
    int m_cursorColumn = 0, m_cursorRow = 0; // as last asked by SetCursor
    bool m_cursorAsked = false;
    bool m_asciiOnly = false, m_multiLine = false, m_readOnly = false;
    bool m_sync = false, m_displayOn = true, m_readingAll = false, m_directEntry = false;
    int m_viewMode = 0, m_control = 4, m_languMode = 0, m_brlMode = 0;
    int m_advanceVoice = 0, m_jpnLangMode = 0, m_jpnKeyMode = 0;
    int m_readStart = 0;
    CString m_display;
    static inline int s_deviceType = 8;
};

#ifndef LB_ERR
#define LB_ERR (-1)
#endif

// A list box: a label, items and the current selection (-1 for none).
class CTivListboxCtrl : public CTivCtrlBase {
public:
    void ResetContent();
    int AddString(const CString& text); // index of the new item
    int InsertString(int index, const CString& text); // -1 appends; LB_ERR when out of range
    int DeleteString(int index); // items left, or LB_ERR
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_sel; }
    // An index outside the items clears the selection and gives LB_ERR.
    int SetCurSel(int index);
    int GetText(int index, CString& text) const; // length, or LB_ERR
    CString GetText(int index) const;

    // Announces the current item, after the label when withLabel is nonzero.
    void DisplayItem(int withLabel);
    // Moves by the keys; a plain chord jumps to the next item starting with its letter.
    int OnBrailleKeyProc(UINT key, LPARAM data = 0);
    int OnCursorKeyProc(WPARAM cell, LPARAM data = 0);

private:
    int Select(int index);
    int JumpToLetter(char16_t letter);

    std::vector<CString> m_items;
    int m_sel = -1;
};

// A button: its label and a hot key kept for the caller.
class CTivButtonCtrl : public CTivCtrlBase {
public:
    void SetHotKey(UINT key, UINT modifier, BOOL flag);
    UINT GetHotKey() const { return m_hotKey; }
    UINT GetHotKeyModifier() const { return m_hotModifier; }
    BOOL GetHotKeyFlag() const { return m_hotFlag; }
    void DisplayItem(int show);
    // Key 94 reads the button again; the caller acts on every other key.
    int OnBrailleKeyProc(UINT key, LPARAM data = 0);
    int OnCursorKeyProc(WPARAM cell, LPARAM data = 0);

private:
    UINT m_hotKey = 0, m_hotModifier = 0;
    BOOL m_hotFlag = FALSE;
};

struct HTIVMENU__;
using HTIVMENU = HTIVMENU__*;

// A menu tree: submenu headings and entries, each with an id, a hot key (the chord
// that chooses it inside the menu) and a key name shown beside its text. The text of
// an item is the text of its id in the module given to OpenRes.
class CTivMenuCtrl : public CTivCtrlBase {
public:
    static constexpr UINT NoId = 0xFFFF;

    // The text module of the item captions.
    BOOL OpenRes(const CString& module);
    // Empties and closes the menu.
    void InitPrompt();
    // Adds an item under parent (null: top level); returns its handle, or null when
    // the parent is not a heading of this menu.
    HTIVMENU AddMenu(HTIVMENU parent, UINT id, UINT hotKey, int popup, const CString& keyName,
        int* value = nullptr, int reserved = 0);
    // Focuses the menu; an open menu reads its current item again.
    void SetFocus();
    // Opens the menu on its first item and reads it; 0 when there is nothing to open.
    int DoModal();
    // Nonzero while the menu stays open. It closes with a choice (enter or a hot key
    // on an entry: GetSelectID), with 88 at the top level, or with 218.
    int OnBrailleKey(UINT key, LPARAM data = 0);
    int OnBrailleCursor(WPARAM cell, LPARAM data = 0);
    UINT GetSelectID() const { return m_selectId; }
    UINT GetCurrentID() const; // the item under the cursor of an open menu, else NoId
    bool IsOpen() const { return m_open; }
    CString GetCaption(HTIVMENU item) const;

private:
    struct Item {
        UINT id = 0;
        UINT hotKey = 0;
        bool popup = false;
        CString keyName;
        int* value = nullptr;
        int parent = -1;
        std::vector<int> children;
    };
    const std::vector<int>& Level() const;
    int Current() const;
    CString Caption(int index) const;
    void AnnounceCurrent() const;
    int Choose(int index);
    int MoveTo(int position);

    CString m_module;
    std::vector<Item> m_items; // item 0 is the root
    bool m_open = false;
    int m_level = 0; // the heading whose children are shown
    int m_pos = 0;
    UINT m_selectId = NoId;
};

// A prompt: a question with yes and no (kind 1) or a message with one answer (kind 0).
// The answers' words are texts 1 (yes), 2 (no) and 3 (the one answer) of the module given
// to OpenRes, the platform's "\windows\tivwrdJpn.lng".
class CTivPromptCtrl : public CTivCtrlBase {
public:
    static constexpr UINT kYesText = 1;
    static constexpr UINT kNoText = 2;
    static constexpr UINT kOkText = 3;

    BOOL OpenRes(const CString& module);
    // Opens the prompt; choice 0 starts on yes, 1 on no.
    void SetPrompt(const CString& text, int kind, int choice);
    // Focuses the prompt; an open prompt reads its question and choice.
    void SetFocus();
    // Nonzero while the prompt stays open. 234 answers yes, 106 no, enter the current
    // choice; 88 and 218 close it without an answer.
    int OnBrailleKey(UINT key, LPARAM data = 0);
    int OnBrailleCursor(WPARAM cell, LPARAM data = 0);
    // The answering key: 234 yes, 106 no, 256 for a message, 0 when none.
    UINT GetSelectKey() const { return m_selectKey; }
    bool IsOpen() const { return m_open; }
    const CString& GetPrompt() const { return m_text; }
    int GetChoice() const { return m_choice; }

private:
    int ChoiceCount() const { return m_kind == 0 ? 1 : 2; }
    CString ChoiceText(int choice) const;
    void Announce(bool withQuestion) const;
    int Answer(UINT key);
    int MoveTo(int choice);

    CString m_module;
    CString m_text;
    int m_kind = 1;
    int m_choice = 0;
    bool m_open = false;
    UINT m_selectKey = 0;
};

// The file chooser: a modal window in which the user writes the path of a file to save or
// to open. DoModal registers the dialog with the main window as its modal key window
// (message 3144 with the dialog's address; 3164 withdraws it), so that the frame base hands it
// the braille keys (3035) and routing keys (3135), and the frame hands it Japanese text input
// (OnCopyData); it then runs a message loop of its own until the user confirms or cancels.
//
// The dialog shows its title and the path on one line, cursor at the end of the path. Typed
// characters, space, "bs^^", the character keys (18/144), 30/240, the routing keys and
// Japanese text input edit the path; 94 reads it again. Enter confirms a path that is not
// empty and does not end in "" (for an open dialog, "190", only a file that exists); any
// other path gets the refusal beep. 218 and 88 cancel. The caller redisplays afterwards.
//
// The folder dialog ("110") starts as a list of the initial path's folder instead: its folders
// first, then its files, each group by name, folders ending in "\". The scroll keys, 24 and 48
// move through the list, 30/240 to its ends; 144 opens the folder under the cursor and 18 goes
// up to the parent folder; 94 reads the folder and the item again. Enter chooses the item under
// the cursor (the folder itself when it is empty). A typed character or Japanese text starts a
// path of the user's own after the folder's, which enter then chooses as it stands.
class CTivFileDialog : public CTivCtrlBase {
public:
    static constexpr const char16_t* kSaveDialog = u"1115";
    static constexpr const char16_t* kOpenDialog = u"190";
    static constexpr const char16_t* kFolderDialog = u"110";
    static constexpr int kDefaultMaxPath = 260;

    CTivFileDialog();

    BOOL OpenRes(const CString& module)
    {
        m_module = module;
        return TRUE;
    }
    void SetLanguMode(int mode) { m_languMode = mode; }
    void SetJpnLangMode(int mode) { m_jpnLangMode = mode; }
    void SetJpnKeyMode(int mode) { m_jpnKeyMode = mode; }
    int GetJpnLangMode() const { return m_jpnLangMode; }
    int GetJpnKeyMode() const { return m_jpnKeyMode; }

    // The window that registers the dialog as its modal key window.
    void SetMainWnd(CWnd* wnd) { m_mainWnd = wnd ? wnd->GetSafeHwnd() : nullptr; }
    void SetMainWnd(HWND wnd) { m_mainWnd = wnd; }
    // The shell window (for the refusal beep), the dialog's identifier ("1115" save, "190"
    // open) and a flag kept for the caller.
    void SetInitDlg(HWND taskWnd, const CString& dialogId, int flag);
    // The path the dialog starts with, and the longest path it takes (in characters;
    // below 1 the default).
    void SetInitPath(const CString& path, int maxLength);
    // Nonzero: a confirmed path without the extension of the initial path gets it.
    void SetFixedExtention(int fixed) { m_fixedExtension = fixed != 0; }

    // Runs the dialog; IDOK with one path chosen, IDCANCEL with none. IDCANCEL at once when
    // the main window is not a window.
    INT_PTR DoModal();
    // Ends a running dialog with IDOK or IDCANCEL (as if the user had), e.g. when the
    // program closes.
    void EndDialog(INT_PTR result);
    bool IsRunning() const { return m_running; }

    // The paths chosen by the last DoModal (0 or 1), and the one at the position.
    int GetSize() const { return static_cast<int>(m_chosen.size()); }
    void SetPos(int index) { m_pos = index; }
    CString GetPathName() const;

    // Japanese text input while the dialog runs: inserted at the cursor. FALSE otherwise.
    BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The path as written so far.
    CString GetEnteredPath() const { return m_entry.GetText(); }
    // The folder dialog's list: its folder and the item under the cursor (empty for none).
    const CString& GetListedFolder() const { return m_folder; }
    CString GetListedItem() const;

private:
    CString Title() const;
    void StartBrowsing();
    void ListFolder(const CString& folder);
    void AnnounceItem(bool withFolder) const;
    void OnBrowseKey(UINT key);
    void MoveItem(int index);
    void OpenItem();
    void OpenParent();
    void StartTyping();
    void OnKey(UINT key);
    void Confirm();
    void KeepWithinMaximum();
    bool Acceptable(const CString& path) const;
    void Finish(INT_PTR result);

    CString m_module;
    int m_languMode = 0, m_jpnLangMode = 0, m_jpnKeyMode = 0;
    HWND m_mainWnd = nullptr;
    CString m_dialogId;
    int m_initFlag = 0;
    CString m_initPath;
    int m_maxLength = kDefaultMaxPath;
    bool m_fixedExtension = false;
    CTivEdit m_entry;
    std::atomic<bool> m_running { false }; // read by tests from the user's thread
    INT_PTR m_result = 2;
    std::vector<CString> m_chosen;
    int m_pos = 0;
    bool m_browsing = false;
    CString m_folder;
    std::vector<CString> m_items;
    int m_item = 0;
};
