// The two small XML readers of the configuration: elements matched by name in the text,
// attributes and nesting not interpreted. Positions are indexes into the text; -1 is none.
#pragma once

#include "afx.h"

namespace skytuner {

// The position of the "<" of the first element of that name at or after `from`: "<" and the
// name followed by a blank or ">" ("data" skips "database"). `end` is set after the element's
// "/>" or after its closing tag, or to -1 when it has no end. -1 when there is none.
int FindXmlElement(const CString& text, const CString& tag, int from, int& end);

// The text between the opening tag of the first element of that name (at or after `from`) and
// its closing tag, unchanged. Empty for a missing or self-closing element, one without a
// closing tag, and, with a limit (-1 none), one whose name ends or whose closing tag starts
// beyond it.
CString GetXmlChildText(const CString& text, const CString& tag, int from = 0, int limit = -1);

} // namespace skytuner
