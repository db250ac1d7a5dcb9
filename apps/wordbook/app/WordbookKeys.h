// The braille chords Wordbook's window answers, by their role.
#pragma once

#include "FrameKeys.h"
#include "tivctrl.h"

namespace wordbook_keys {

using namespace tiv::brlkey;

constexpr UINT Toggle = Space; // 16: the next value of a display option
constexpr UINT PrevOption = Previous; // 24, like the up-scroll key
constexpr UINT PrevItem = frame_keys::PrevItem; // 28
constexpr UINT StartTyping = DirectEntry; // 41
constexpr UINT NextOption = Next; // 48, like the down-scroll key
constexpr UINT MainMenu = frame_keys::MainMenu; // 58
constexpr UINT EndTyping = No; // 106: what the edit gets in place of 218
constexpr UINT NextItem = frame_keys::NextItem; // 112
constexpr UINT Close = Exit; // 218
constexpr UINT Activate = Enter; // 256

static_assert(
    Toggle == 16 && PrevOption == 24 && NextOption == 48 && ScrollUp == 8192 && ScrollDown == 16384);

} // namespace wordbook_keys
