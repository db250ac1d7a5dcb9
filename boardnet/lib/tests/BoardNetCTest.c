/* A host written in C: the header compiles as C, the records keep their layout, and every
 * export is called, also with NULL pointers, unterminated and overlong texts, and indices
 * outside their tables. */
#include "BoardNet.h"

#include <stddef.h>
#include <string.h>

_Static_assert(sizeof(NPPositionRecord) == 140, "position record");
_Static_assert(offsetof(NPPositionRecord, board) == 32, "position board");
_Static_assert(offsetof(NPPositionRecord, hands) == 113, "position hands");
_Static_assert(offsetof(NPPositionRecord, status) == 136, "position status");
_Static_assert(sizeof(NPGameConditions) == 820, "game conditions");
_Static_assert(offsetof(NPGameConditions, ownIsBlack) == 768, "own colour");
_Static_assert(offsetof(NPGameConditions, handicapType) == 816, "handicap type");
_Static_assert(sizeof(NPMyUserInfo) == 164, "own user");
_Static_assert(offsetof(NPMyUserInfo, judged) == 160, "own user judged");
_Static_assert(sizeof(NPUserRecord) == 164, "user record");
_Static_assert(offsetof(NPUserRecord, r) == 68, "user rating");
_Static_assert(sizeof(NPChallengeRecord) == 176, "challenge record");
_Static_assert(offsetof(NPChallengeRecord, handicapType) == 172, "challenge handicap");
_Static_assert(sizeof(NPMessageRecord) == 65536, "message record");
_Static_assert(offsetof(NPMessageRecord, message) == 36, "message text");

int BoardNetCTest(int serverPort, int closedPort, int* firstFailedLine);

/* Written on the library's receive thread, read after NPDelete has waited for it. */
static int g_lastServiceEvent = -1;
static int g_loginCode = -1;

static int OnGame(int event, const NPPositionRecord* position)
{
    (void)event;
    (void)position;
    return 0;
}

static void OnService(int event, int code, const void* data, int count)
{
    (void)data;
    (void)count;
    g_lastServiceEvent = event;
    if (event == 15) g_loginCode = code;
}

#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ++failures;                                                                                      \
            if (*firstFailedLine == 0) *firstFailedLine = __LINE__;                                          \
        }                                                                                                    \
    } while (0)

