// Values put into an "application/x-www-form-urlencoded" body or a query.
#pragma once

#include "afx.h"

// The value in the ANSI code page, percent-encoded: letters, digits and "*-._" as they are,
// a blank as "+", every other byte as "%XX".
CString FormEncode(const CString& value);
