/*
 * Checks ParseKeyName and KeyCodeName against one table, then a list of names that must be
 * refused. The codes are written as plain numbers instead of the brlkey constants, so a change to
 * a constant fails here.
 */
#include <gtest/gtest.h>

#include "tivkeys.h"

using tiv::KeyCodeName;
using tiv::ParseKeyName;

TEST(KeyNames, NamesAndCodesBothWays)
{
    // Dots add up bit by bit: "1-2-4" is 8 + 4 + 32 = 44 in whatever order they are written.
    struct Row {
        const char* name;
        unsigned code;
        const char* canonical;
    } rows[] = {
        { "1", 8, "1" },
        { "1-2-4", 8 | 4 | 32, "1-2-4" },
        { "4-2-1", 8 | 4 | 32, "1-2-4" },
        { "3-5-6", 2 | 64 | 128, "3-5-6" },
        { "sp", 16, "sp" },
        { "sp+1-4", 16 | 8 | 32, "sp+1-4" },
        { "ent", 256, "ent" },
        { "ent^^", 256, "ent" },
        { "bs^^", 1, "bs" },
        { "up", 0x2000, "up" },
        { "down", 0x4000, "down" },
        { "sp+ent", 16 | 256, "sp+ent" },
        // As the menus show them: the names, then a braille-ASCII character for the dots.
        { "sp^^z", 16 | 8 | 2 | 64 | 128, "sp+1-3-5-6" },
        { "ent^^u", 256 | 8 | 2 | 128, "ent+1-3-6" },
        { "bs^^C", 1 | 8 | 32, "bs+1-4" },
        { "sp^^3", 16 | 4 | 64, "sp+2-5" },
        { "uscr^^", 0x2000, "up" },
        { "sp^^uscr^^", 16 | 0x2000, "sp+up" },
        { "sp^^dscr^^", 16 | 0x4000, "sp+down" },
    };
    for (const auto& r : rows) {
        auto code = ParseKeyName(r.name);
        ASSERT_TRUE(code.has_value()) << r.name;
        EXPECT_EQ(*code, r.code) << r.name;
        EXPECT_EQ(KeyCodeName(r.code), r.canonical) << r.name;
        // The canonical name must lead back to the same code, even where the row's own name has
        // another form.
        EXPECT_EQ(ParseKeyName(KeyCodeName(r.code)), r.code) << r.name;
    }
}

TEST(KeyNames, UnknownNamesAreRefused)
{
    // "sp+" and "+1" leave an empty part, "sp^^zz" has two characters after the name, and "z"
    // lacks the "^^" that would allow one.
    for (const char* bad : { "", "7", "1--2", "1-", "-1", "space", "sp+", "+1", "1-2x", "route", "q", "help",
             "exit", "z", "^^z", "sp^^zz", "sp^^ ", "xscr^^", "lscr^^" })
        EXPECT_FALSE(ParseKeyName(bad).has_value()) << bad;
}
