// RingPlay's main window: the six screens of the game, the keys that move
// through them, the routing keys that touch the ring, the quit question and
// the high score kept in RingPlay.ini.
#pragma once

#include <memory>
#include <vector>

#include "RingPuzzle.h"
#include "TivFrameWnd.h"
#include "tivctrl.h"

// Splits the work in two: m_puzzle holds the ring, the counters and the scoring, while the window
// holds what is shown and which keys count. Each screen has its own lines in m_lines and its own
// position in m_lineIndex, and m_screen selects the pair in use. m_layer is kept apart from
// m_screen, so the prompt can come up and go without the screen or its position being lost.
class CMainFrame : public CTivFrameWnd {
public:
    // The values index m_lines and m_lineIndex, so they must run from 0 without gaps and
    // kScreenCount must equal their number.
    enum Screen { ScreenStart, ScreenGame, ScreenStatus, ScreenLevelClear, ScreenGameOver, ScreenAllClear };
    static constexpr int kScreenCount = 6;
    enum Layer { LayerScreens = 1, LayerPrompt = 2 };
    static constexpr int kButtonCount = 5;

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    LRESULT OnBrailleKey(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKey(WPARAM cell, LPARAM lParam);
    LRESULT OnOutputOff(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadingOption(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadStop(WPARAM wParam, LPARAM lParam);

    // Output on the edit. ShowText always shows; Announce and Speak only while
    // the output switch is on.
    void ShowText(const CString& braille, const CString& speech, const CString& display);
    void Announce(const CString& text, BOOL wait);
    void Speak(const CString& text, BOOL wait);

    void LoadHighScore();
    // Writes the high score and saves RingPlay.ini at once.
    void SaveHighScore();

    int GetLayer() const { return m_layer; }
    Screen GetScreen() const { return m_screen; }
    int GetLineIndex() const { return m_lineIndex[m_screen]; }
    const std::vector<CString>& GetLines(Screen screen) const { return m_lines[screen]; }
    bool IsOutputOn() const { return m_outputOn; }
    const CString& GetSoundFolder() const { return m_soundFolder; }
    // Gives the live puzzle, not a copy: a ring, score or touch count changed through it is what
    // the next key works on.
    RingPuzzle& Puzzle() { return m_puzzle; }
    // Dereferences m_edit unchecked, so it may be called only while the edit exists.
    CTivEdit& Output() { return *m_edit; }

    DECLARE_MESSAGE_MAP()

private:
    using KeyAction = void (CMainFrame::*)();

    void CreateControls();
    void AttachControls();
    void ResetGame();

    void OnScreenKey(UINT key);
    void OnPromptKey(UINT key);
    void PreviousLine();
    void NextLine();
    void FirstLine();
    void LastLine();
    void RefuseKey();
    // An empty body with the KeyAction signature, so a key can be bound to an action that does
    // nothing.
    void IgnoreKey() { }
    void Quit();
    void ReturnToScreens();

    void OnSpace();
    void SpaceOnStart();
    void SpaceOnGame();
    void SpaceOnStatus();
    void SpaceOnLevelClear();
    void SpaceOnEnd();

    void Touch(int cell);
    void StartLevel(int level);
    // The lines come by value, so a vector just built by one of the functions below can be handed
    // over without a copy.
    void EnterScreen(Screen screen, std::vector<CString> lines);
    void RefreshScreen();
    CString RingBrailleText() const;
    void PlayWave(const char16_t* name) const;

    std::vector<CString> StartLines() const;
    std::vector<CString> StatusLines() const;
    std::vector<CString> LevelClearLines(const CString& word) const;
    std::vector<CString> GameOverLines() const;
    std::vector<CString> AllClearLines() const;
    CString ScoreLine() const;
    CString HighScoreLine() const;

    // The frame is the sole owner of its controls, and each pointer is null until its control is
    // made.
    std::unique_ptr<CTivEdit> m_edit;
    std::unique_ptr<CTivPromptCtrl> m_prompt;
    std::unique_ptr<CTivMenuCtrl> m_menu;
    std::unique_ptr<CTivFileDialog> m_fileDialog;
    std::unique_ptr<CTivButtonCtrl> m_buttons[kButtonCount];
    std::unique_ptr<CTivListboxCtrl> m_list;
    HMODULE m_menuModule = nullptr;

    int m_layer = LayerScreens;
    Screen m_screen = ScreenStart;
    std::vector<CString> m_lines[kScreenCount];
    // Runs parallel to m_lines: one position per screen, each starting at 0.
    int m_lineIndex[kScreenCount] = {};
    bool m_outputOn = true;
    CString m_soundFolder;
    RingPuzzle m_puzzle;
};
