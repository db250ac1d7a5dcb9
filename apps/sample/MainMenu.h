// The main menu's tree: its rows in the order they are added, the remembered books' items and
// one item per dictionary.
#pragma once

#include <cstddef>
#include <span>

#include "afxwin.h"

namespace sample {

// When a row of the tree is added.
enum class MenuWhen {
    Always,
    BookView,
    BookViewOrNoJump,
    JumpOrBooks,
    DictionaryView,
    BookViewEditable,
    BookViewReadOnly,
    StatusAbove0,
    StatusNot1,
    StatusNot2,
    StatusNot3,
    SearchText,
    History,
    NoDictionary,
};

struct MenuRow {
    UINT id;
    UINT parent; // 0: the top level
    UINT hotKey;
    bool popup;
    MenuWhen when;
};

struct DictionaryItem {
    int number;
    UINT id;
    UINT hotKey;
};

constexpr UINT kAboutItem = 61238;
constexpr UINT kFirstHistoryItem = 20;
// The remembered books listed: the most-recent list's ten entries.
constexpr int kHistoryItems = 10;

std::span<const MenuRow> MainMenuRows();
extern const UINT kHistoryHotKeys[kHistoryItems];
std::span<const DictionaryItem> DictionaryItems();

} // namespace sample
