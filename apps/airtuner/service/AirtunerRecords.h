// What the first radio service returns beside the shared radio records: areas, the stations
// kept out of area-free listening, the member session, programme tables and notices.
#pragma once

#include <cstdint>
#include <vector>

#include "RadioRecords.h"
#include "afxstr.h"

namespace airtuner {

// One area of the service: a prefecture.
struct AreaInfo {
    CString name;
    CString id; // "JP%d"
    std::int32_t areaNumber = 0; // 1 to 47; 0 for no area

    void Clear()
    {
        name.Empty();
        id.Empty();
        areaNumber = 0;
    }
};

// The stations of one area that are not offered through area-free listening.
struct AreaExclusion {
    CString areaId;
    std::vector<CString> stationIds;
};

// The member login; session is empty while logged out.
struct MemberInfo {
    CString session;
    std::uint8_t areaFree = 0; // 1: the member may listen outside the home area

    void Clear()
    {
        session.Empty();
        areaFree = 0;
    }
};

// The programmes of one station in a programme table.
struct StationPrograms {
    CString name;
    CString id;
    std::vector<ProgramInfo> programs;
};

// One notice of the service.
struct NoticeInfo {
    CString category;
    CString date;
    CString title;
    CString body;
    std::vector<LinkItem> links;
};

} // namespace airtuner
