// Sound cues.
#pragma once

#include "windows.h"

#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u
#define SND_FILENAME 0x00020000u

// The cue's file name goes to the device output; a null name stops playing.
BOOL sndPlaySoundW(LPCWSTR sound, UINT flags);
#define sndPlaySound sndPlaySoundW
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
#define PlaySound PlaySoundW
