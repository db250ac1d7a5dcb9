// What the radio services return, kept as small value records that the main window copies.
#pragma once

#include <cstdint>
#include <vector>

#include "afxstr.h"

// A time as the players keep it: seconds since the epoch (64-bit).
using RadioTime = std::int64_t;

// One station of a station list.
struct StationInfo {
    CString name;
    CString asciiName;
    CString id; // used in request paths and to compare stations
    // -1 unset; in a list shown to the user 0 marks a station of the home area and 1 one heard
    // through area-free listening.
    std::int32_t areaFree = -1;

    void Clear()
    {
        name.Empty();
        asciiName.Empty();
        id.Empty();
        areaFree = -1;
    }
};

// One link of a programme, a notice or the links screen: the text shown and a web address or
// "mailto:" and an address.
struct LinkItem {
    CString text;
    CString url;
};

// One programme. The second player also keeps the guide's programme id; the first leaves it
// empty.
struct ProgramInfo {
    RadioTime start = 0; // local time
    RadioTime end = 0;
    CString id;
    CString title;
    CString subTitle;
    CString info; // the detail screen's text
    std::vector<LinkItem> links;
};

// One entry of a station's stream list.
struct StreamEntry {
    std::int32_t areaFree = 0; // the entry's "areafree" attribute
    CString playlistCreateUrl;
    CString reserved1; // not used by the players
    CString reserved2;
};

// One item of an area or station feed.
struct StationFeedItem {
    CString type;
    CString evid;
    CString desc; // the text shown in the feed lists
    CString href; // opened when chosen; "mailto:" opens the mail program
};
