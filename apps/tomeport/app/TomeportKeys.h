// The braille chords Tomeport answers, by their role.
#pragma once

#include "FrameKeys.h"
#include "tivctrl.h"

namespace tomeport_keys {

using namespace tiv::brlkey;

constexpr UINT Toggle = Space; // 16: a check box on or off, a radio button chosen
constexpr UINT PrevItem = frame_keys::PrevItem; // 28
constexpr UINT StartTyping = DirectEntry; // 41
constexpr UINT MainMenu = frame_keys::MainMenu; // 58
constexpr UINT PrevPage = Space | Dot1 | Dot2 | Dot3 | Dot4; // 62
constexpr UINT EndTyping = No; // 106: what the edit gets in place of 218
constexpr UINT NextItem = frame_keys::NextItem; // 112
constexpr UINT NextPage = Space | Dot1 | Dot3 | Dot4 | Dot5; // 122
constexpr UINT Close = Exit; // 218
constexpr UINT Activate = Enter; // 256
// Closes while a page request runs: the exit chord with enter in place of space.
constexpr UINT CloseWithEnter = Enter | Dot1 | Dot3 | Dot5 | Dot6; // 458

static_assert(PrevPage == 62 && NextPage == 122 && CloseWithEnter == 458);

} // namespace tomeport_keys
