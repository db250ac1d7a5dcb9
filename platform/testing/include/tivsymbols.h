/* The defined dynamic symbols of a shared library, for tests (C and C++) that check a
   library shows exactly its exports. Header only: include it in one source of a test. */
#pragma once

#include <elf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reads a whole file; NULL when it cannot. The caller frees it. */
static unsigned char* TivReadWholeFile(const char* path, long* size)
{
    FILE* file = fopen(path, "rb");
    unsigned char* bytes = NULL;
    if (!file) return NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (*size = ftell(file)) > 0 && fseek(file, 0, SEEK_SET) == 0) {
        bytes = (unsigned char*)malloc((size_t)*size);
        if (bytes && fread(bytes, 1, (size_t)*size, file) != (size_t)*size) {
            free(bytes);
            bytes = NULL;
        }
    }
    fclose(file);
    return bytes;
}

/* Counts the defined global and weak symbols of .dynsym; each must be one of the names. */
static const char* TivCheckSymbolTable(
    const unsigned char* bytes, long size, const char* const* names, int count, char* failure, size_t room)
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
        const Elf64_Shdr* strings;
        if (table->sh_type != SHT_DYNSYM) continue;
        if (table->sh_link >= header->e_shnum) return "dynamic symbols without names";
        strings = &sections[table->sh_link];
        if (table->sh_offset + table->sh_size > (Elf64_Off)size
            || strings->sh_offset + strings->sh_size > (Elf64_Off)size)
            return "dynamic symbols outside the file";
        for (Elf64_Xword i = 0; i < table->sh_size / sizeof(Elf64_Sym); ++i) {
            const Elf64_Sym* symbol = (const Elf64_Sym*)(bytes + table->sh_offset) + i;
            int bind = ELF64_ST_BIND(symbol->st_info);
            const char* name;
            int known = 0;
            if (symbol->st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            if (symbol->st_name >= strings->sh_size) return "symbol name outside its table";
            name = (const char*)(bytes + strings->sh_offset + symbol->st_name);
            for (int k = 0; k < count; ++k)
                known |= strcmp(name, names[k]) == 0;
            if (!known) {
                snprintf(failure, room, "unexpected dynamic symbol %s", name);
                return failure;
            }
            ++found;
        }
    }
    if (found != count) {
        snprintf(failure, room, "%d of the %d exports found", found, count);
        return failure;
    }
    return NULL;
}

/* NULL when the library's defined dynamic symbols are exactly the count names, else what
   differs (written into failure, room bytes, when it names a symbol). */
static const char* TivCheckDynamicSymbols(
    const char* libraryPath, const char* const* names, int count, char* failure, size_t room)
{
    long size = 0;
    unsigned char* bytes = TivReadWholeFile(libraryPath, &size);
    const char* result;
    if (!bytes) return "library file not readable";
    result = TivCheckSymbolTable(bytes, size, names, count, failure, room);
    free(bytes);
    return result;
}
