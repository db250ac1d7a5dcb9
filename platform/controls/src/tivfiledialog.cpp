/*
 * Runs a modal dialog that returns a path, either typed into an edit field or picked from a folder
 * listing. DoModal resets the state, has the main window send its keys here and pumps messages
 * until Finish clears m_running. WindowProc hands keys to OnKey, which serves the entry field, or
 * OnBrowseKey while the folder dialog is listing. Typing a character in the list switches to the
 * entry field for the rest of that run. An accepted path is stored in m_chosen before Finish, and
 * GetPathName reads it afterwards.
 */
#include <algorithm>

#include "tivctrl.h"
#include "tivnestedloop.h"
#include "winfile.h"

namespace {

struct DialogTitle {
    const char16_t* id;
    const char16_t* title;
};
constexpr DialogTitle kTitles[] = {
    { CTivFileDialog::kSaveDialog, u"保存するファイル" },
    { CTivFileDialog::kOpenDialog, u"開くファイル" },
    { CTivFileDialog::kFolderDialog, u"フォルダの選択" },
};
constexpr const char16_t* kDefaultTitle = u"ファイル";
constexpr const char16_t* kEmptyFolder = u"空のフォルダ";

bool IsFolder(const CString& path)
{
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder a path names or lies in, ending in a backslash.
CString FolderOf(const CString& path)
{
    if (path.IsEmpty()) return u"\\";
    if (path[path.GetLength() - 1] == u'\\') return path;
    // Only an existing folder gains a backslash. Any other path is cut after its last one:
    // "\a\new.txt" gives "\a\".
    if (IsFolder(path)) return path + u"\\";
    int slash = path.ReverseFind(u'\\');
    return slash < 0 ? CString(u"\\") : path.Left(slash + 1);
}

// Folders (ending in a backslash) before files, each by name regardless of case.
bool ListedBefore(const CString& a, const CString& b)
{
    // Reads the last character, so neither name may be empty.
    bool folderA = a[a.GetLength() - 1] == u'\\', folderB = b[b.GetLength() - 1] == u'\\';
    if (folderA != folderB) return folderA;
    return a.CompareNoCase(b) < 0;
}

// The extension of a path's last component with its dot, or empty.
CString ExtensionOf(const CString& path)
{
    int dot = path.ReverseFind(u'.');
    // A dot in a folder name does not count: "\a.b\c" has no extension.
    if (dot < 0 || path.Find(u'\\', dot) >= 0) return CString();
    return path.Mid(dot);
}

} // namespace

CTivFileDialog::CTivFileDialog()
{
    m_entry.SetMultiLine(0);
    m_entry.SetAsciiOnly(0);
    // Code 4 has no state word in the edit field, so nothing is added after the path.
    m_entry.SetControl(4);
}

void CTivFileDialog::SetInitDlg(HWND taskWnd, const CString& dialogId, int flag)
{
    SetTaskWnd(taskWnd);
    m_dialogId = dialogId;
    m_initFlag = flag;
}

void CTivFileDialog::SetInitPath(const CString& path, int maxLength)
{
    m_initPath = path;
    // Zero or a negative length selects the default maximum.
    m_maxLength = maxLength > 0 ? maxLength : kDefaultMaxPath;
}

CString CTivFileDialog::Title() const
{
    for (const DialogTitle& t : kTitles)
        if (m_dialogId == t.id) return t.title;
    return kDefaultTitle;
}

CString CTivFileDialog::GetPathName() const
{
    if (m_pos < 0 || m_pos >= GetSize()) return CString();
    return m_chosen[static_cast<std::size_t>(m_pos)];
}

INT_PTR CTivFileDialog::DoModal()
{
    m_chosen.clear();
    m_pos = 0;
    // A second call while the loop is running is turned away, as is one without a live main window
    // to supply the keys.
    if (m_running || !::IsWindow(m_mainWnd)) return IDCANCEL;
    if (!m_hWnd && !Create(nullptr)) return IDCANCEL;
    m_entry.SetLocalWnd(m_hWnd);
    m_entry.SetTaskWnd(m_taskWnd);
    // Also clears the cursor state of an earlier run, so the next SetText puts the cursor at the
    // end of the path.
    m_entry.Empty();
    m_browsing = m_dialogId == kFolderDialog;
    if (m_browsing) {
        StartBrowsing();
    } else {
        m_entry.SetText(m_initPath.Left(m_maxLength));
        m_entry.SetFocus(Title(), 1);
    }

    m_result = IDCANCEL;
    // Running only once the keys reach this dialog.
    ::SendMessage(m_mainWnd, tiv::kSetModalKeyWnd, reinterpret_cast<WPARAM>(static_cast<CWnd*>(this)), 0);
    m_running = true;
    MSG msg;
    while (m_running) {
        if (!::IsWindow(m_mainWnd)) {
            Finish(IDCANCEL);
            break;
        }
        // GetMessage would block on an empty queue, so the wait is announced just before it.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) tiv::NotifyNestedLoopWait();
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The program is ending: the loop above it must see the quit too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            Finish(IDCANCEL);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    ::SendMessage(m_mainWnd, tiv::kClearModalKeyWnd, 0, 0);
    return m_result;
}

void CTivFileDialog::EndDialog(INT_PTR result)
{
    if (!m_running) return;
    // IDOK with an unacceptable path ends the dialog as a cancel, whereas Enter in OnKey beeps and
    // stays open.
    if (result == IDOK && Acceptable(m_entry.GetText()))
        Confirm();
    else
        Finish(IDCANCEL);
}

void CTivFileDialog::Finish(INT_PTR result)
{
    m_result = result;
    m_running = false;
    // A key sent from another thread is handled inside GetMessage, which goes on waiting:
    // a posted message wakes the loop.
    if (m_hWnd) PostMessage(WM_NULL);
}

bool CTivFileDialog::Acceptable(const CString& path) const
{
    if (path.IsEmpty()) return false;
    if (m_dialogId == kFolderDialog) return true;
    if (path[path.GetLength() - 1] == u'\\') return false;
    // Opening needs an existing file. A save path need not exist; it only has to be non-empty and
    // not end in a backslash.
    if (m_dialogId == kOpenDialog) {
        DWORD attributes = GetFileAttributesW(path);
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    return true;
}

void CTivFileDialog::Confirm()
{
    CString path = m_entry.GetText();
    CString extension = ExtensionOf(m_initPath);
    // The initial path's extension is added, not swapped in: with ".txt", "memo" becomes
    // "memo.txt" and "memo.doc" becomes "memo.doc.txt". Case is ignored, so "memo.TXT" stays.
    if (m_fixedExtension && !extension.IsEmpty() && ExtensionOf(path).CompareNoCase(extension) != 0)
        path += extension;
    m_chosen.assign(1, path);
    Finish(IDOK);
}

void CTivFileDialog::OnKey(UINT key)
{
    using namespace tiv::brlkey;
    if (m_browsing) {
        OnBrowseKey(key);
        return;
    }
    if (key == Exit || key == Back) {
        Finish(IDCANCEL);
    } else if (key == Enter) {
        if (Acceptable(m_entry.GetText()))
            Confirm();
        else
            Beep();
    } else if (key == Repeat) {
        m_entry.SetFocus(Title(), 1);
    } else if (!m_entry.OnBrailleKey(key)) {
        Beep();
    }
    // Checked after the key because the entry field itself knows no limit; whatever passes the
    // maximum is cut from the end of the path.
    KeepWithinMaximum();
}

void CTivFileDialog::KeepWithinMaximum()
{
    if (m_entry.GetText().GetLength() <= m_maxLength) return;
    m_entry.SetText(m_entry.GetText().Left(m_maxLength));
    Beep();
}

BOOL CTivFileDialog::OnCopyData(CWnd*, COPYDATASTRUCT* data)
{
    const JPNDATA* text = tiv::JpnDataFrom(data);
    if (!m_running || !text || text->dwInput != 1) return FALSE;
    // Text from Japanese input leaves the list just as a typed character does.
    if (m_browsing) StartTyping();
    BOOL taken = m_entry.OnReadJPNEditTXT(text);
    KeepWithinMaximum();
    return taken;
}

LRESULT CTivFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == tiv::kModalBrailleKey) {
        if (m_running) OnKey(static_cast<UINT>(wParam));
        return 0;
    }
    if (message == tiv::kModalCursorKey) {
        // The list shows its items without a cursor, so cursor keys are ignored while browsing.
        if (m_running && !m_browsing) m_entry.OnBrailleCursor(wParam, lParam);
        return 0;
    }
    return CTivCtrlBase::WindowProc(message, wParam, lParam);
}

// ---- the folder dialog's list ----

void CTivFileDialog::StartBrowsing()
{
    ListFolder(FolderOf(m_initPath));
    Speak(Title());
    AnnounceItem(true);
}

void CTivFileDialog::ListFolder(const CString& folder)
{
    m_folder = folder;
    m_items.clear();
    m_item = 0;
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW(folder + u"*", &found);
    // A folder that cannot be searched leaves the list empty, and AnnounceItem then reports it as
    // an empty folder.
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        CString name(found.cFileName);
        // In a do-while loop, continue goes to the FindNextFileW test, so the search still
        // advances.
        if (name == u"." || name == u"..") continue;
        // The trailing backslash marks a folder from here on: sorting and OpenItem test for it,
        // and appending the item to m_folder gives a complete folder path.
        m_items.push_back(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? name + u"\\" : name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(m_items.begin(), m_items.end(), ListedBefore);
}

CString CTivFileDialog::GetListedItem() const
{
    if (m_item < 0 || m_item >= static_cast<int>(m_items.size())) return CString();
    return m_items[static_cast<std::size_t>(m_item)];
}

void CTivFileDialog::AnnounceItem(bool withFolder) const
{
    CString item = m_items.empty() ? CString(kEmptyFolder) : GetListedItem();
    if (withFolder) Speak(m_folder);
    ShowBraille(item, -1);
    Speak(item);
}

void CTivFileDialog::OnBrowseKey(UINT key)
{
    using namespace tiv::brlkey;
    const int last = static_cast<int>(m_items.size()) - 1;
    if (key == Exit || key == Back) {
        Finish(IDCANCEL);
    } else if (key == Enter) {
        // In an empty folder the listed item is empty, so the folder itself is chosen.
        m_chosen.assign(1, m_folder + GetListedItem());
        Finish(IDOK);
    } else if (key == ScrollUp || key == Previous) {
        MoveItem(m_item - 1);
    } else if (key == ScrollDown || key == Next) {
        MoveItem(m_item + 1);
    } else if (key == First) {
        MoveItem(0);
    } else if (key == Last) {
        // With an empty list last is -1, which MoveItem answers with a beep.
        MoveItem(last);
    } else if (key == CharRight) {
        OpenItem();
    } else if (key == CharLeft) {
        OpenParent();
    } else if (key == Repeat) {
        AnnounceItem(true);
    } else if (tiv::BrailleKeyToAscii(key) != 0) {
        // The switch comes first, so the key that caused it becomes the first character typed
        // after the folder.
        StartTyping();
        m_entry.OnBrailleKey(key);
        KeepWithinMaximum();
    } else {
        Beep();
    }
}

void CTivFileDialog::MoveItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        Beep();
        return;
    }
    m_item = index;
    AnnounceItem(false);
}

void CTivFileDialog::OpenItem()
{
    CString item = GetListedItem();
    if (item.IsEmpty() || item[item.GetLength() - 1] != u'\\') {
        Beep();
        return;
    }
    ListFolder(m_folder + item);
    AnnounceItem(true);
}

void CTivFileDialog::OpenParent()
{
    // A lone backslash is the root and has no parent.
    if (m_folder.GetLength() <= 1) {
        Beep();
        return;
    }
    CString child = m_folder.Left(m_folder.GetLength() - 1);
    int slash = child.ReverseFind(u'\\');
    // For "\a\b\" the child is "\a\b", the name "b\" and the new folder "\a\". The name is taken
    // before ListFolder replaces m_folder.
    CString name = child.Mid(slash + 1) + u"\\";
    ListFolder(child.Left(slash + 1));
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == name) m_item = static_cast<int>(i);
    AnnounceItem(true);
}

// The user writes a path of their own, starting from the folder on show.
void CTivFileDialog::StartTyping()
{
    m_browsing = false;
    m_entry.SetText(m_folder.Left(m_maxLength));
    // The title is not spoken here, so it does not run ahead of the feedback for the text that
    // follows.
    m_entry.SetFocus(Title(), 0);
}
