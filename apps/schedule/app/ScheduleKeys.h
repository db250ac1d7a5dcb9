// The braille keys that Schedule's screens answer.
#pragma once

#include "tivctrl.h"

namespace schedule_keys {

constexpr UINT kKeyEnter = tiv::brlkey::Enter;
constexpr UINT kKeyBack = tiv::brlkey::Back;
constexpr UINT kKeyExit = tiv::brlkey::Exit;
constexpr UINT kKeyYes = tiv::brlkey::Yes;
constexpr UINT kKeyNo = tiv::brlkey::No;
constexpr UINT kKeyRepeat = tiv::brlkey::Repeat;
constexpr UINT kKeyFirst = tiv::brlkey::First;
constexpr UINT kKeyLast = tiv::brlkey::Last;
constexpr UINT kKeyTextEntry = 41;
constexpr UINT kKeyPrevItem = 28;
constexpr UINT kKeyNextItem = 112;
constexpr UINT kKeyFullDate = 250;

} // namespace schedule_keys
