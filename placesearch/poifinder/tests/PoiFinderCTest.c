/* A host written in C: the header compiles as C, the record keeps its layout, and every
 * export is called, also with NULL. */
#include "PoiFinder.h"

#include <stddef.h>

_Static_assert(sizeof(PoiResult) == 168, "PoiResult size");
_Static_assert(offsetof(PoiResult, longitude) == 4, "PoiResult longitude");
_Static_assert(offsetof(PoiResult, name) == 8, "PoiResult name");

int PoiFinderCTest(const char16_t* base, int latitude, int longitude);

#define CHECK(condition) failures += (condition) ? 0 : 1

/* Returns the number of checks that failed. base holds a spot database with spots of
 * code 12 near the position. */
int PoiFinderCTest(const char16_t* base, int latitude, int longitude)
{
    int failures = 0;
    int lat = 0, lon = 0, count = 0;
    char16_t name[80];
    int codes[3] = { 12, 99, 29 };

    PFDLL_SetDatabaseFolder(NULL);
    CHECK(PFDLL_ClearFilter() == 0);
    CHECK(PFDLL_Search() == -1); /* neither circle nor keyword */
    PFDLL_SetCircleArea(latitude, longitude, 300);
    CHECK(PFDLL_Search() == -1); /* no folder */
    CHECK(PFDLL_SetCategoryCode(NULL, 1) == 0);
    CHECK(PFDLL_SetCategoryCode(codes, 0) == 0);
    PFDLL_SetKeyword(NULL);
    PFDLL_SetLimitCount(5);
    PFDLL_SetMaxBufferSize(0);
    CHECK(PFDLL_GetResult(0, NULL, NULL, NULL) == 0);
    CHECK(PFDLL_GetResult(-1, &lat, &lon, name) == 0);

    PFDLL_SetDatabaseFolder(base);
    count = PFDLL_Search();
    CHECK(count > 0 && count <= 5);
    CHECK(PFDLL_GetResult(0, &lat, &lon, name) == 1 && name[0] != 0 && lat != 0 && lon != 0);
    CHECK(PFDLL_GetResult(0, &lat, NULL, name) == 0);
    CHECK(PFDLL_GetResult(0, &lat, &lon, NULL) == 0);
    CHECK(PFDLL_GetResult(count, &lat, &lon, name) == 0);

    CHECK(PFDLL_ClearFilter() == 0);
    CHECK(PFDLL_SetCategoryCode(codes, 1) == 1);
    PFDLL_SetKeyword(u"駅");
    PFDLL_SetMaxBufferSize(32768);
    CHECK(PFDLL_Search() > 0);
    PFDLL_Flush();
    CHECK(PFDLL_GetResult(0, &lat, &lon, name) == 0);
    return failures;
}
