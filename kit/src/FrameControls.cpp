/*
 * Holds a main frame's controls and sets them up in steps: the constructor fixes the number of
 * buttons and whether there is a list box, Create makes the controls, Attach gives them their
 * windows, and LabelButtons and ReadingOptions work on what exists by then.
 */
#include "FrameControls.h"

#include "MainFrameWindow.h"

namespace {

void AttachControl(CTivCtrlBase& control, HWND frame, HWND shell)
{
    control.SetLocalWnd(frame);
    control.SetTaskWnd(shell);
}

} // namespace

CFrameControls::CFrameControls(int buttonCount, bool withListBox)
    : m_withListBox(withListBox)
    , m_buttons(static_cast<std::size_t>(buttonCount > 0 ? buttonCount : 0))
{
}

CFrameControls::~CFrameControls() = default;

void CFrameControls::Create(CWnd* frame)
{
    CreateControlOnce(m_menu, frame);
    // The file dialog gets no parent here, and Attach passes over it.
    CreateControlOnce(m_fileDialog, nullptr);
    CreateControlOnce(m_edit, frame);
    for (auto& button : m_buttons)
        CreateControlOnce(button, frame);
    if (m_withListBox) CreateControlOnce(m_listBox, frame);
    CreateControlOnce(m_prompt, frame);
}

void CFrameControls::Attach(HWND frame, HWND shell)
{
    // The pointers below are used without a test, so nothing is attached before Create.
    if (!IsCreated()) return;
    AttachControl(*m_menu, frame, shell);
    AttachControl(*m_edit, frame, shell);
    AttachControl(*m_prompt, frame, shell);
    for (auto& button : m_buttons) {
        button->SetCtrlLocalWnd(frame);
        button->SetCtrlTaskWnd(shell);
    }
    if (m_listBox) {
        m_listBox->SetCtrlLocalWnd(frame);
        m_listBox->SetCtrlTaskWnd(shell);
    }
}

void CFrameControls::LabelButtons(std::initializer_list<const char16_t*> labels)
{
    std::size_t i = 0;
    for (const char16_t* label : labels) {
        // Surplus labels are dropped, and a button not created yet ends the labelling.
        if (i >= m_buttons.size() || !m_buttons[i]) break;
        m_buttons[i]->SetMask(0);
        m_buttons[i]->SetLabel(label);
        ++i;
    }
}

ReadingOptionControls CFrameControls::ReadingOptions()
{
    // Borrowed pointers, valid only while the controls live; one not created is null.
    return { m_edit.get(), m_menu.get(), m_prompt.get(), m_fileDialog.get() };
}
