// The platform controls of a program's main frame, made once and kept for the frame's life:
// the menu, the file dialog, the edit (the output device of every message and the editor of
// the edit fields), the frame's buttons, a list box for the programs that have lists, and the
// prompt of the yes/no questions.
//
// A frame calls Create in its WM_CREATE handler, opens the menu's and the prompt's text
// modules, then calls Attach with its own window and the shell window; the file dialog gets
// its windows each time it runs (ChooseFolder).
#pragma once

#include <memory>
#include <vector>

#include "ReadingOptions.h"
#include "tivctrl.h"

class CFrameControls {
public:
    CFrameControls(int buttonCount, bool withListBox);
    ~CFrameControls();
    CFrameControls(const CFrameControls&) = delete;
    CFrameControls& operator=(const CFrameControls&) = delete;

    // Makes, as children of the frame, each control not made yet, in this order: menu, file
    // dialog (a window of its own), edit, the buttons, the list box, the prompt.
    void Create(CWnd* frame);
    bool IsCreated() const { return m_edit != nullptr; }
    // The frame as local window and the shell as task window of the menu, the edit, every
    // button in order, the list box and the prompt.
    void Attach(HWND frame, HWND shell);
    // Mask 0 and then the label of each button, in order; labels past the buttons are left over.
    void LabelButtons(std::initializer_list<const char16_t*> labels);

    CTivMenuCtrl& Menu() { return *m_menu; }
    CTivFileDialog& FileDialog() { return *m_fileDialog; }
    CTivEdit& Edit() { return *m_edit; }
    CTivButtonCtrl& Button(int index) { return *m_buttons.at(static_cast<std::size_t>(index)); }
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    // Null for a frame without a list box.
    CTivListboxCtrl* ListBox() { return m_listBox.get(); }
    CTivPromptCtrl& Prompt() { return *m_prompt; }

    // The controls that take the shell's reading options; those not made yet are null.
    ReadingOptionControls ReadingOptions();

private:
    bool m_withListBox;
    std::unique_ptr<CTivMenuCtrl> m_menu;
    std::unique_ptr<CTivFileDialog> m_fileDialog;
    std::unique_ptr<CTivEdit> m_edit;
    std::vector<std::unique_ptr<CTivButtonCtrl>> m_buttons;
    std::unique_ptr<CTivListboxCtrl> m_listBox;
    std::unique_ptr<CTivPromptCtrl> m_prompt;
};
