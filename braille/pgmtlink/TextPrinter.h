// The text printer (type 0): plain text lines with CR and LF.
#pragma once

#include "BrailleFamily.h"

namespace pgmtlink {

class TextPrinter : public BrailleFamily {
public:
    // The text as it stands, then CR when cr is 1 and LF when lf is 1: the text bytes
    // written, or -1 when the port is not open.
    int Print(const char* text, int cr, int lf, int page) override;
};

} // namespace pgmtlink
