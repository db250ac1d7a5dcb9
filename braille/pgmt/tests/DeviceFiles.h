// Book files for the tests: bytes written to and read from device paths, and the books of
// the generator's descriptions.
#pragma once

#include "BookDescription.h"
#include "BookWriters.h"
#include "winfile.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace pgmt::test {

// The folder the tests' books go in, made when missing.
inline const char16_t* BookFolder()
{
    CreateDirectoryW(u"\\flashdisk\\books", nullptr);
    return u"\\flashdisk\\books\\";
}

inline std::u16string BookPath(std::u16string_view name)
{
    return BookFolder() + std::u16string(name);
}

inline void PutFile(std::u16string_view path, std::string_view bytes)
{
    ASSERT_TRUE(ReplaceDeviceFile(path, bytes));
}

inline std::string GetFile(std::u16string_view path)
{
    std::string bytes;
    EXPECT_TRUE(ReadDeviceFile(path, bytes));
    return bytes;
}

// The generator's file of the description in the format ("nab", "bes", ...).
inline std::string Generated(const std::string& description, std::string_view format)
{
    bookgen::BookDescription book;
    std::string error;
    EXPECT_TRUE(bookgen::ParseDescription(description, book, error)) << error;
    return bookgen::WriteBook(book, format);
}

// Writes it under the name in the book folder; returns the path.
inline std::u16string PutGenerated(
    std::u16string_view name, const std::string& description, std::string_view format)
{
    std::u16string path = BookPath(name);
    PutFile(path, Generated(description, format));
    return path;
}

} // namespace pgmt::test
