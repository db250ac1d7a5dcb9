// The braille chords Airtuner's screens answer, and its menu's hot keys.
#pragma once

#include "FrameKeys.h"
#include "tivctrl.h"

namespace airtuner_keys {

using namespace tiv::brlkey;

constexpr UINT PrevScreen = frame_keys::PrevItem; // 28
constexpr UINT NextScreen = frame_keys::NextItem; // 112
constexpr UINT Confirm = Enter; // 256
constexpr UINT Cancel = Back; // 88
constexpr UINT Close = Exit; // 218
// Closes even while a request runs: the exit chord with enter in place of space.
constexpr UINT CloseWhileBusy = Enter | Dot1 | Dot3 | Dot5 | Dot6; // 458
constexpr UINT TextEntry = DirectEntry; // 41
constexpr UINT Notices = Space | Dot2 | Dot4; // 52, sp+i
constexpr UINT Menu = frame_keys::MainMenu; // 58
constexpr UINT ProgramTable = Space | Dot1 | Dot2 | Dot3 | Dot4; // 62, sp+p
constexpr UINT ReadAgain = Repeat; // 94
constexpr UINT AppInfo = Enter | Dot1; // 264, ent+a
constexpr UINT Login = Enter | Dot2 | Dot4; // 292, ent+i
constexpr UINT GpsType = Enter | Dot1 | Dot4; // 296, ent+c
constexpr UINT Logout = Enter | Dot1 | Dot3 | Dot5; // 330, ent+o
constexpr UINT VolumeUp = Space | ScrollUp; // 8208
constexpr UINT VolumeDown = Space | ScrollDown; // 16400

// After these the edit's text entry ends (the edit has them first).
inline bool EndsTextEntry(UINT key)
{
    return key == Close || key == Cancel || key == No || key == Yes || key == Confirm;
}

} // namespace airtuner_keys

namespace airtuner_menu {

using namespace tiv::brlkey;

// The menu's entries; their captions are the texts of these numbers in Airtuner_MENU.lng.
constexpr UINT FileMenu = 10;
constexpr UINT CommandClose = 11;
constexpr UINT VolumeMenu = 20;
constexpr UINT CommandVolumeUp = 21;
constexpr UINT CommandVolumeDown = 22;
constexpr UINT InfoMenu = 30;
constexpr UINT CommandProgramTable = 31;
constexpr UINT CommandNotices = 32;
constexpr UINT CommandAppInfo = 33;
constexpr UINT SettingsMenu = 40;
constexpr UINT CommandGpsType = 41;
constexpr UINT MemberMenu = 50;
constexpr UINT CommandLogin = 51;
constexpr UINT CommandLogout = 52;

// The entries' hot keys inside the menu, by their letters.
constexpr UINT HotA = Dot1; // 8
constexpr UINT HotC = Dot1 | Dot4; // 40
constexpr UINT HotD = Dot1 | Dot4 | Dot5; // 104
constexpr UINT HotF = Dot1 | Dot2 | Dot4; // 44
constexpr UINT HotI = Dot2 | Dot4; // 36
constexpr UINT HotO = Dot1 | Dot3 | Dot5; // 74
constexpr UINT HotP = Dot1 | Dot2 | Dot3 | Dot4; // 46
constexpr UINT HotS = Dot2 | Dot3 | Dot4; // 38
constexpr UINT HotU = Dot1 | Dot3 | Dot6; // 138
constexpr UINT HotV = Dot1 | Dot2 | Dot3 | Dot6; // 142
constexpr UINT HotZ = Dot1 | Dot3 | Dot5 | Dot6; // 202

} // namespace airtuner_menu
