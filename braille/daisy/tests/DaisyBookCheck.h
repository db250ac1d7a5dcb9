// A converted book checked by tests/check_daisy_book.py (links, ids, play order, work files,
// and the DTDs through xmllint). The test target hands over DAISY_PYTHON, DAISY_BOOK_CHECKER
// and DAISY_DTD_FOLDER with tiv_build_paths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tivtest.h"
#include "winfile.h"

namespace daisy::test {

// Checks complete books in device folders: the book checker's verdict, with its output as
// the failure message.
inline void ExpectValidBooks(const std::vector<std::u16string>& folders)
{
    std::vector<std::string> command = { DAISY_PYTHON, DAISY_BOOK_CHECKER, "--dtds", DAISY_DTD_FOLDER };
    for (const std::u16string& folder : folders)
        command.push_back(DevicePathToHost(folder));
    const tiv::test::ProcessResult run = tiv::test::RunProcess(command, {}, {}, 60);
    EXPECT_TRUE(run.Clean()) << run.Describe();
}

inline void ExpectValidBook(const std::u16string& folder)
{
    ExpectValidBooks({ folder });
}

} // namespace daisy::test
