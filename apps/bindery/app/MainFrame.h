// Bindery's main window: two folder fields, their folder dialogs, the convert and close
// buttons, the menu, bindery.ini (shared with Tomeport) and the conversion of a folder of
// braille books into DAISY books.
#pragma once

#include "Announce.h"
#include "ConversionProgress.h"
#include "FrameControls.h"
#include "TivFrameWnd.h"
#include "afxmt.h"

class CMainFrame : public CTivFrameWnd, public CAnnouncer {
public:
    enum Layer { LayerMenu = 0, LayerScreen = 1 };
    // The focus items; items 0 to 3 are the buttons of the same number.
    enum Item {
        ItemConvert = 0,
        ItemClose = 1,
        ItemInputDialog = 2,
        ItemOutputDialog = 3,
        ItemInputFolder = 4,
        ItemOutputFolder = 5,
    };
    static constexpr int kButtonCount = 4;

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    void OnClose();
    LRESULT OnKeyMessage(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKeyMessage(WPARAM cell, LPARAM lParam);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOption(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadStop(WPARAM wParam, LPARAM lParam);

    // Output on the edit, only while OutputOn.
    void Announce(const CString& text, int position, int mode, BOOL sync) override;
    void AnnounceBrailleOnly(const CString& text, int position, int mode) override;
    // The conversion's progress callback.
    void ReportPercent(int percent);
    // The folder dialog from the start path; the folder chosen, or "" when none was.
    CString ChooseFolder(const CString& startPath);

    void LoadSettings();
    void SaveSettings();
    void ShowFocusItem();
    void ShowEdit(const CString& label, const CString& text);

    CTivEdit& Edit() { return m_controls.Edit(); }
    CTivFileDialog& FileDialog() { return m_controls.FileDialog(); }
    CTivMenuCtrl& Menu() { return m_controls.Menu(); }

    int InputLayer = LayerScreen;
    BOOL OutputOn = 1;
    BOOL EditTyping = 0; // every key goes to the edit
    int Focus = ItemInputFolder;
    CString InputFolder;
    CString OutputFolder;
    CString ProgramFolder; // the conversion's template folder
    CString SettingsPath;
    // Guards the count of volumes converted, which the conversion's worker writes.
    CCriticalSection ProgressLock;

    DECLARE_MESSAGE_MAP()

private:
    void OnMenuKey(UINT key);
    void OpenMenu();
    void OnScreenKey(UINT key);
    bool HandleScreenKey(UINT key);
    void SaveEditText();
    void MoveFocus(int direction);
    void Convert();
    void ChooseInto(CString& folder);

    CFrameControls m_controls { kButtonCount, false };
    bool m_closePending = false; // a close came while the folder dialog ran
    CConversionProgress m_progress;
};
