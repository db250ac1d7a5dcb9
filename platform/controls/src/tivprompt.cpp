/*
 * Presents a question with either one OK answer or a yes/no pair, and lets braille keys pick the
 * answer. SetPrompt loads the text and opens the prompt, SetFocus announces it, and OnBrailleKey
 * moves between choices until Answer stores the key and closes it. Key handlers return 0 once the
 * prompt is closed and 1 while it stays open.
 */
#include "tivctrl.h"

BOOL CTivPromptCtrl::OpenRes(const CString& module)
{
    m_module = module;
    return module.IsEmpty() ? FALSE : TRUE;
}

void CTivPromptCtrl::SetPrompt(const CString& text, int kind, int choice)
{
    m_text = text;
    // Any kind other than 0 becomes 1, and a choice out of range falls back to the first.
    m_kind = kind == 0 ? 0 : 1;
    m_choice = choice >= 0 && choice < ChoiceCount() ? choice : 0;
    m_selectKey = 0;
    m_open = true;
}

CString CTivPromptCtrl::ChoiceText(int choice) const
{
    const UINT id = m_kind == 0 ? kOkText : (choice == 0 ? kYesText : kNoText);
    CString text = m_module.IsEmpty() ? CString() : tiv::LoadResourceText(m_module, id);
    if (!text.IsEmpty()) return text;
    // Without the module the answers still say something.
    if (m_kind == 0) return u"OK";
    return choice == 0 ? u"はい" : u"いいえ";
}

void CTivPromptCtrl::Announce(bool withQuestion) const
{
    CString choice = ChoiceText(m_choice);
    CString line = m_text.IsEmpty() ? choice : m_text + u' ' + choice;
    // The cursor sits on the first cell of the answer: a five-letter question, a blank and "OK"
    // make 8 cells, so it is at 6.
    ShowBraille(line, line.GetLength() - choice.GetLength());
    Speak(withQuestion ? line : choice);
}

void CTivPromptCtrl::SetFocus()
{
    CWnd::SetFocus();
    if (m_open) Announce(true);
}

int CTivPromptCtrl::Answer(UINT key)
{
    m_selectKey = key;
    m_open = false;
    return 0;
}

int CTivPromptCtrl::MoveTo(int choice)
{
    if (choice < 0 || choice >= ChoiceCount()) {
        Beep();
        return 1;
    }
    m_choice = choice;
    Announce(false);
    return 1;
}

int CTivPromptCtrl::OnBrailleKey(UINT key, LPARAM)
{
    using namespace tiv::brlkey;
    if (!m_open) return 0;
    switch (key) {
    case Yes:
    case No:
        // A prompt with OK alone has no use for these keys, so they beep.
        if (m_kind == 0) break;
        return Answer(key);
    case Enter:
        // Enter is stored as the key of the chosen answer, so the caller sees Yes whether it was
        // pressed directly or picked.
        return Answer(m_kind == 0 ? Enter : (m_choice == 0 ? Yes : No));
    case Back:
    case Exit:
        // Key 0 stands for leaving without an answer.
        return Answer(0);
    case Previous:
    case ScrollUp:
        return MoveTo(m_choice - 1);
    case Next:
    case ScrollDown:
        return MoveTo(m_choice + 1);
    case First:
        return MoveTo(0);
    case Last:
        return MoveTo(ChoiceCount() - 1);
    case Repeat:
        Announce(true);
        return 1;
    default:
        break;
    }
    Beep();
    return 1;
}

int CTivPromptCtrl::OnBrailleCursor(WPARAM, LPARAM)
{
    if (!m_open) return 0;
    Announce(true);
    return 1;
}
