/* Calls every export of libgeodex2 from C, also with null pointers and out-of-range
 * indexes, over the sample town's index. */
#include "geodex2.h"

#include <stdio.h>
#include <string.h>

/* Counted by CHECK in every test function; main turns it into the exit status. */
static int failures;

/* A failed check is printed and counted, and the run goes on, so later lines still execute after
   it. The do-while makes the macro one statement that takes a semicolon, also under an if without
   braces. */
#define CHECK(cond)                                                                                          \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond);                                       \
            ++failures;                                                                                      \
        }                                                                                                    \
    } while (0)

/* CP932 level names of the sample town: 東京都 みどり野市 中央 １丁目 １ １ */
static const char kPrefecture[] = "\x93\x8C\x8B\x9E\x93\x73";
/* Hex escapes keep the CP932 bytes the same whatever character set the compiler assumes for this
   file. An escape takes in every hex digit after it, so text that goes on with a digit needs a new
   literal, as kTyped has before 1-1-1. */
static const char kCity[] = "\x82\xDD\x82\xC7\x82\xE8\x96\xEC\x8E\x73";
static const char kTown[] = "\x92\x86\x89\x9B";
static const char kChome[] = "\x82\x50\x92\x9A\x96\xDA";
static const char kOne[] = "\x82\x50";
/* 東京都みどり野市中央1-1-1 */
static const char kTyped[]
    = "\x93\x8C\x8B\x9E\x93\x73\x82\xDD\x82\xC7\x82\xE8\x96\xEC\x8E\x73\x92\x86\x89\x9B"
      "1-1-1";

static void CodesAndNulls(void)
{
    GeodexResult2* names = GeodexResult2Create();
    GeodexResult3* places = GeodexResult3Create();
    /* 51126001 is not the bare 1, but its reason is 1, so it is an outcome and no error. */
    CHECK(!geodexIsError(0) && !geodexIsError(1) && !geodexIsError(51126001u));
    CHECK(geodexIsError(10117110u));
    CHECK(geodexGetErrorReason(20190113u) == GEODEX_SIZE_FAILED);
    CHECK(geodexGetErrorReason(1) == GEODEX_NOT_FOUND);

    CHECK(geodexIsError(geodexAddressSearch(35.69, 139.69, NULL)));
    CHECK(geodexIsError(geodexGetEstabByPos(35.69, 139.69, NULL)));
    CHECK(geodexIsError(geodexGetEstabsByPosAndRange(35.69, 139.69, 100, NULL)));
    CHECK(geodexIsError(geodexGetEstabByName("x", NULL)));
    /* Five null levels are a valid request for the level-1 names, so the null list alone causes
       the error. */
    CHECK(geodexIsError(geodexGetNextLevelAddr(NULL, NULL, NULL, NULL, NULL, NULL)));
    CHECK(geodexIsError(geodexGetPosByLevelAddr(kOne, kOne, kOne, kOne, kOne, kOne, NULL)));
    CHECK(geodexIsError(geodexGetPosByFullAddr(kTyped, NULL)));
    /* The list must still be empty after this call; the count of 0 checked below covers that. */
    CHECK(geodexGetEstabByName(NULL, places) == 0);
    {
        GeodexResult r;
        CHECK(geodexGetPosByFullAddr(NULL, &r) == 1);
        /* A null level counts as not given, while an empty text would stand for an empty level. */
        CHECK(geodexGetErrorReason(geodexGetPosByLevelAddr(kPrefecture, kCity, kTown, kChome, kOne, NULL, &r))
            == GEODEX_FEW_LEVELS);
    }

    CHECK(names && places);
    CHECK(GeodexResult2GetTotalNum(names) == 0 && GeodexResult3GetTotalNum(places) == 0);
    CHECK(GeodexResult2GetAddress(names, 0) == NULL);
    CHECK(GeodexResult3GetAddress(places, 0) == NULL && GeodexResult3GetName(places, 0) == NULL);
    CHECK(GeodexResult3GetLatitude(places, 0) == 0.0 && GeodexResult3GetLongitude(places, 0) == 0.0);
    CHECK(GeodexResult2GetTotalNum(NULL) == 0 && GeodexResult3GetTotalNum(NULL) == 0);
    CHECK(GeodexResult2GetAddress(NULL, 0) == NULL && GeodexResult3GetName(NULL, 0) == NULL);
    CHECK(GeodexResult3GetAddress(NULL, 0) == NULL && GeodexResult3GetLatitude(NULL, 0) == 0.0);
    CHECK(GeodexResult3GetLongitude(NULL, 0) == 0.0);
    GeodexResult2Delete(names); /* empty */
    GeodexResult3Delete(places);
    GeodexResult2Delete(NULL);
    GeodexResult3Delete(NULL);
}

