// Chords that the programs' main frames answer alike, beside the controls' own command
// chords (tiv::brlkey in tivctrl.h).
#pragma once

#include "tivctrl.h"

namespace frame_keys {

// The focus to the previous or the next item of a screen.
constexpr UINT PrevItem = tiv::brlkey::Space | tiv::brlkey::Dot1 | tiv::brlkey::Dot2;
constexpr UINT NextItem = tiv::brlkey::Space | tiv::brlkey::Dot4 | tiv::brlkey::Dot5;
// Opens the main menu: space with the letter m.
constexpr UINT MainMenu = tiv::brlkey::Space | tiv::brlkey::Dot1 | tiv::brlkey::Dot3 | tiv::brlkey::Dot4;

// The keys that end direct entry into an edit ("bs^^c") after the edit has had them.
inline bool EndsDirectEntry(UINT key)
{
    using namespace tiv::brlkey;
    return key == Exit || key == Back || key == No || key == Yes || key == Enter;
}

} // namespace frame_keys
