/* geodex2: address and place search over a folder of read-only index files
 * (libgeodex2.so). Hosts link it and call these 21 exports.
 *
 * Texts: every narrow text is NUL-terminated CP932 (Shift-JIS) bytes; only the index
 * folder is UTF-16. Positions are degrees in the datum of the index data (the Tokyo
 * datum for the device's data); the library converts nothing.
 *
 * Result codes (unsigned int): 0 success; otherwise module * 10000000 + step * 1000 +
 * reason, where reason = code % 1000 is a GeodexErrorReason value and step says which
 * step failed. Modules: 1 address records and their level names, 2 establishment name
 * index, 3 establishment records, 4 position index, 5 address level index. Three
 * outcomes are the bare code 1 (not found): nothing within the largest window of a
 * nearest search, an establishment name the name-info index does not reach, and a
 * typed address of which no level matches. A code whose reason is 100 or more is an
 * error (geodexIsError).
 *
 * Every search opens the files it needs and closes them before it returns; nothing is
 * cached and nothing is written. The folder is the library's only state: set it before
 * the first search. The library takes no locks: one caller at a time, and the folder is
 * never changed while a search runs.
 *
 * A null record or list given to a search gives an error code (step 9001, reason 111); a
 * memory shortage during a search gives step 9002, reason 111.
 */
#ifndef GEODEX2_H
#define GEODEX2_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#include <uchar.h>
#endif

/* Reason of a result code (code % 1000). */
typedef unsigned int GeodexErrorReason;
enum {
    GEODEX_SUCCESS = 0,
    GEODEX_NOT_FOUND = 1,
    GEODEX_FEW_LEVELS = 101, /* fewer than six level names given to geodexGetPosByLevelAddr */
    GEODEX_OPEN_FAILED = 110, /* an index file could not be opened, or no folder is set */
    GEODEX_READ_FAILED = 111, /* a read failed or gave no data where data was required */
    GEODEX_SEEK_FAILED = 112,
    GEODEX_SIZE_FAILED = 113 /* the size of an index file could not be determined */
};

/* One place, allocated by the caller and filled by the searches that find one place. */
typedef struct GeodexResult {
    int32_t id; /* address record number; -1 for a partial typed address; else 0 */
    double latitude; /* degrees */
    double longitude; /* degrees */
    double distance; /* geodexAddressSearch: a tenth of the metres to the record; else 0 */
    char address[128]; /* the six level names joined with ",", five "," always; CP932 */
    char name[104]; /* establishment name (establishment searches only); CP932 */
} GeodexResult;

/* Lists owned by the library: create them, hand them to searches (which append and
 * never empty them), read them, and give them back to their Delete. */
typedef struct GeodexResult2 GeodexResult2; /* names of one address level */
typedef struct GeodexResult3 GeodexResult3; /* establishments */

/* Sets the index folder (UTF-16, a device path such as "\flashdisk\maps\addressdata";
 * one trailing backslash makes no difference). The library keeps its own copy; null
 * forgets the folder, after which searches fail with reason 110. */
void geodexSetIndexDir(const char16_t* folder);

/* Nearest address record to a position. Clears id, latitude, longitude, distance and
 * the first byte of address and name first; on 0 sets id, the record's position,
 * distance and address. 1 when nothing lies within 40000 micro-degrees. */
unsigned int geodexAddressSearch(double latitude, double longitude, GeodexResult* result);

/* Nearest establishment. Clears as above; on 0 sets latitude, longitude and name. */
unsigned int geodexGetEstabByPos(double latitude, double longitude, GeodexResult* result);

/* Appends at most 256 establishments within range metres of the position, by
 * ascending longitude; a 257th stops the search (0 all the same). */
unsigned int geodexGetEstabsByPosAndRange(
    double latitude, double longitude, unsigned int range, GeodexResult3* list);

/* Appends every establishment whose name equals name (CP932); an unknown or null name
 * appends nothing and gives 0. */
unsigned int geodexGetEstabByName(const char* name, GeodexResult3* list);

/* Appends the names of the level below the given ones. The given levels are the
 * arguments before the first null: none lists every level-1 name (at most 99 bytes
 * each). A name of no such level gives a code whose reason is 1. */
unsigned int geodexGetNextLevelAddr(const char* level1, const char* level2, const char* level3,
    const char* level4, const char* level5, GeodexResult2* list);

/* Position and address of the record with exactly these six level names (an empty
 * name for an empty level). A null name gives reason 101. */
unsigned int geodexGetPosByLevelAddr(const char* level1, const char* level2, const char* level3,
    const char* level4, const char* level5, const char* level6, GeodexResult* result);

/* Position and address of an address typed as one text. A text that matches three or
 * more levels but not the whole address gives 0 with id -1, position 0 and the known
 * levels in address ("A,B,C,,,"). A text of which no level matches, even with a
 * prefecture put in front, gives 1; so does a null text. */
unsigned int geodexGetPosByFullAddr(const char* address, GeodexResult* result);

/* True when code % 1000 is 100 or more. */
bool geodexIsError(unsigned int code);
/* code % 1000. */
GeodexErrorReason geodexGetErrorReason(unsigned int code);

/* A new empty list; null when memory runs out. */
GeodexResult2* GeodexResult2Create(void);
GeodexResult3* GeodexResult3Create(void);
/* Frees the list, its items and their texts; null is ignored. */
void GeodexResult2Delete(GeodexResult2* list);
void GeodexResult3Delete(GeodexResult3* list);
/* Number of items; 0 for null. */
unsigned int GeodexResult2GetTotalNum(const GeodexResult2* list);
unsigned int GeodexResult3GetTotalNum(const GeodexResult3* list);
/* The index-th item's text, owned by the list; null when index >= count or list is null. */
const char* GeodexResult2GetAddress(const GeodexResult2* list, unsigned int index);
const char* GeodexResult3GetAddress(const GeodexResult3* list, unsigned int index); /* always "" */
const char* GeodexResult3GetName(const GeodexResult3* list, unsigned int index);
/* The index-th item's position in degrees; 0.0 when index >= count or list is null. */
double GeodexResult3GetLatitude(const GeodexResult3* list, unsigned int index);
double GeodexResult3GetLongitude(const GeodexResult3* list, unsigned int index);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* GEODEX2_H */
