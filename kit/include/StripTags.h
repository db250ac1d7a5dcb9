// Markup removed from a service's short text answers.
#pragma once

#include "afx.h"

// Repeatedly, while a "<" or a ">" is left: with no ">", cuts from the first "<" to the end;
// with no "<", or a ">" before the first "<", cuts from the start through that ">";
// otherwise cuts from the first "<" through the next ">". Returns what remains.
CString StripTags(const CString& text);
