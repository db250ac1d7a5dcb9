// Zip archives that a download brought: how many entries one holds, and unpacking it into a
// folder. Nothing is written outside that folder: entries named absolutely, with a drive
// or with a ".." component, and symbolic-link entries, are passed over; a link already on
// the way is never followed. Nor is the archive written over: an entry that names it on the
// card (in any case, trailing dots and spaces dropped) is passed over too. A file replaces an
// earlier one only once it is written whole.
#pragma once

#include <functional>

#include "afx.h"

namespace pagewalk {

// The number of entries; -1 when the archive does not open.
int ZipEntryCount(const CString& archive);

struct ZipProgress {
    // A progress text, "n / total : p%".
    std::function<void(const CString& text)> show;
    // After each file written.
    std::function<void()> fileDone;
};

enum class ZipResult {
    NotOpened, // the archive did not open
    Failed, // it ended early: an entry could not be read or written (earlier files stay)
    Done,
};

// Unpacks the entries into folder (ending in "\"). Names are Shift-JIS, or UTF-8 where the
// entry says so; "/" and "\" both separate folders.
ZipResult ZipExtract(const CString& archive, const CString& folder, const ZipProgress& progress);

} // namespace pagewalk
