// The stored password's protected form: "DPAPI:" and the hexadecimal digits of the
// data-protection service's blob of the password's UTF-8 bytes.
#pragma once

#include "afx.h"

namespace labelvoice {

bool IsProtectedPassword(const CString& stored);
// The protected form; empty for an empty password, or when the service fails (nothing is
// then stored rather than the clear text).
CString ProtectPassword(const CString& password);
// The password of a stored value: a protected one unsealed (empty when that fails), any
// other value as it stands (a file written before protection).
CString UnprotectPassword(const CString& stored);

} // namespace labelvoice
