// Names of the device's special keys, as menu shortcut texts write them ("sp^^" and a letter,
// or several names joined such as "sp^^uscr^^").
#pragma once

#include "afx.h"

enum KeyNameIndex {
    KEYNAME_ENT,
    KEYNAME_BS,
    KEYNAME_SP,
    KEYNAME_F1,
    KEYNAME_F2,
    KEYNAME_F3,
    KEYNAME_F4,
    KEYNAME_LSCR,
    KEYNAME_RSCR,
    KEYNAME_COUNT
};

inline const CString KeyNameStrings[KEYNAME_COUNT] = {
    u"ent^^",
    u"bs^^",
    u"sp^^",
    u"f1^^",
    u"f2^^",
    u"f3^^",
    u"f4^^",
    u"lscr^^",
    u"rscr^^",
};
