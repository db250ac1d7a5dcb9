// Rewrites the English runs of an entry body from EBAE into Unified English Braille for the
// display. An object without data: every operation is a pure function of its argument.
#pragma once

#include "afxstr.h"

namespace taclex {

class UebConverter {
public:
    // The whole body of an entry of kind 1, 2 or 3, trailing blanks removed.
    CString ConvertEntryKind1(CString entry) const;
    CString ConvertEntryKind2(CString entry) const;
    CString ConvertEntryKind3(CString entry) const;
};

} // namespace taclex
