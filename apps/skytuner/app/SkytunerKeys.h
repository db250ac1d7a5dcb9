// The braille chords Skytuner answers, by their role.
#pragma once

#include "FrameKeys.h"
#include "tivctrl.h"

namespace skytuner_keys {

using namespace tiv::brlkey;

constexpr UINT PrevItem = frame_keys::PrevItem; // 28
constexpr UINT StartTyping = DirectEntry; // 41
constexpr UINT MainMenu = frame_keys::MainMenu; // 58
constexpr UINT ProgramLists = Space | Dot1 | Dot2 | Dot3 | Dot4; // 62
constexpr UINT SayAgain = Repeat; // 94
constexpr UINT EndTyping = No; // 106: what the edit gets in place of 218
constexpr UINT NextItem = frame_keys::NextItem; // 112
constexpr UINT Close = Exit; // 218: back, or close on the area list
constexpr UINT Choose = Enter; // 256
constexpr UINT UpdateConfig = Enter | Dot1 | Dot3 | Dot6; // 394
// Closes while a blocking request runs: the exit chord with enter in place of space.
constexpr UINT CloseWithEnter = Enter | Dot1 | Dot3 | Dot5 | Dot6; // 458
constexpr UINT VolumeUp = Space | ScrollUp; // 8208
constexpr UINT VolumeDown = Space | ScrollDown; // 16400

static_assert(ProgramLists == 62 && UpdateConfig == 394 && CloseWithEnter == 458);
static_assert(VolumeUp == 8208 && VolumeDown == 16400 && Back == 88 && Close == 218);

} // namespace skytuner_keys
