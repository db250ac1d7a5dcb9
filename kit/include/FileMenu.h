// The program menu of the programs that have only a file menu: its heading, the close command
// and, for the programs that store a login, the command that forgets it and closes. Their
// captions are the texts of these numbers in the program's menu module.
#pragma once

#include "tivctrl.h"

namespace file_menu {

constexpr UINT CommandFile = 1;
constexpr UINT CommandEnd = 2;
constexpr UINT CommandForgetLogin = 5;
// The chords that choose them inside the menu: f, z, d.
constexpr UINT HotFile = tiv::brlkey::Dot1 | tiv::brlkey::Dot2 | tiv::brlkey::Dot4;
constexpr UINT HotEnd = tiv::brlkey::Dot1 | tiv::brlkey::Dot3 | tiv::brlkey::Dot5 | tiv::brlkey::Dot6;
constexpr UINT HotForget = tiv::brlkey::Dot1 | tiv::brlkey::Dot4 | tiv::brlkey::Dot5;

// Builds the menu afresh (the heading, then close with the shortcut text "sp^^z", then the
// forget-login command when asked for), focuses it and opens it on its first item.
void Open(CTivMenuCtrl& menu, bool withForgetLogin);

enum class Choice { Open, Left, End, ForgetLogin };
// A key for the open menu: Open while the menu keeps it; Left when it closed with 218 or 88,
// or on another command; End or ForgetLogin when that command was chosen.
Choice OnKey(CTivMenuCtrl& menu, UINT key);

} // namespace file_menu
