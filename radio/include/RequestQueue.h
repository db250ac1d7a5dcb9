// A ring of requests parked while a download runs: 256 slots, first in first out, indexes that
// wrap by 8-bit overflow. It holds at most 255 pending requests; a push beyond that is refused
// and the ring is left as it was.
#pragma once

#include <cstdint>

#include "afxstr.h"

class CRequestQueue {
public:
    static constexpr int kSlots = 256;

    // emptyKind: the kind of an empty slot and of a pop from an empty ring (the idle mark of the
    // player: 25 in Airtuner, 7 in Skytuner).
    explicit CRequestQueue(int emptyKind);

    // Parks a request; false, leaving the ring unchanged, when 255 are pending.
    bool Push(int kind, const CString& url);
    // Takes the oldest request; from an empty ring an empty URL and the empty kind.
    void Pop(int& kind, CString& url);
    bool IsEmpty() const { return writeIndex == readIndex; }
    int Pending() const { return static_cast<std::uint8_t>(writeIndex - readIndex); }
    int EmptyKind() const { return m_emptyKind; }

    std::uint8_t writeIndex = 0; // next slot to fill
    std::uint8_t readIndex = 0; // next slot to take

private:
    CString m_urls[kSlots];
    int m_kinds[kSlots];
    int m_emptyKind;
};