/* The calls that need no server: bad arguments and the documented constant results. */
static int WithoutServer(int closedPort, int* firstFailedLine)
{
    int failures = 0;
    NPGameConditions conditions;
    NPPositionRecord position;
    NPMyUserInfo me;
    char entry[16] = "x";
    static char longText[70000];

    CHECK(NP_BNX_GetMyUserInfo(NULL) == 0);
    CHECK(NP_BNX_GetMyUserInfo(&me) == 0);
    CHECK(NPConnect(NULL, closedPort, "taro", "secret") == 0);
    CHECK(NPConnect("127.0.0.1", closedPort, NULL, "secret") == 0);
    CHECK(NPConnect("127.0.0.1", closedPort, "taro", NULL) == 0);
    CHECK(NPConnect("127.0.0.1", closedPort, "taro", "secret") == 0); /* refused */

    /* A connect attempt resets the conditions to their connect values. */
    memset(&conditions, 0x55, sizeof conditions);
    CHECK(NPGetJyouken(&conditions, &position) == 1);
    CHECK(conditions.gameId[0] == 0 && conditions.ownIsBlack == 1 && conditions.secondFlag == 1);
    CHECK(conditions.word2 == 1 && conditions.word4 == 4 && conditions.mainTime == 0);
    CHECK(position.lastMove[0] == 0 && position.status == 0);
    CHECK(NPGetJyouken(NULL, NULL) == 1);
    CHECK(NPSetup() == 1);
    CHECK(NPResume() == 1);
    CHECK(NPCheckTurn() == 1);
    CHECK(NPGetKifuCount() == 0);
    CHECK(NPGetKifu(0, entry) == 0 && entry[0] == 0);
    CHECK(NPGetKifu(-1, entry) == 0);
    CHECK(NPGetKifu(0, NULL) == 0);

    /* An own move whose text fills its field without a zero: read up to the field's end. */
    CHECK(NPMove(NULL, 1) == 0);
    memset(position.lastMove, 'A', sizeof position.lastMove);
    CHECK(NPMove(&position, 1) == 0);
    CHECK(position.status == 3 && memchr(position.lastMove, 0, sizeof position.lastMove) != NULL);
    memset(position.lastMove, 'A', sizeof position.lastMove);
    CHECK(NPMove(&position, 0) == 1); /* sent although the board refused it */
    CHECK(NPGetKifuCount() == 0);

    CHECK(NPEnd(1) == 1);
    CHECK(NPEnd(2) == 1); /* sends nothing */
    CHECK(NPPause() == 1);

    CHECK(NP_BNX_Post_GetUserList(0) == 1);
    CHECK(NP_BNX_Post_GetUserList(6) == 0);
    CHECK(NP_BNX_Post_GetUserList(-1) == 0);
    CHECK(NP_BNX_Post_Registration(0, 0) == 1);
    CHECK(NP_BNX_Post_Registration(2, 5) == 1);
    CHECK(NP_BNX_Post_Registration(0, 3) == 0);
    CHECK(NP_BNX_Post_Registration(2, 0) == 0);
    CHECK(NP_BNX_Post_Registration(5, 1) == 0);
    CHECK(NP_BNX_Post_Challenge(NULL, 0, 2, 0, 2) == 0);
    CHECK(NP_BNX_Post_Challenge("jiro", 0, 2, 0, 2) == 1);
    CHECK(NP_BNX_Post_Challenge("jiro", 1, 2, 2, 2) == 0);
    CHECK(NP_BNX_Post_Challenge("jiro", 0, 2, 11, 4) == 0);
    CHECK(NP_BNX_Post_ChallengeCancel() == 1);
    CHECK(NP_BNX_Post_ChallengeResponse(0) == 1);
    CHECK(NP_BNX_Post_ChallengeResponse(8) == 1);
    CHECK(NP_BNX_Post_ChallengeResponse(9) == 0);
    CHECK(NP_BNX_Post_Draw(NULL, "4021") == 0);
    CHECK(NP_BNX_Post_Draw("jiro", NULL) == 0);
    CHECK(NP_BNX_Post_Draw("jiro", "40x1") == 0);
    CHECK(NP_BNX_Post_Draw("jiro", "4021") == 1);
    CHECK(NP_BNX_Post_DrawCancel() == 1);
    CHECK(NP_BNX_Post_DrawResponse(0) == 1);
    CHECK(NP_BNX_Post_DrawResponse(1) == 1);
    CHECK(NP_BNX_Post_DrawResponse(2) == 0);
    CHECK(NP_BNX_Post_Victory(NULL, 1) == 0);
    CHECK(NP_BNX_Post_Victory("4021", 3) == 0);
    CHECK(NP_BNX_Post_Victory("4021", 1) == 1);
    CHECK(NP_BNX_Post_ChatMessage(NULL, "hello", NULL) == 0);
    CHECK(NP_BNX_Post_ChatMessage("4021", NULL, NULL) == 0);
    CHECK(NP_BNX_Post_ChatMessage("4021", "hello", NULL) == 1);
    CHECK(NP_BNX_Post_ChatMessage("4021", "hello", "jiro") == 1);
    memset(longText, 'a', sizeof longText - 1);
    CHECK(NP_BNX_Post_ChatMessage("4021", longText, NULL) == 1);
    CHECK(NP_BNX_Post_Challenge(longText + sizeof longText - 100, 0, 2, 0, 2) == 1);
    CHECK(NP_BNX_Post_Bye() == 1);
    NPDelete(); /* without a connection */
    return failures;
}

/* Returns the number of checks that failed and the line of the first. The server on serverPort
 * accepts the login of "taro" with a title longer than its field; nothing listens on closedPort. */
int BoardNetCTest(int serverPort, int closedPort, int* firstFailedLine)
{
    int failures = 0;
    NPMyUserInfo me;

    *firstFailedLine = 0;
    NPInitialize(OnGame);
    NP_BNX_Initialize(NULL);
    NP_BNX_Initialize(OnService);
    failures += WithoutServer(closedPort, firstFailedLine);

    NPInitialize(OnGame); /* again after NPDelete */
    CHECK(NPConnect("127.0.0.1", serverPort, "taro", "secret") == 1);
    CHECK(NPConnect("127.0.0.1", serverPort, "taro", "secret") == 0); /* one connection at a time */
    memset(&me, 0, sizeof me);
    CHECK(NP_BNX_GetMyUserInfo(&me) == 1);
    CHECK(me.uid == 5 && strcmp(me.name, "taro") == 0);
    CHECK(strlen(me.title) == sizeof me.title - 1); /* cut to its field */
    NPDelete();
    CHECK(g_loginCode == 0);
    CHECK(g_lastServiceEvent == 14);
    CHECK(NP_BNX_GetMyUserInfo(&me) == 0);
    return failures;
}
