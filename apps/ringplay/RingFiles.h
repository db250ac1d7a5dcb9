// RingPlay's files in its program folder: the settings file name, the sound
// folder and the debug log.
#pragma once

#include "afxstr.h"

namespace ringplay {

inline constexpr const char16_t* kSettingsName = u"RingPlay.ini";
inline constexpr const char16_t* kDebugLogPath = u"\\flashdisk\\PROGRAM\\ringplay_dbg.txt";

// The running program's folder without a trailing backslash; "\flashdisk\PROGRAM"
// when the module path cannot be read.
CString GetSoundFolder();
// Writes the text to the debug log as UTF-16 units, fresh (a new file) or appended.
// A log that cannot be opened is passed over.
void WriteRingLog(const CString& text, bool fresh);

} // namespace ringplay
