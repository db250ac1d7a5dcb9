/* The exported header as a C host compiles it: the records keep their sizes and offsets. */
#include "BoardNet.h"

#include <stddef.h>

_Static_assert(sizeof(NPPositionRecord) == 140, "position record");
_Static_assert(offsetof(NPPositionRecord, status) == 136, "position status");
_Static_assert(sizeof(NPGameConditions) == 820, "game conditions");
_Static_assert(offsetof(NPGameConditions, handicapType) == 816, "handicap type");
_Static_assert(sizeof(NPMyUserInfo) == 164, "own user");
_Static_assert(sizeof(NPUserRecord) == 164, "user record");
_Static_assert(sizeof(NPChallengeRecord) == 176, "challenge record");
_Static_assert(offsetof(NPChallengeRecord, handicapType) == 172, "challenge handicap");
_Static_assert(sizeof(NPMessageRecord) == 65536, "message record");

/* Gives the size of every record added up, for the C++ side to compare. */
int BoardNetRecordBytesSeenFromC(void)
{
    return (int)(sizeof(NPPositionRecord) + sizeof(NPGameConditions) + sizeof(NPMyUserInfo)
        + sizeof(NPUserRecord) + sizeof(NPChallengeRecord) + sizeof(NPMessageRecord));
}
