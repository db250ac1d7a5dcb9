/*
 * Hands each line to LinkPrintText and ignores the page value.
 */
#include "TextPrinter.h"

namespace pgmtlink {

int TextPrinter::Print(const char* text, int cr, int lf, int)
{
    return LinkPrintText(m_link, text, cr, lf);
}

} // namespace pgmtlink
