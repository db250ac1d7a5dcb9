/* The export header as a C caller compiles it, and the library's dynamic symbols. */
#include "pgmtdll.h"

#include <elf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
    CHECK(pgmt_setposition(7, POS_NEW_WIDTH) == 40);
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

static unsigned char* ReadFile(const char* path, long* size)
{
    FILE* file = fopen(path, "rb");
    unsigned char* bytes = NULL;
    if (!file) return NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (*size = ftell(file)) > 0 && fseek(file, 0, SEEK_SET) == 0) {
        bytes = malloc((size_t)*size);
        if (bytes && fread(bytes, 1, (size_t)*size, file) != (size_t)*size) {
            free(bytes);
            bytes = NULL;
        }
    }
    fclose(file);
    return bytes;
}

/* Counts the defined global and weak symbols of .dynsym; each must be one of the exports. */
static const char* CheckSymbols(const unsigned char* bytes, long size)
{
    const Elf64_Ehdr* header = (const Elf64_Ehdr*)bytes;
    const Elf64_Shdr* sections;
    int found = 0;
    if (size < (long)sizeof *header || memcmp(header->e_ident, ELFMAG, SELFMAG) != 0
        || header->e_ident[EI_CLASS] != ELFCLASS64)
        return "not a 64-bit ELF file";
    if (header->e_shoff + (Elf64_Off)header->e_shnum * sizeof(Elf64_Shdr) > (Elf64_Off)size)
        return "section table outside the file";
    sections = (const Elf64_Shdr*)(bytes + header->e_shoff);
    for (int s = 0; s < header->e_shnum; ++s) {
        const Elf64_Shdr* table = &sections[s];
        const Elf64_Shdr* names;
        if (table->sh_type != SHT_DYNSYM) continue;
        if (table->sh_link >= header->e_shnum) return "dynamic symbols without names";
        names = &sections[table->sh_link];
        if (table->sh_offset + table->sh_size > (Elf64_Off)size
            || names->sh_offset + names->sh_size > (Elf64_Off)size)
            return "dynamic symbols outside the file";
        for (Elf64_Xword i = 0; i < table->sh_size / sizeof(Elf64_Sym); ++i) {
            const Elf64_Sym* symbol = (const Elf64_Sym*)(bytes + table->sh_offset) + i;
            int bind = ELF64_ST_BIND(symbol->st_info);
            const char* name;
            int known = 0;
            if (symbol->st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            if (symbol->st_name >= names->sh_size) return "symbol name outside its table";
            name = (const char*)(bytes + names->sh_offset + symbol->st_name);
            for (int k = 0; k < kExportCount; ++k)
                known |= strcmp(name, kExports[k]) == 0;
            if (!known) {
                snprintf(s_failure, sizeof s_failure, "unexpected dynamic symbol %s", name);
                return s_failure;
            }
            ++found;
        }
    }
    if (found != kExportCount) {
        snprintf(s_failure, sizeof s_failure, "%d of the %d exports found", found, (int)kExportCount);
        return s_failure;
    }
    return NULL;
}

/* NULL when the library's defined dynamic symbols are exactly the eleven exports. */
const char* PgmtDynamicSymbolsCheck(const char* libraryPath)
{
    long size = 0;
    unsigned char* bytes = ReadFile(libraryPath, &size);
    const char* failure;
    if (!bytes) return "library file not readable";
    failure = CheckSymbols(bytes, size);
    free(bytes);
    return failure;
}
