// A password kept in a settings file, in its protected form: "DPAPI:" and the hexadecimal
// digits of the data-protection service's blob of the password's UTF-8 bytes. The blob opens
// only on the device that made it. A value without the marker is a password that an older
// file holds in the clear: it reads as it stands, and is written protected the next time.
#pragma once

#include "afx.h"

bool IsProtectedPassword(const CString& stored);
// The protected form; empty for an empty password, or when the service fails (nothing is
// then stored rather than the clear text).
CString ProtectPassword(const CString& password);
// The password of a stored value: a protected one unsealed (empty when that fails), any
// other value as it stands (a file written before protection).
CString UnprotectPassword(const CString& stored);
