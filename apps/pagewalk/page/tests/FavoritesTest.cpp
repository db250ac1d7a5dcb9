/*
 * Checks two rules for favorites against table files: the place a new entry takes in a listing,
 * and the file name made from a title. The listing test inserts entries one by one and writes the
 * array back in the notation of its input.
 */
#include <gtest/gtest.h>

#include "Favorites.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

// Keeps empty parts: "a|" gives "a" and "", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

TEST(Favorites, ListingOrder)
{
    const auto rows = tiv::test::ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/favorites_order.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        CArray<ListItem> entries;
        for (const std::string& cell : Split(row[0], '|')) {
            ListItem entry;
            // A cell is a kind letter, a blank and the title, so "F News" is a folder titled
            // "News". substr(2) throws on a cell shorter than two characters.
            entry.isFolder = cell[0] == 'F';
            entry.title = CString(MbToWide(cell.substr(2), CP_UTF8));
            pagewalk::InsertFavoriteEntry(entries, entry);
        }
        std::string listing;
        for (INT_PTR i = 0; i < entries.GetSize(); ++i)
            listing += (i ? "|" : "") + std::string(entries[i].isFolder ? "F " : "S ")
                + WideToMb(entries[i].title.str(), CP_UTF8);
        EXPECT_EQ(listing, row[1]) << row[0];
    }
}

TEST(Favorites, SaveFileNames)
{
    const auto rows = tiv::test::ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/save_names.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        const CString name = pagewalk::SaveFileName(CString(MbToWide(row[0], CP_UTF8)), u".txt");
        EXPECT_EQ(WideToMb(name.str(), CP_UTF8), row[1]) << row[0];
    }
}

} // namespace
