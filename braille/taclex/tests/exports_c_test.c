/* A C host of taclexdll: calls the exports of the header's C part, also with bad slots and
 * negative numbers, and reads the library's dynamic symbol table. */
#include "TacLex.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Offers two functions to a C or C++ caller: one calls the exports and returns how many checks
   failed, the other passes a library's exported names to a callback. CHECK prints a failed
   condition and counts it without stopping, so the later calls still run. The exports keep state
   between calls, so their order matters: slots are deleted before they are queried, and the UEB
   switch is set back to true. */
#define CHECK(cond, failures) ((cond) ? 0 : (fprintf(stderr, "failed: %s\n", #cond), ++(failures)))

int TacLexCExports(void)
{
    int failures = 0;
    /* The first and last slots, their neighbours outside, and both ends of int. The lowest is
       written as a subtraction because 2147483648 does not fit an int. */
    int slots[] = { -1, 10, 0, 9, -2147483647 - 1, 2147483647 };
    size_t i;
    for (i = 0; i < sizeof slots / sizeof slots[0]; ++i) {
        TacLex_delete(slots[i]);
        CHECK(TacLex_content_in(slots[i], 20) == 0, failures);
        CHECK(TacLex_Displaysize(slots[i], 32) == -1, failures);
        CHECK(TacLex_DicSerial(slots[i]) == -1, failures);
    }
    CHECK(TacLex_GetUEB() == true, failures);
    TacLex_SetUEB(false);
    CHECK(TacLex_GetUEB() == false, failures);
    TacLex_SetUEB(true);
    /* Nothing has been popped or set up here yet, so -1 stands for an empty history; it must be
       the same after HistInit(-5). */
    CHECK(TacLex_HistPopdic() == -1, failures);
    CHECK(TacLex_HistEnablepop(-1) == false, failures);
    TacLex_HistDelete();
    CHECK(TacLex_HistInit(-5) == 1, failures);
    CHECK(TacLex_HistPopdic() == -1, failures);
    CHECK(TacLex_HistEnablepop(0) == false, failures);
    CHECK(TacLex_HistEnablepop(-2147483647 - 1) == false, failures);
    CHECK(TacLex_HistInit(2147483647) == 1, failures);
    TacLex_HistDelete();
    TacLex_HistDelete();
    return failures;
}

/* Reads a little-endian number whatever the host's byte order or the alignment: bytes 34 12 (hex)
   give 0x1234. */
static uint64_t Read(const unsigned char* p, int bytes)
{
    uint64_t value = 0;
    int b;
    for (b = bytes - 1; b >= 0; --b) value = value << 8 | p[b];
    return value;
}

/* Calls found(name, context) for each defined global symbol of a 64-bit ELF file's dynamic
 * symbol table; -1 when the file cannot be read or is no such file. */
int TacLexDynamicSymbols(const char* path, void (*found)(const char* name, void* context), void* context)
{
    FILE* file = fopen(path, "rb");
    unsigned char* image;
    long size;
    uint64_t shoff, s;
    unsigned shnum, shentsize;
    int count = 0;
    if (!file) return -1;
    fseek(file, 0, SEEK_END);
    size = ftell(file);
    fseek(file, 0, SEEK_SET);
    image = (unsigned char*)malloc((size_t)size);
    if (!image || fread(image, 1, (size_t)size, file) != (size_t)size || size < 64 || memcmp(image, "\177ELF\2\1", 6)) {
        free(image);
        fclose(file);
        return -1;
    }
    fclose(file);
    shoff = Read(image + 0x28, 8);
    shentsize = (unsigned)Read(image + 0x3A, 2);
    shnum = (unsigned)Read(image + 0x3C, 2);
    for (s = 0; s < shnum && shoff + (s + 1) * shentsize <= (uint64_t)size; ++s) {
        const unsigned char* sh = image + shoff + s * shentsize;
        const unsigned char* strsh;
        uint64_t off, len, str, entry;
        if (Read(sh + 4, 4) != 11) continue; /* SHT_DYNSYM */
        off = Read(sh + 0x18, 8);
        len = Read(sh + 0x20, 8);
        /* The section's link field gives the index of the string table that holds its names. */
        strsh = image + shoff + Read(sh + 0x28, 4) * shentsize;
        str = Read(strsh + 0x18, 8);
        for (entry = off; entry + 24 <= off + len && entry + 24 <= (uint64_t)size; entry += 24) {
            const unsigned char* sym = image + entry;
            const unsigned bind = sym[4] >> 4;
            /* Section index 0 marks an import. Weak symbols (binding 2) count along with global
               ones (1). */
            if (Read(sym + 6, 2) == 0 || (bind != 1 && bind != 2)) continue;
            /* The name points into the image freed below, so a callback that keeps it must copy
               it. */
            found((const char*)image + str + Read(sym, 4), context);
            ++count;
        }
    }
    free(image);
    return count;
}
