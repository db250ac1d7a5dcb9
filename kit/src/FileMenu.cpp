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

} // namespace file_menu
