// One open .dic file: its header, the word records of one initial group held in memory, the
// hits of the last search and the reading of entry bodies.
#pragma once

#include "DicGroupIndex.h"
#include "DicHeader.h"

#include "afxstr.h"
#include "windows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace taclex {

class DicIndexFile {
public:
    DicIndexFile(const CString& path, int maxHits);
    ~DicIndexFile();
    DicIndexFile(const DicIndexFile&) = delete;
    DicIndexFile& operator=(const DicIndexFile&) = delete;

    // False when the file did not open or its header failed the checks.
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    // Why the file is not open ("" when it is).
    const std::string& OpenError() const { return m_openError; }
    int Serial() const { return m_header.serial; }
    const DicHeader& Header() const { return m_header; }

    // Searches for a key of braille-ASCII bytes; the hit count, at least 1 (0 for an empty key
    // or a closed file).
    int Search(std::string_view key);
    int HitCount() const { return m_hitBases[0]; }
    // Off: every search walks every record of its group, the reference the index is held to.
    void SetIndexed(bool indexed) { m_indexed = indexed; }
    // The body of hit k (1-based); "" outside the hit list.
    CString HitBody(int k);
    // Make hit k current, step to the next or previous browsable record and give its body.
    CString NextBodyOfHit(int k);
    CString PreviousBodyOfHit(int k);
    // Step from the current record.
    CString NextBody();
    CString PreviousBody();

    // Text of the record at a 1-based position of the current group (flag included); null
    // outside the group. The pointer lives until the next call.
    const char* RecordText(int position);
    // The current group's index (-1 before the first load) and 1-based position in it.
    int GroupIndex() const { return m_group; }
    int Position() const { return m_position; }
    // 0-based record number of hit k in the file; -1 outside the hit list.
    int HitRecord(int k) const;

private:
    bool ReadHeader();
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& got);

    // One group's records as read, each text after the separator, and its index.
    struct Group {
        std::string block;
        std::vector<std::uint32_t> starts; // where each record's text starts in block
        // Made on the group's second search: one search walks the records faster than the
        // index is made.
        std::unique_ptr<DicGroupIndex> index;
        bool searched = false;
    };

    void LoadGroupFor(int initial);
    void LoadGroup(int group);
    void ReadGroup(Group& group);
    int GroupSize() const { return m_group < 0 ? 0 : m_header.groupCounts[m_group]; }
    std::string_view Record(int position) const;
    // The positions a walk of the current group for the key visits; false: every position.
    bool WalkPositions(std::string_view key, bool mode20, std::vector<int>& positions);

    void ResetHits();
    void AddHit(int position);
    void PlainWalk(std::string_view key, bool fallback);
    void CrossReferenceWalk(std::string_view key);

    bool ToHit(int k);
    void StepForward();
    void StepBackward();
    CString CurrentBody();
    CString ReadBody(std::int64_t record);

    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::uint64_t m_fileSize = 0;
    std::string m_openError;
    DicHeader m_header;
    std::vector<int> m_groupBases; // records before each group

    int m_initial = ' ';
    int m_group = -1;
    int m_groupBase = 0;
    int m_position = 1;
    // Groups are read once and kept with their index (the file is not written while open).
    std::vector<std::unique_ptr<Group>> m_groups;
    const Group* m_current = nullptr;
    bool m_indexed = true;
    std::string m_record; // the one-record buffer of RecordText

    std::vector<std::uint8_t> m_packed;
    int m_maxHits;
    std::vector<int> m_hitBases; // [0] the hit count
    std::vector<int> m_hitPositions;
};

} // namespace taclex
