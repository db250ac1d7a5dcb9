// The boundary records' sizes and offsets, fixed by the hosts that read them.
#include "BoardNet.h"

#include <cstddef>

// A failed assertion stops the build, so a field that is resized or moved shows up before a host
// reads wrong bytes. The offsets also fix the room between fields: from 32 to 113 the board has 81
// bytes.
static_assert(sizeof(NPPositionRecord) == 140);
static_assert(offsetof(NPPositionRecord, board) == 32);
static_assert(offsetof(NPPositionRecord, hands) == 113);
static_assert(offsetof(NPPositionRecord, lastMoveSeconds) == 128);
static_assert(offsetof(NPPositionRecord, endReason) == 132);
static_assert(offsetof(NPPositionRecord, status) == 136);

static_assert(sizeof(NPGameConditions) == 820);
static_assert(offsetof(NPGameConditions, blackName) == 256);
static_assert(offsetof(NPGameConditions, whiteName) == 512);
// ownIsBlack and secondFlag lie in adjacent bytes; ownMovesFirst starts at 772, the next multiple
// of four.
static_assert(offsetof(NPGameConditions, ownIsBlack) == 768);
static_assert(offsetof(NPGameConditions, secondFlag) == 769);
static_assert(offsetof(NPGameConditions, ownMovesFirst) == 772);
static_assert(offsetof(NPGameConditions, word1) == 776);
static_assert(offsetof(NPGameConditions, mainTime) == 792);
static_assert(offsetof(NPGameConditions, byoyomi) == 796);
static_assert(offsetof(NPGameConditions, reserveTime) == 800);
static_assert(offsetof(NPGameConditions, word8) == 804);
static_assert(offsetof(NPGameConditions, blackMainTime) == 808);
static_assert(offsetof(NPGameConditions, whiteMainTime) == 812);
static_assert(offsetof(NPGameConditions, handicapType) == 816);

static_assert(sizeof(NPMyUserInfo) == 164);
// The text fields span 32 bytes each: name 4 to 36, locality 44 to 76, lastLogin 88 to 120, title
// 120 to 152. CopyLobbyText takes its limit from the array sizes.
static_assert(offsetof(NPMyUserInfo, name) == 4);
static_assert(offsetof(NPMyUserInfo, rating) == 36);
static_assert(offsetof(NPMyUserInfo, bestRating) == 40);
static_assert(offsetof(NPMyUserInfo, locality) == 44);
static_assert(offsetof(NPMyUserInfo, win) == 76);
static_assert(offsetof(NPMyUserInfo, lose) == 80);
static_assert(offsetof(NPMyUserInfo, draw) == 84);
static_assert(offsetof(NPMyUserInfo, lastLogin) == 88);
static_assert(offsetof(NPMyUserInfo, title) == 120);
static_assert(offsetof(NPMyUserInfo, meijin) == 152);
static_assert(offsetof(NPMyUserInfo, yellowCard) == 156);
static_assert(offsetof(NPMyUserInfo, judged) == 160);

static_assert(sizeof(NPUserRecord) == 164);
static_assert(offsetof(NPUserRecord, a) == 32);
// strength is filled from a one-byte value, yet r starts four bytes on at 68; qFlag at 72 and room
// at 76 are spaced the same way.
static_assert(offsetof(NPUserRecord, strength) == 64);
static_assert(offsetof(NPUserRecord, r) == 68);
static_assert(offsetof(NPUserRecord, qFlag) == 72);
static_assert(offsetof(NPUserRecord, room) == 76);
static_assert(offsetof(NPUserRecord, wait) == 80);
static_assert(offsetof(NPUserRecord, g) == 84);
static_assert(offsetof(NPUserRecord, o) == 88);
static_assert(offsetof(NPUserRecord, w) == 120);
static_assert(offsetof(NPUserRecord, l) == 124);
static_assert(offsetof(NPUserRecord, t) == 128);
static_assert(offsetof(NPUserRecord, m) == 160);

static_assert(sizeof(NPChallengeRecord) == 176);
// The user record comes first, so resume starts at its size, 164; a change to NPUserRecord's size
// would move the three fields here too.
static_assert(offsetof(NPChallengeRecord, resume) == 164);
static_assert(offsetof(NPChallengeRecord, timeIndex) == 168);
static_assert(offsetof(NPChallengeRecord, handicapType) == 172);

static_assert(sizeof(NPMessageRecord) == 65536);
static_assert(offsetof(NPMessageRecord, name) == 4);
// name has the 32 bytes from 4 to 36, which leaves 65536 - 36 = 65500 bytes from message to the
// record's end.
static_assert(offsetof(NPMessageRecord, message) == 36);
