// The braille chords Bindery's window answers, and its menu.
#pragma once

#include "FrameKeys.h"
#include "tivctrl.h"

namespace bindery_keys {

using namespace tiv::brlkey;

constexpr UINT NextItem = frame_keys::NextItem; // 112
constexpr UINT PrevItem = frame_keys::PrevItem; // 28
constexpr UINT MainMenu = frame_keys::MainMenu; // 58
constexpr UINT Close = Exit; // 218
constexpr UINT Confirm = Enter; // 256

} // namespace bindery_keys

namespace bindery_menu {

// The menu's heading and its close command; their captions are the texts of these numbers
// in BINDERY_MENUU.lng.
constexpr UINT CommandFile = 1;
constexpr UINT CommandEnd = 2;

} // namespace bindery_menu
