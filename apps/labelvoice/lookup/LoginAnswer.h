// The login answer of the lookup service: the access key itself, possibly wrapped in markup.
#pragma once

#include <string_view>

#include "afx.h"

namespace labelvoice {

// The answer bytes (ANSI code page) without every tag and without white space around; empty
// when the login was refused.
CString ReadLoginAnswer(std::string_view bytes);

} // namespace labelvoice
