// The braille keys that Schedule's screens, menus and help answer, as chords of the key bits.
#pragma once

#include "FrameKeys.h"
#include "tivctrl.h"

namespace schedule_keys {

using tiv::brlkey::Backspace;
using tiv::brlkey::Dot1;
using tiv::brlkey::Dot2;
using tiv::brlkey::Dot3;
using tiv::brlkey::Dot4;
using tiv::brlkey::Dot5;
using tiv::brlkey::Dot6;
using tiv::brlkey::Enter;
using tiv::brlkey::Space;

// Letters, by their dots: the menus' hot keys and the letters of the chords below.
constexpr UINT kLetterC = Dot1 | Dot4;
constexpr UINT kLetterD = Dot1 | Dot4 | Dot5;
constexpr UINT kLetterE = Dot1 | Dot5;
constexpr UINT kLetterF = Dot1 | Dot2 | Dot4;
constexpr UINT kLetterG = Dot1 | Dot2 | Dot4 | Dot5;
constexpr UINT kLetterH = Dot1 | Dot2 | Dot5;
constexpr UINT kLetterM = Dot1 | Dot3 | Dot4;
constexpr UINT kLetterP = Dot1 | Dot2 | Dot3 | Dot4;
constexpr UINT kLetterR = Dot1 | Dot2 | Dot3 | Dot5;
constexpr UINT kLetterS = Dot2 | Dot3 | Dot4;
constexpr UINT kLetterV = Dot1 | Dot2 | Dot3 | Dot6;
constexpr UINT kLetterW = Dot2 | Dot4 | Dot5 | Dot6;
constexpr UINT kLetterY = Dot1 | Dot3 | Dot4 | Dot5 | Dot6;
constexpr UINT kLetterZ = Dot1 | Dot3 | Dot5 | Dot6;

// The controls' command chords.
constexpr UINT kKeyEnter = tiv::brlkey::Enter;
constexpr UINT kKeyBack = tiv::brlkey::Back;
constexpr UINT kKeyExit = tiv::brlkey::Exit;
constexpr UINT kKeyYes = tiv::brlkey::Yes;
constexpr UINT kKeyNo = tiv::brlkey::No;
constexpr UINT kKeyRepeat = tiv::brlkey::Repeat;
constexpr UINT kKeyFirst = tiv::brlkey::First;
constexpr UINT kKeyLast = tiv::brlkey::Last;
constexpr UINT kKeyPrevious = tiv::brlkey::Previous;
constexpr UINT kKeyNext = tiv::brlkey::Next;
constexpr UINT kKeyScrollUp = tiv::brlkey::ScrollUp;
constexpr UINT kKeyScrollDown = tiv::brlkey::ScrollDown;

// The screens' own.
constexpr UINT kKeyPrevItem = frame_keys::PrevItem;
constexpr UINT kKeyNextItem = frame_keys::NextItem;
constexpr UINT kKeyTextEntry = Backspace | kLetterC;
constexpr UINT kKeyFullDate = Space | kLetterY;
constexpr UINT kKeyMainMenu = frame_keys::MainMenu;
constexpr UINT kKeyHelpMenu = Space | kLetterH;
constexpr UINT kKeyNavigation = Space | kLetterV;
constexpr UINT kKeySave = Enter | kLetterS;
constexpr UINT kKeyDeleteText = Space | kLetterD;
constexpr UINT kKeyReadLine = Space | kLetterC;

// The calendar steps of the day view: backspace with a letter goes back, the letter alone
// or with enter goes forward.
constexpr UINT kKeyPrevWeek = Backspace | kLetterW;
constexpr UINT kKeyNextWeek = kLetterW;
constexpr UINT kKeyNextWeekEnter = Enter | kLetterW;
constexpr UINT kKeyPrevMonth = Backspace | kLetterM;
constexpr UINT kKeyNextMonth = kLetterM;
constexpr UINT kKeyNextMonthEnter = Enter | kLetterM;
constexpr UINT kKeyPrevMonthSameWeek = Backspace | kLetterP;
constexpr UINT kKeyNextMonthSameWeek = kLetterP;
constexpr UINT kKeyNextMonthSameWeekEnter = Enter | kLetterP;
constexpr UINT kKeyMonthStart = kLetterF;
constexpr UINT kKeyWeekStart = kLetterH;

} // namespace schedule_keys
