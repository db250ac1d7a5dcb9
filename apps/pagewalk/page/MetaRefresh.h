// The meta refresh of a page: what its content asks to load.
#pragma once

#include "afx.h"

namespace pagewalk {

// The target of a refresh content ("5; URL=next.html"), entities decoded and line breaks
// trimmed from both ends first; empty when the page is not to be refreshed. The delay before
// the first ";" must be all digits (without a ";" there is no target); the target follows
// "URL=" (any case) after the ";", in apostrophes, in double quotes or to the end. The delay's
// value is not used: a refresh loads its target at once.
CString RefreshTarget(const CString& content);

} // namespace pagewalk
