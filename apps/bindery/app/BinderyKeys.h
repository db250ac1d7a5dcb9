// The braille chords Bindery's window answers.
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
