// The shell's reading options (message 3524: wParam the option, lParam its new value),
// handed on to a main frame's controls.
#pragma once

#include "afxwin.h"

class CTivEdit;
class CTivMenuCtrl;
class CTivPromptCtrl;
class CTivFileDialog;

constexpr WPARAM kReadingOptionBrailleGrade = 2;
constexpr WPARAM kReadingOptionAdvanceVoice = 24;
constexpr WPARAM kReadingOptionJapaneseLanguage = 35;
constexpr WPARAM kReadingOptionJapaneseKeys = 36;

// The controls that take the options. A null one is passed over: a control not made yet,
// or one the program keeps out (a frame whose prompt keeps its own grade).
struct ReadingOptionControls {
    CTivEdit* edit = nullptr;
    CTivMenuCtrl* menu = nullptr;
    CTivPromptCtrl* prompt = nullptr;
    CTivFileDialog* fileDialog = nullptr;
};

// Body of CMainFrame::OnReadingOptions: the braille grade to the edit, the menu and the
// prompt; the advance voice to the edit; the Japanese language and key modes to the edit
// and the file dialog; any other option changes nothing. Returns 0.
LRESULT ApplyReadingOption(const ReadingOptionControls& controls, WPARAM option, LPARAM value);
