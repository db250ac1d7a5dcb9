/* The export header as a C caller compiles it, and the library's dynamic symbols. */
#include "pgmtdll.h"
#include "tivsymbols.h"

#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition)) return #condition;                                                                 \
    } while (0)

/* NULL when every export declared for C answers as documented, else the failed check. */
const char* PgmtCExportsCheck(void)
{
    pgmt_delete();
    CHECK(pgmt_getposition(POS_MAX_BOOKS, -1) == -1);
    CHECK(pgmt_setposition(40, POS_NEW_WIDTH) == -1);
    CHECK(pgmt_closebook() == 0);
    pgmt_delete();

    CHECK(pgmt_init() == 1);
    CHECK(pgmt_getposition(POS_MAX_BOOKS, -1) == 10);
    CHECK(pgmt_getposition(POS_BOOK_COUNT, -1) == 0);
    CHECK(pgmt_getposition(POS_COLUMN, -1) == -1);
    CHECK(pgmt_setposition(3, POS_COLUMN) == -1);
    CHECK(pgmt_getposition(12345, -1) == -1);
    CHECK(pgmt_setposition(0, -7) == -1);
    CHECK(pgmt_setposition(40, POS_NEW_WIDTH) == 32);
    CHECK(pgmt_setposition(0, POS_NEW_WIDTH) == 40);
    CHECK(pgmt_getposition(POS_NEW_WIDTH, -1) == 40);
    CHECK(pgmt_setposition(0, POS_ENTER_TEMP) == -1);
    CHECK(pgmt_getposition(POS_TEMP_MODE, -1) == 1);
    CHECK(pgmt_closebook() == -1);
    CHECK(pgmt_getposition(POS_TEMP_MODE, -1) == 0);
    CHECK(pgmt_closebook() == 0);
    pgmt_delete();
    pgmt_delete();
    return NULL;
}

static const char* const kExports[]
    = { "pgmt_closebook", "pgmt_delete", "pgmt_editline", "pgmt_getline", "pgmt_getposition", "pgmt_init",
          "pgmt_loadfile", "pgmt_loadnabfile", "pgmt_savefile", "pgmt_savenabfile", "pgmt_setposition" };
enum { kExportCount = sizeof kExports / sizeof kExports[0] };

static char s_failure[256];

/* NULL when the library's defined dynamic symbols are exactly the eleven exports. */
const char* PgmtDynamicSymbolsCheck(const char* libraryPath)
{
    return TivCheckDynamicSymbols(libraryPath, kExports, kExportCount, s_failure, sizeof s_failure);
}
