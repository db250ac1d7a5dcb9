/* BoardNet: the network shogi client library, as an outside shogi program (the host) sees it.
 *
 * The host loads the library, calls NPInitialize, NP_BNX_Initialize and NPConnect, plays through
 * the NP* game calls and the NP_BNX_* lobby calls, and ends with NPDelete. The library keeps one
 * connection to one game server.
 *
 * Records are plain little-endian structures in the host's memory; the host allocates every
 * record and buffer it passes, and the library only copies into them. Texts are zero-terminated
 * UTF-8 (unless an export says otherwise) and are cut at a character boundary when longer than
 * their field. Results: 1 for success and 0 for failure unless an export says otherwise. Every
 * export may be called from any host thread; NPConnect and NPDelete are refused (nothing done)
 * when called from inside a callback. Both callbacks run on the library's receive thread. No
 * export lets an exception or a fault out. */
#ifndef BOARDNET_H
#define BOARDNET_H

#include <stdint.h>

#define BOARDNET_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* The current position: 140 bytes. */
typedef struct NPPositionRecord {
    char lastMove[32]; /* "%s,T%d": CSA move text and seconds; on entry to NPMove the own move */
    int8_t board[81]; /* piece code of file f, rank r at (r - 1) * 9 + (f - 1) */
    int8_t hands[14]; /* black's pawn, gold, silver, knight, lance, rook, bishop; then white's */
    int8_t reserved;
    int32_t lastMoveSeconds; /* seconds used by the last move line applied or refused */
    int32_t endReason; /* 1 resignation, 6 time-out, 8 foul, else 0 */
    int32_t status; /* 0 applied, 3 refused by the board, 5 ended by a client trouble */
} NPPositionRecord;

/* The game in progress: 820 bytes. Times are in seconds. */
typedef struct NPGameConditions {
    char gameId[256]; /* the server's game id in decimal */
    char blackName[256];
    char whiteName[256];
    uint8_t ownIsBlack; /* 1 when the own user plays black */
    uint8_t secondFlag; /* 1 after NPConnect, 0 after each game set-up */
    uint8_t reserved[2];
    int32_t ownMovesFirst; /* 1 when the own side makes the game's first move */
    int32_t word1; /* always 0 */
    int32_t word2; /* always 1 */
    int32_t word3; /* always 0 */
    int32_t word4; /* always 4 */
    int32_t mainTime; /* per side */
    int32_t byoyomi; /* per move once the main time is used up */
    int32_t reserveTime; /* each side's start when there is no main time */
    int32_t word8; /* always 0 */
    int32_t blackMainTime;
    int32_t whiteMainTime;
    int32_t handicapType; /* 0, 1, 3, 4, 5, 6, 8 or 11 */
} NPGameConditions;

/* The own user as the login answer describes it: 164 bytes. */
typedef struct NPMyUserInfo {
    int32_t uid; /* 0: not logged in */
    char name[32];
    int32_t rating;
    int32_t bestRating;
    char locality[32];
    int32_t win;
    int32_t lose;
    int32_t draw;
    char lastLogin[32];
    char title[32];
    int32_t meijin;
    int32_t yellowCard;
    int32_t judged;
} NPMyUserInfo;

/* One user of the user list, and the head of a challenge: 164 bytes. */
typedef struct NPUserRecord {
    char u[32]; /* user name */
    char a[32];
    int8_t strength; /* dan positive, kyu negative, 0 unknown */
    uint8_t reserved1[3];
    int32_t r; /* rating */
    uint8_t qFlag; /* user list: 0 when key q is "?", else 1; challenge: first byte of q */
    uint8_t reserved2[3];
    int32_t room; /* "L" 0, "F" 1, "R" 2, "T" 3, "M" 4 */
    int32_t wait; /* "L" 0, "W" 1, "RM" 2, "R!" 3, "RV" 4, "S1" 5, "S2" 6, "15" 7, "30" 8, "P" 9, "E" 10 */
    int32_t g;
    char o[32];
    int32_t w;
    int32_t l;
    char t[32];
    int32_t m;
} NPUserRecord;

/* A received challenge: 176 bytes. */
typedef struct NPChallengeRecord {
    NPUserRecord user; /* the challenger */
    uint8_t resume; /* 1: resume a suspended game */
    uint8_t reserved[3];
    int32_t timeIndex; /* "S1" 0, "S2" 1, "15" 2, else 3 */
    int32_t handicapType;
} NPChallengeRecord;

/* A received chat message: 65536 bytes. */
typedef struct NPMessageRecord {
    int32_t gid;
    char name[32];
    char message[65500];
} NPMessageRecord;

