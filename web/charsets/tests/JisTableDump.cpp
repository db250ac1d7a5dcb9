// Prints the compiled tables for the check against Python's codecs: "T jis unicode" for
// every cell of JisToUnicodeTable that holds a character, "I unicode jis" for every entry
// of UnicodeToJisTable, in hexadecimal.
#include "JisTables.h"

#include <cstdio>

int main()
{
    for (int i = 0; i < kJisTableSize; ++i)
        if (JisToUnicodeTable[i])
            std::printf(
                "T %04X %04X\n", (i / 94 + 0x21) << 8 | (i % 94 + 0x21), unsigned(JisToUnicodeTable[i]));
    for (const UnicodeJisPair& pair : UnicodeToJisTable)
        std::printf("I %04X %04X\n", unsigned(pair.unicode), unsigned(pair.jis));
    return 0;
}
