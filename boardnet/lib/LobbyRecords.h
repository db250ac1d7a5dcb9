// Copies of received user objects into the host's fixed records, and the order of the user
// list.
#pragma once

#include "BoardNet.h"
#include "ReceivedCommands.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace boardnet {

// Strength byte of a strength word: "6D" 6, "15k" -15, anything else 0 (clamped to a byte).
std::int8_t StrengthOfWord(std::string_view word);
// Room index of key e ("L" 0 .. "M" 4) and wait index of key s ("L" 0 .. "E" 10), or -1.
int RoomIndexOfCode(std::string_view code);
int WaitIndexOfCode(std::string_view code);
// Index of the challenge's time word ("S1" 0, "S2" 1, "15" 2; anything else 3) and handicap
// type of its handicap word (0 for an unknown word).
int TimeIndexOfWord(std::string_view word);
int HandicapTypeOfWord(std::string_view word);

// Fills a user-list entry (zeroed first).
NPUserRecord MakeUserListRecord(const UserEntry& user);
// Refills a challenge record; room and wait keep their previous values when the codes are
// unknown.
void FillChallengeRecord(NPChallengeRecord& record, const ChallengedRecord& challenge);
// Login answer's user into the own user record (zeroed first).
NPMyUserInfo MakeMyUserInfo(const LoginUser& user);

// Users by room priority, then rating, highest first, then name ascending; of equal users the
// later one first. Users named ownName are left out.
std::vector<NPUserRecord> OrderUserList(const std::vector<UserEntry>& users, std::string_view ownName);

// Index of word in list, or fallback.
int IndexOfWord(std::string_view word, std::initializer_list<std::string_view> list, int fallback);

} // namespace boardnet