/* Game events: 1 start, 2 opponent's move, 5 suspended, 6 restart, 7 opponent lost, 8 own loss,
 * 9 draw. The record belongs to the library and is valid during the call only. The result is
 * not used. */
typedef int (*NPGameEventCallback)(int event, const NPPositionRecord* position);
/* Service events 0..15 with their code, data and count (14: the connection ended, the last
 * event of a connection; 15: the login answer). data belongs to the library and is valid
 * during the call only. */
typedef void (*NPServiceEventCallback)(int event, int code, const void* data, int count);

/* Stores the game callback (NULL drops game events) and starts a new "log.txt" in the host
 * program's folder. Call it first. */
BOARDNET_API void NPInitialize(NPGameEventCallback callback);
/* Connects to host:port (host UTF-8, port 16 bits) and logs in with user and password (UTF-8).
 * Waits up to 5000 ms for the login answer. 1 when logged in; 0 when the connection failed, the
 * login was refused or not answered, a connection still runs, or a text is NULL. */
BOARDNET_API int NPConnect(const char* host, int port, const char* user, const char* password);
/* Copies the game conditions and the position into the host's records; a NULL pointer is
 * skipped. Always 1. */
BOARDNET_API int NPGetJyouken(NPGameConditions* conditions, NPPositionRecord* position);
BOARDNET_API int NPSetup(void); /* does nothing; always 1 */
/* Applies the own move, read from position->lastMove as CSA text ("+7776FU", ASCII, ended by a
 * zero or by the end of the field), and sends it. 0 when position is NULL, when it is not the
 * own turn, or with check nonzero when the board refuses the move (nothing is sent); position
 * then receives the position after the attempt. Otherwise 1. */
BOARDNET_API int NPMove(NPPositionRecord* position, int check);
/* Declares the own loss: type 1 resignation, 6 time-out, 8 or 9 foul; any other type sends
 * nothing. Always 1. */
BOARDNET_API int NPEnd(int type);
BOARDNET_API int NPPause(void); /* suspends the game by button; always 1 */
BOARDNET_API int NPResume(void); /* does nothing; always 1 */
BOARDNET_API int NPCheckTurn(void); /* 1 when the own side is to move, else 0 */
BOARDNET_API int NPGetKifuCount(void); /* moves in the record of moves */
/* Copies entry index of the record of moves ("%s,T%d", at most 15 bytes and the zero) into out,
 * which holds at least 16 bytes. 1; or 0 with out emptied for an index outside 0..count - 1,
 * and 0 for a NULL out. */
BOARDNET_API int NPGetKifu(int index, char* out);
/* Ends the connection; the last callback (service event 14) has come when it returns. */
BOARDNET_API void NPDelete(void);

/* Stores the service callback (NULL drops service events); resume tracking starts over. */
BOARDNET_API void NP_BNX_Initialize(NPServiceEventCallback callback);
/* 1 with the own user copied into info when logged in; 0 and nothing copied when not, or when
 * info is NULL. */
BOARDNET_API int NP_BNX_GetMyUserInfo(NPMyUserInfo* info);
/* The Post calls queue one line for the server and give 1 (also when a full queue drops it);
 * 0, with nothing queued, for an index outside its table, a game id text that is not a decimal
 * number, or a NULL text. */
BOARDNET_API int NP_BNX_Post_GetUserList(int block); /* block 0..5 */
/* room 0..4, wait 0..10; 0 unless both are 0 or both are nonzero. */
BOARDNET_API int NP_BNX_Post_Registration(int room, int wait);
/* handicapType 0, 1, 3, 4, 5, 6, 8 or 11 (any other gives 0); timeIndex 0..3. */
BOARDNET_API int NP_BNX_Post_Challenge(const char* name, int resume, int room, int handicapType, int timeIndex);
BOARDNET_API int NP_BNX_Post_ChallengeCancel(void);
BOARDNET_API int NP_BNX_Post_ChallengeResponse(int response); /* 0 accepts, 1..8 refuse */
BOARDNET_API int NP_BNX_Post_Draw(const char* name, const char* gameId);
BOARDNET_API int NP_BNX_Post_DrawCancel(void);
BOARDNET_API int NP_BNX_Post_DrawResponse(int response); /* 0 accepts, 1 refuses */
/* Claims the victory with judgement 0..2: one line now, the second after the server's first
 * answer. */
BOARDNET_API int NP_BNX_Post_Victory(const char* gameId, int judged);
/* to (device ANSI code page) or NULL for everyone; gameId and message are UTF-8. */
BOARDNET_API int NP_BNX_Post_ChatMessage(const char* gameId, const char* message, const char* to);
BOARDNET_API int NP_BNX_Post_Bye(void);

#ifdef __cplusplus
}
#endif

#endif /* BOARDNET_H */
