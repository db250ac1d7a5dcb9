// Books for the tests: written from a text description by the book generator onto the
// device, then opened in the library.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "BookDescription.h"
#include "BookWriters.h"
#include "afxstr.h"
#include "winfile.h"

namespace sampletest {

// Writes the book of the description under the device path in the path's format.
inline void InstallBook(const std::u16string& path, const std::string& description)
{
    bookgen::BookDescription book;
    std::string error;
    ASSERT_TRUE(bookgen::ParseDescription(description, book, error)) << error;
    const std::string format(path.end() - 3, path.end());
    std::string lower;
    for (char c : format)
        lower += static_cast<char>(c | 0x20);
    for (std::size_t slash = path.find(u'\\', 1); slash != std::u16string::npos;
         slash = path.find(u'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    ASSERT_TRUE(ReplaceDeviceFile(path, bookgen::WriteBook(book, lower)));
}

} // namespace sampletest
