/* PoiFinder: the spot database library, as its host (the navigator) links it.
 *
 * Spots (points of interest) are found in a read-only database folder "spotdata" of
 * column files, by category, inside a circle around a position and/or by a keyword
 * contained in the name. The host sets a filter, runs PFDLL_Search and reads the hits
 * with PFDLL_GetResult.
 *
 * Positions are int milliseconds of arc (degrees x 3,600,000) in the datum of the
 * database (the Tokyo datum). Wide texts are UTF-16 (char16_t, the device's 16-bit
 * wchar_t), zero-terminated; names are stored in CP932 and handed out in UTF-16.
 *
 * All state is global and takes no lock: the host makes one call at a time, from one
 * thread at a time. No export lets an exception or a fault out; a NULL pointer is taken
 * as described at each export. */
#ifndef TIV_POIFINDER_H
#define TIV_POIFINDER_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
#define PFDLL_API extern "C" __attribute__((visibility("default")))
#else
#define PFDLL_API __attribute__((visibility("default")))
#endif

/* One hit as PFDLL_GetResult hands it out: 168 bytes. */
typedef struct PoiResult {
    int32_t latitude; /* milliseconds of arc */
    int32_t longitude; /* milliseconds of arc */
    char16_t name[80]; /* UTF-16, zero-terminated, at most 79 units */
} PoiResult;

/* Database folder := base followed directly by "spotdata" (no separator is added: pass
 * a base ending in "\"). The folder keeps at most 259 units; a longer one is cut at a
 * character boundary. NULL empties the folder, so that every search fails. */
PFDLL_API void PFDLL_SetDatabaseFolder(const char16_t* base);

/* Removes the circle and the keyword and selects all categories; limit, buffer limit and
 * loaded state stay. Returns 0. */
PFDLL_API int PFDLL_ClearFilter(void);

/* Circle of the next searches: centre in milliseconds of arc, radius in metres (one unit
 * is 30 ms of latitude or 45 ms of longitude). A radius of 46,341 or more is taken as 0. */
PFDLL_API void PFDLL_SetCircleArea(int latitude, int longitude, int radius);

/* Selects count category codes (1 to 22, 99, 23 to 63), searched in this order. Returns
 * 1; 0 when count is not 1 to 64 (all categories are then searched), when a code is none
 * of these (the codes before it stay selected) or when codes is NULL (nothing changes). */
PFDLL_API int PFDLL_SetCategoryCode(const int* codes, int count);

/* Keyword that a name must contain; converted to CP932 and cut at a character boundary
 * to 79 bytes. NULL or "" clears it. */
PFDLL_API void PFDLL_SetKeyword(const char16_t* word);

/* The most hits one search keeps (1000 when the library loads; 0 or less keeps none). */
PFDLL_API void PFDLL_SetLimitCount(int count);

/* Column files larger than this many bytes are mapped rather than read (32,768 when
 * the library loads); values above 4,294,967,295 count as that. */
PFDLL_API void PFDLL_SetMaxBufferSize(unsigned long bytes);

/* Searches the selected categories with the filter. A keyword matches where a character
 * of the name starts. Returns the number of hits, at most the limit; -1 when neither
 * circle nor keyword is set, when the folder is empty, or when a column file is missing,
 * empty or inconsistent. A category none of whose files is in the folder has no spots
 * and gives no hits. */
PFDLL_API int PFDLL_Search(void);

/* Copies hit index of the last search: latitude and longitude in milliseconds of arc,
 * the name with its terminator into the caller's room of 80 char16_t. Returns 1; 0 with
 * nothing written for an index outside the hits held or a NULL pointer. */
PFDLL_API int PFDLL_GetResult(int index, int* latitude, int* longitude, char16_t* name);

/* Releases every loaded column file and the hits of the last search. */
PFDLL_API void PFDLL_Flush(void);

#endif
