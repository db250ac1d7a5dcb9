// The browser's keys, by what they do (each with its code).
#pragma once

#include "FrameKeys.h"
#include "tivctrl.h"

namespace pagewalk_keys {

using namespace tiv::brlkey;

// Closes the program during a fetch, beside the exit key: "ent^^z".
constexpr UINT CloseKey = Enter | Dot1 | Dot3 | Dot5 | Dot6; // 458
// Keys to the edit until an answer key: "bs^^c".
constexpr UINT PassThrough = DirectEntry; // 41
// The keys that end the pass-through, after the edit has them.
constexpr UINT PassThroughEnds[] = { Exit, Enter, Yes, No, Back };

constexpr UINT MainMenuKey = frame_keys::MainMenu; // 58
constexpr UINT HelpMenuKey = Space | Dot1 | Dot2 | Dot5; // 92, "sp^^h"

// Shortcut keys of the page screen's commands.
constexpr UINT PageTextKey = Space | Dot2 | Dot3 | Dot4; // 54, "sp^^s"
constexpr UINT UrlEntryKey = Enter | Dot1 | Dot3 | Dot6; // 394, "ent^^u"
constexpr UINT ReadToHereKey = Backspace | Dot1 | Dot2 | Dot4 | Dot5; // 109, "bs^^g"
constexpr UINT ReadFromHereKey = Enter | Dot1 | Dot2 | Dot4 | Dot5; // 364, "ent^^g"
constexpr UINT HomeKey = Backspace | Dot1 | Dot2 | Dot5; // 77, "bs^^h"
constexpr UINT PageBackKey = Backspace | Dot1 | Dot2 | Dot3 | Dot4; // 47, "bs^^p"
constexpr UINT PageForwardKey = Backspace | Dot1 | Dot3 | Dot4 | Dot5; // 107, "bs^^n"
constexpr UINT PrevHeadingShortcut = Backspace | Dot1 | Dot2; // 13, "bs^^b"
constexpr UINT NextHeadingShortcut = Backspace | Dot1 | Dot2 | Dot4; // 45, "bs^^f"
constexpr UINT PrevTextShortcut = Space | Dot2 | Dot4 | Dot6; // 180, "sp^^{"
constexpr UINT NextTextShortcut = Space | Dot1 | Dot2 | Dot4 | Dot5 | Dot6; // 252, "sp^^}"
constexpr UINT ReloadKey = Enter | Dot1 | Dot2 | Dot3 | Dot5; // 334, "ent^^r"
constexpr UINT HistoryKey = Enter | Dot1 | Dot2 | Dot5; // 332, "ent^^h"
constexpr UINT FindKey = Space | Dot1 | Dot2 | Dot4; // 60, "sp^^f"
constexpr UINT SayAgainKey = Space | Dot1 | Dot4; // 56, "sp^^c": the help line again
constexpr UINT FindNextKey = Enter | Dot1 | Dot2 | Dot4; // 300, "ent^^f"
constexpr UINT FeedListKey = Enter | Dot2 | Dot4 | Dot5; // 356, "ent^^j"
constexpr UINT SetHomeKey = Enter | Dot2 | Dot3 | Dot4; // 294, "ent^^s"
constexpr UINT AddFavoriteKey = Backspace | Dot1; // 9, "bs^^a"
constexpr UINT FavoritesKey = Enter | Dot1 | Dot2 | Dot3; // 270, "ent^^l"

// Deletes the chosen favorite, on any item of the favorites screen.
constexpr UINT DeleteFavoriteKey = Space | Dot1 | Dot4 | Dot5; // 120

// Moving through the page's elements.
constexpr UINT PrevLinkOrField = frame_keys::PrevItem; // 28
constexpr UINT NextLinkOrField = frame_keys::NextItem; // 112
constexpr UINT PrevField = Space | Dot1 | Dot2 | Dot3 | Dot4 | Dot6; // 190
constexpr UINT NextField = Space | Dot1 | Dot3 | Dot4 | Dot5 | Dot6; // 250
// Single dots, except on a text entry (where they are typed).
constexpr UINT PrevHeadingDot = Dot1; // 8
constexpr UINT NextHeadingDot = Dot4; // 32
constexpr UINT PrevLinkDot = Dot2; // 4
constexpr UINT NextLinkDot = Dot5; // 64
constexpr UINT PrevTextDot = Dot3; // 2
constexpr UINT NextTextDot = Dot6; // 128
constexpr UINT PrevTextOrLink = Dot2 | Dot3; // 6
constexpr UINT NextTextOrLink = Dot5 | Dot6; // 192

// Options of a select list.
constexpr UINT PrevOptionKey = Backspace | Space | Dot1; // 25
constexpr UINT NextOptionKey = Backspace | Space | Dot4; // 49

// The page text edit's own keys, beside the reading keys above.
constexpr UINT ReadLineNumberKey = Space | Dot2 | Dot5; // 84, "sp^^3"
constexpr UINT ReadLineKey = Space | Dot3 | Dot6; // 146, "sp^^-"
constexpr UINT PrevParagraphKey = Enter | Dot1 | Dot2; // 268, "ent^^b"
constexpr UINT NextParagraphKey = Enter | Dot1 | Dot4; // 296, "ent^^c"
constexpr UINT PrevTextPageKey = Enter | Dot1 | Dot2 | Dot3 | Dot4; // 302, "ent^^p"
constexpr UINT SentenceEndKey = Enter | Dot1 | Dot4 | Dot5; // 360, "ent^^d"
constexpr UINT NextTextPageKey = Enter | Dot1; // 264, "ent^^a"
// Keys the page text screen refuses with a beep: "ent^^v" and "ent^^x" beside the plain ones.
constexpr UINT TextRefusedV = Enter | Dot1 | Dot2 | Dot3 | Dot6; // 398
constexpr UINT TextRefusedX = Enter | Dot1 | Dot3 | Dot4 | Dot6; // 426

// The key of a small letter a to z (the menus' hot keys); 0 for another character.
constexpr UINT Letter(char letter)
{
    const UINT letters[26] = { Dot1, Dot1 | Dot2, Dot1 | Dot4, Dot1 | Dot4 | Dot5, Dot1 | Dot5,
        Dot1 | Dot2 | Dot4, Dot1 | Dot2 | Dot4 | Dot5, Dot1 | Dot2 | Dot5, Dot2 | Dot4, Dot2 | Dot4 | Dot5,
        Dot1 | Dot3, Dot1 | Dot2 | Dot3, Dot1 | Dot3 | Dot4, Dot1 | Dot3 | Dot4 | Dot5, Dot1 | Dot3 | Dot5,
        Dot1 | Dot2 | Dot3 | Dot4, Dot1 | Dot2 | Dot3 | Dot4 | Dot5, Dot1 | Dot2 | Dot3 | Dot5,
        Dot2 | Dot3 | Dot4, Dot2 | Dot3 | Dot4 | Dot5, Dot1 | Dot3 | Dot6, Dot1 | Dot2 | Dot3 | Dot6,
        Dot2 | Dot4 | Dot5 | Dot6, Dot1 | Dot3 | Dot4 | Dot6, Dot1 | Dot3 | Dot4 | Dot5 | Dot6,
        Dot1 | Dot3 | Dot5 | Dot6 };
    return letter >= 'a' && letter <= 'z' ? letters[letter - 'a'] : 0;
}

} // namespace pagewalk_keys
