/*
 * Opens a command menu with one root and turns each key into the caller's next step.
 */
#include "FileMenu.h"

#include "KeyNameStrings.h"

namespace file_menu {

void Open(CTivMenuCtrl& menu, bool withForgetLogin)
{
    menu.InitPrompt();
    HTIVMENU root = menu.AddMenu(nullptr, CommandFile, HotFile, 1, CString());
    menu.AddMenu(root, CommandEnd, HotEnd, 0, KeyNameStrings[KEYNAME_SP] + u"z");
    if (withForgetLogin) menu.AddMenu(root, CommandForgetLogin, HotForget, 0, CString());
    menu.SetFocus();
    menu.DoModal();
}

Choice OnKey(CTivMenuCtrl& menu, UINT key)
{
    // A nonzero answer keeps the menu open, and the selection is not looked at.
    if (menu.OnBrailleKey(key) != 0) return Choice::Open;
    // Tested before the selection, so leaving while End is selected does not count as choosing it.
    if (key == tiv::brlkey::Exit || key == tiv::brlkey::Back) return Choice::Left;
    switch (menu.GetSelectID()) {
    case CommandEnd:
        return Choice::End;
    case CommandForgetLogin:
        return Choice::ForgetLogin;
    default:
        return Choice::Left;
    }
}

} // namespace file_menu