/* Leaves the library without a folder, so main has to set one before the other tests. */
static void NoFolder(void)
{
    GeodexResult r;
    unsigned code;
    geodexSetIndexDir(NULL);
    code = geodexAddressSearch(35.69, 139.69, &r);
    CHECK(geodexIsError(code) && geodexGetErrorReason(code) == GEODEX_OPEN_FAILED);
}

static void SampleTown(void)
{
    GeodexResult place;
    GeodexResult here;
    GeodexResult typed;
    GeodexResult near;
    GeodexResult2* names = GeodexResult2Create();
    GeodexResult3* places = GeodexResult3Create();
    unsigned count;
    unsigned i;

    /* Ends in a backslash, unlike the folder main sets, so the whole run also covers that form. */
    geodexSetIndexDir(u"\\flashdisk\\maps\\addressdata\\");
    CHECK(geodexGetNextLevelAddr(NULL, NULL, NULL, NULL, NULL, names) == 0);
    CHECK(
        GeodexResult2GetTotalNum(names) == 1 && strcmp(GeodexResult2GetAddress(names, 0), kPrefecture) == 0);
    /* The levels end at the first null, so kTown is ignored and the cities of the prefecture are
       listed. Searches append, so the prefecture stays at index 0 and the city comes at 1. */
    CHECK(geodexGetNextLevelAddr(kPrefecture, NULL, kTown, NULL, NULL, names) == 0);
    CHECK(GeodexResult2GetTotalNum(names) == 2 && strcmp(GeodexResult2GetAddress(names, 1), kCity) == 0);
    CHECK(GeodexResult2GetAddress(names, 2) == NULL);

    CHECK(geodexGetPosByLevelAddr(kPrefecture, kCity, kTown, kChome, kOne, kOne, &place) == 0);
    CHECK(
        place.latitude > 35.6 && place.latitude < 35.8 && place.longitude > 139.6 && place.longitude < 139.8);
    /* Half a micro-degree is added because the search truncates: a position converted to degrees
       and back may come out just below its whole number and lose one micro-degree. */
    CHECK(geodexAddressSearch(place.latitude + 0.0000005, place.longitude + 0.0000005, &here) == 0);
    CHECK(strcmp(here.address, place.address) == 0 && here.id == place.id);
    /* The typed text has ASCII digits and hyphens, yet must lead to the same record as the
       full-width level names. */
    CHECK(geodexGetPosByFullAddr(kTyped, &typed) == 0);
    CHECK(typed.id == place.id && strcmp(typed.address, place.address) == 0);

    CHECK(geodexGetEstabByPos(place.latitude, place.longitude, &near) == 0 && near.name[0] != '\0');
    CHECK(geodexGetEstabsByPosAndRange(place.latitude, place.longitude, 3000, places) == 0);
    count = GeodexResult3GetTotalNum(places);
    CHECK(count > 1);
    for (i = 0; i < count; ++i) {
        CHECK(GeodexResult3GetName(places, i) != NULL && strcmp(GeodexResult3GetAddress(places, i), "") == 0);
        CHECK(GeodexResult3GetLatitude(places, i) > 35.6 && GeodexResult3GetLongitude(places, i) > 139.6);
    }
    CHECK(GeodexResult3GetName(places, count) == NULL && GeodexResult3GetLatitude(places, count) == 0.0);
    /* The name comes from an establishment just found, so at least one item must be added to those
       already in the list. */
    CHECK(geodexGetEstabByName(near.name, places) == 0);
    CHECK(GeodexResult3GetTotalNum(places) > count);
    GeodexResult2Delete(names);
    GeodexResult3Delete(places);
}

int main(void)
{
    /* Runs first because it clears the folder that the next line sets for the remaining tests. */
    NoFolder();
    geodexSetIndexDir(u"\\flashdisk\\maps\\addressdata");
    CodesAndNulls();
    SampleTown();
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
