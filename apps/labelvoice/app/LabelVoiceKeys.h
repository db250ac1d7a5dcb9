// The braille chords LabelVoice's screens answer.
#pragma once

#include <algorithm>
#include <array>

#include "FrameKeys.h"
#include "tivctrl.h"

namespace labelvoice_keys {

using namespace tiv::brlkey;

constexpr UINT Close = Exit; // 218
// Closes even while a request runs: the exit chord with enter in place of space.
constexpr UINT CloseWithEnter = Enter | Dot1 | Dot3 | Dot5 | Dot6; // 458
constexpr UINT Confirm = Enter; // 256
constexpr UINT NextItem = frame_keys::NextItem; // 112
constexpr UINT PrevItem = frame_keys::PrevItem; // 28
constexpr UINT MainMenu = frame_keys::MainMenu; // 58
// Keys that end the edit's direct entry.
constexpr std::array<UINT, 5> kDirectEntryEnd = { Back, No, Yes, Enter, Exit };

// The digits 1 to 0 in computer braille (the lower cells) and the number sign: each starts
// a new JAN code from anywhere on the code-entry and result screens and at the prompt.
constexpr std::array<UINT, 11> kNewCodeKeys = {
    Dot2,
    Dot2 | Dot3,
    Dot2 | Dot5,
    Dot2 | Dot5 | Dot6,
    Dot2 | Dot6,
    Dot2 | Dot3 | Dot5,
    Dot2 | Dot3 | Dot5 | Dot6,
    Dot2 | Dot3 | Dot6,
    Dot3 | Dot5,
    Dot3 | Dot5 | Dot6,
    Dot3 | Dot4 | Dot5 | Dot6,
};
// Those and the digits written with the letters a to j: typed into the JAN code field.
constexpr std::array<UINT, 10> kLetterDigitKeys = {
    Dot1,
    Dot1 | Dot2,
    Dot1 | Dot4,
    Dot1 | Dot4 | Dot5,
    Dot1 | Dot5,
    Dot1 | Dot2 | Dot4,
    Dot1 | Dot2 | Dot4 | Dot5,
    Dot1 | Dot2 | Dot5,
    Dot2 | Dot4,
    Dot2 | Dot4 | Dot5,
};
constexpr std::array<UINT, 21> kDigitKeys = [] {
    std::array<UINT, 21> keys {};
    std::copy(kNewCodeKeys.begin(), kNewCodeKeys.end(), keys.begin());
    std::copy(kLetterDigitKeys.begin(), kLetterDigitKeys.end(), keys.begin() + kNewCodeKeys.size());
    return keys;
}();
// A key with none of these is a plain chord (a letter or a sign).
constexpr UINT kCommandBits = Backspace | Space | Enter;

template <std::size_t N> constexpr bool IsOneOf(const std::array<UINT, N>& keys, UINT key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace labelvoice_keys
