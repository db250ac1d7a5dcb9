#include "DicIndexFile.h"

#include "winfile.h"

#include <algorithm>

namespace taclex {
namespace {

constexpr char kSeparator = '_';
constexpr int kNoFlag = -1;
constexpr char kContinued = '0'; // first cell of a block whose body goes on in the next one

int Flag(std::string_view record)
{
    return !record.empty() && record[0] >= '0' && record[0] <= '9' ? record[0] - '0' : kNoFlag;
}

std::string_view Word(std::string_view record)
{
    return Flag(record) == kNoFlag ? record : record.substr(1);
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Records that browsing passes over.
bool Browsable(int flag)
{
    return flag != 9 && flag != 1 && flag != 3 && flag != 4 && flag != 5;
}

bool IsCrossReference(int flag)
{
    return flag == 4 || flag == 5;
}

// Leading key bytes equal to the word's; a stored "3" (long vowel) equals a key "C". In a
// cross-reference file a "-" ends the word.
std::size_t PrefixLength(std::string_view word, std::string_view key, bool mode20)
{
    const std::size_t end = std::min(word.size(), key.size());
    std::size_t i = 0;
    for (; i < end; ++i) {
        const char w = word[i];
        if (mode20 && w == '-') break;
        if (w != key[i] && !(w == '3' && key[i] == 'C')) break;
    }
    return i;
}

// The word without its tail: "8#..." anywhere; "-target" and "#digit" in a cross-reference file.
std::size_t WordLength(std::string_view word, bool mode20)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        const bool nextDigit = i + 1 < word.size() && IsDigit(word[i + 1]);
        if (word[i] == '8' && i + 1 < word.size() && word[i + 1] == '#') return i;
        if (mode20 && (word[i] == '-' || (word[i] == '#' && nextDigit))) return i;
    }
    return word.size();
}

// A record matches exactly when its prefix length and its word length both equal the key's length;
// the word length is only worked out for a full prefix.
bool Exact(std::size_t prefix, std::string_view word, std::string_view key, bool mode20)
{
    return prefix == key.size() && WordLength(word, mode20) == key.size();
}

std::string_view CrossReferenceTarget(std::string_view record)
{
    const std::size_t dash = record.find('-');
    return dash == std::string_view::npos ? std::string_view() : record.substr(dash + 1);
}

// Four 6-bit cells in every 3 bytes; FF FF FF ends the cells early.
void UnpackBlock(const std::uint8_t* b, std::size_t size, std::string& cells)
{
    cells.clear();
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        if (b[i] == 0xFF && b[i + 1] == 0xFF && b[i + 2] == 0xFF) break;
        cells += static_cast<char>((b[i] & 0x3F) + 32);
        cells += static_cast<char>(((b[i] >> 6) | ((b[i + 1] & 0x0F) << 2)) + 32);
        cells += static_cast<char>(((b[i + 1] >> 4) | ((b[i + 2] & 0x03) << 4)) + 32);
        cells += static_cast<char>((b[i + 2] >> 2) + 32);
    }
}

} // namespace

DicIndexFile::DicIndexFile(const CString& path, int maxHits)
    : m_maxHits(std::max(maxHits, 1))
    , m_hitBases(m_maxHits + 1, 0)
    , m_hitPositions(m_maxHits + 1, 0)
{
    m_file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        m_openError = "file did not open";
        return;
    }
    if (!ReadHeader()) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
}

DicIndexFile::~DicIndexFile()
{
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
}

bool DicIndexFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    LONG high = static_cast<LONG>(offset >> 32);
    if (SetFilePointer(m_file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN)
            == INVALID_SET_FILE_POINTER
        && GetLastError() != 0)
        return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (got < size) {
        DWORD read = 0;
        if (!ReadFile(m_file, out + got, static_cast<DWORD>(size - got), &read, nullptr)) return false;
        if (read == 0) break;
        got += read;
    }
    return got == size;
}

bool DicIndexFile::ReadHeader()
{
    DWORD high = 0;
    const DWORD low = GetFileSize(m_file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0) {
        m_openError = "file size unknown";
        return false;
    }
    m_fileSize = (static_cast<std::uint64_t>(high) << 32) | low;
    std::string bytes(10, '\0');
    std::size_t got = 0;
    ReadAt(0, bytes.data(), bytes.size(), got);
    const int length = DicHeaderLength(std::string_view(bytes.data(), got));
    if (length < 10 || static_cast<std::uint64_t>(length) > m_fileSize) {
        m_openError = "header length outside the file";
        return false;
    }
    bytes.assign(length, '\0');
    if (!ReadAt(0, bytes.data(), bytes.size(), got)) {
        m_openError = "header cut short";
        return false;
    }
    if (!ParseDicHeader(bytes, m_fileSize, m_header, m_openError)) return false;
    m_groupBases.resize(m_header.groupCounts.size());
    m_groups.resize(m_header.groupCounts.size());
    int base = 0;
    for (std::size_t g = 0; g < m_groupBases.size(); ++g) {
        m_groupBases[g] = base;
        base += m_header.groupCounts[g];
    }
    m_packed.resize(m_header.BlockBytes());
    return true;
}

void DicIndexFile::LoadGroupFor(int initial)
{
    if (initial == m_initial) return;
    const auto& initials = m_header.initials;
    const auto found = std::find(initials.begin(), initials.end(), initial);
    LoadGroup(found == initials.end() ? 0 : static_cast<int>(found - initials.begin()));
}

void DicIndexFile::LoadGroup(int group)
{
    m_group = group;
    m_initial = m_header.initials[group];
    m_groupBase = m_groupBases[group];
    m_position = 1;
    std::unique_ptr<Group>& loaded = m_groups[group];
    if (!loaded) {
        loaded = std::make_unique<Group>();
        ReadGroup(*loaded);
    }
    m_current = loaded.get();
}

// Reads the current group's records into one block, each text after the separator; a zero
// byte or a separator inside a record ends its text.
void DicIndexFile::ReadGroup(Group& group)
{
    const int count = m_header.groupCounts[m_group];
    const std::size_t width = m_header.recordWidth;
    std::string raw(width * count, '\0');
    std::size_t got = 0;
    ReadAt(
        m_header.headerLength + static_cast<std::uint64_t>(width) * m_groupBase, raw.data(), raw.size(), got);
    group.block.reserve(raw.size() + count + 2);
    group.starts.resize(count + 1);
    for (int i = 0; i < count; ++i) {
        group.block += kSeparator;
        group.starts[i] = static_cast<std::uint32_t>(group.block.size());
        const char* record = raw.data() + i * width;
        std::size_t length = 0;
        while (length < width && record[length] != '\0' && record[length] != kSeparator)
            ++length;
        group.block.append(record, length);
    }
    group.block += kSeparator;
    group.starts[count] = static_cast<std::uint32_t>(group.block.size());
}

std::string_view DicIndexFile::Record(int position) const
{
    if (position < 1 || position > GroupSize()) return {};
    const std::uint32_t start = m_current->starts[position - 1];
    return std::string_view(m_current->block).substr(start, m_current->starts[position] - 1 - start);
}

bool DicIndexFile::WalkPositions(std::string_view key, bool mode20, std::vector<int>& positions)
{
    if (!m_indexed) return false;
    Group& group = *m_groups[m_group];
    if (!group.index) {
        if (!group.searched) {
            group.searched = true;
            return false;
        }
        std::vector<std::string_view> words(GroupSize());
        std::vector<bool> skipped(GroupSize());
        for (int p = 1; p <= GroupSize(); ++p) {
            words[p - 1] = Word(Record(p));
            skipped[p - 1] = Flag(Record(p)) == 9;
        }
        group.index = std::make_unique<DicGroupIndex>(words, skipped);
    }
    return group.index->Candidates(key, mode20, positions);
}

const char* DicIndexFile::RecordText(int position)
{
    if (position < 1 || position > GroupSize()) return nullptr;
    m_record.assign(Record(position));
    return m_record.c_str();
}

void DicIndexFile::ResetHits()
{
    std::fill(m_hitBases.begin(), m_hitBases.end(), 0);
    std::fill(m_hitPositions.begin(), m_hitPositions.end(), 0);
}

void DicIndexFile::AddHit(int position)
{
    int& count = m_hitBases[0];
    if (count >= m_maxHits) return;
    ++count;
    m_hitBases[count] = m_groupBase;
    m_hitPositions[count] = position;
}

int DicIndexFile::Search(std::string_view key)
{
    if (!IsOpen() || key.empty()) return 0;
    ResetHits();
    if (m_header.searchMode == 20)
        CrossReferenceWalk(key);
    else
        PlainWalk(key, true);
    return HitCount();
}

// Exact matches in file order become hits; without one, the first record with the longest
// common prefix (or the group's first record) is the single hit. Records other than the
// exact matches and the records that become the nearest in turn leave the walk as it is,
// so the walk visits those alone where the group's index names them.
void DicIndexFile::PlainWalk(std::string_view key, bool fallback)
{
    if (key.empty()) return;
    LoadGroupFor(static_cast<unsigned char>(key[0]));
    std::size_t best = 0;
    int nearest = 0;
    int last = 0;
    const int found = HitCount();
    std::vector<int> positions;
    const bool indexed = WalkPositions(key, false, positions);
    const int count = indexed ? static_cast<int>(positions.size()) : GroupSize();
    for (int i = 0; i < count && HitCount() < m_maxHits; ++i) {
        const int p = indexed ? positions[i] : i + 1;
        const std::string_view record = Record(p);
        if (Flag(record) == 9) continue;
        const std::string_view word = Word(record);
        const std::size_t prefix = PrefixLength(word, key, false);
        if (Exact(prefix, word, key, false)) {
            AddHit(p);
            last = p;
        } else if (prefix > best) {
            best = prefix;
            nearest = last = p;
        }
    }
    m_position = last ? last : 1;
    if (fallback && HitCount() == found) AddHit(nearest ? nearest : 1);
}

// As the plain walk, but a "-" ends a word and an exact flag-4 or flag-5 record stands for the
// exact matches of its target word.
void DicIndexFile::CrossReferenceWalk(std::string_view key)
{
    const int keyInitial = static_cast<unsigned char>(key[0]);
    LoadGroupFor(keyInitial);
    std::size_t best = 0;
    int nearest = 0;
    std::string nearestTarget;
    bool nearestIsReference = false;
    m_position = 1;
    std::vector<int> positions;
    const bool indexed = WalkPositions(key, true, positions);
    const int count = indexed ? static_cast<int>(positions.size()) : GroupSize();
    for (int i = 0; i < count && HitCount() < m_maxHits; ++i) {
        const int p = indexed ? positions[i] : i + 1;
        const std::string_view record = Record(p);
        const int flag = Flag(record);
        if (flag == 9) continue;
        const std::string_view word = Word(record);
        const std::size_t prefix = PrefixLength(word, key, true);
        if (Exact(prefix, word, key, true)) {
            if (IsCrossReference(flag)) {
                const std::string target(CrossReferenceTarget(word));
                PlainWalk(target, false);
                LoadGroupFor(keyInitial);
            } else {
                AddHit(p);
                m_position = p;
            }
        } else if (prefix > best) {
            best = prefix;
            nearest = m_position = p;
            nearestIsReference = IsCrossReference(flag);
            nearestTarget = CrossReferenceTarget(word);
        }
    }
    if (HitCount() > 0) return;
    if (nearestIsReference && !nearestTarget.empty())
        PlainWalk(nearestTarget, true);
    else
        AddHit(nearest ? nearest : 1);
}

int DicIndexFile::HitRecord(int k) const
{
    if (k < 1 || k > HitCount()) return -1;
    return m_hitBases[k] + m_hitPositions[k] - 1;
}

CString DicIndexFile::HitBody(int k)
{
    const int record = HitRecord(k);
    return record < 0 ? CString() : ReadBody(record);
}

// The hit's group is the one whose earlier records add up to the hit's base and which holds
// its position (an empty group with the same base is passed over).
bool DicIndexFile::ToHit(int k)
{
    if (!IsOpen() || k < 1 || k > HitCount()) return false;
    const int base = m_hitBases[k];
    const int position = m_hitPositions[k];
    int group = -1;
    for (std::size_t g = 0; g < m_groupBases.size(); ++g) {
        if (m_groupBases[g] != base) continue;
        if (group < 0) group = static_cast<int>(g);
        if (position <= m_header.groupCounts[g]) {
            group = static_cast<int>(g);
            break;
        }
    }
    LoadGroup(group < 0 ? 0 : group);
    m_position = position;
    return true;
}

CString DicIndexFile::NextBodyOfHit(int k)
{
    if (!ToHit(k)) return CString();
    StepForward();
    return CurrentBody();
}

CString DicIndexFile::PreviousBodyOfHit(int k)
{
    if (!ToHit(k)) return CString();
    StepBackward();
    return CurrentBody();
}

CString DicIndexFile::NextBody()
{
    if (!IsOpen()) return CString();
    if (m_group < 0) LoadGroup(0);
    StepForward();
    return CurrentBody();
}

CString DicIndexFile::PreviousBody()
{
    if (!IsOpen()) return CString();
    if (m_group < 0) LoadGroup(0);
    StepBackward();
    return CurrentBody();
}

// Past the last browsable record of the dictionary the step stays where it started (also when
// the groups after it hold no browsable record).
void DicIndexFile::StepForward()
{
    const int startGroup = m_group;
    const int startPosition = m_position;
    int position = m_position;
    for (;;) {
        ++position;
        if (position > GroupSize()) {
            if (m_group + 1 >= static_cast<int>(m_header.groupCounts.size())) {
                if (m_group != startGroup) LoadGroup(startGroup);
                m_position = startPosition;
                return;
            }
            LoadGroup(m_group + 1);
            position = 0;
            continue;
        }
        if (Browsable(Flag(Record(position)))) break;
    }
    m_position = position;
}

// Before the first browsable record the step ends on the first record of the first group.
void DicIndexFile::StepBackward()
{
    int position = m_position;
    for (;;) {
        --position;
        if (position < 1) {
            if (m_group == 0) {
                position = 1;
                break;
            }
            LoadGroup(m_group - 1);
            position = GroupSize() + 1;
            continue;
        }
        if (Browsable(Flag(Record(position)))) break;
    }
    m_position = position;
}

CString DicIndexFile::CurrentBody()
{
    return ReadBody(static_cast<std::int64_t>(m_groupBase) + m_position - 1);
}

// The text of the record's block and, while a block's first cell says so, of the blocks after
// it; a short read or the end of the blocks ends the body.
CString DicIndexFile::ReadBody(std::int64_t record)
{
    if (!IsOpen() || record < 0 || record >= m_header.recordCount) return CString();
    const std::size_t blockBytes = m_packed.size();
    const std::uint64_t blocksStart
        = m_header.headerLength + static_cast<std::uint64_t>(m_header.recordWidth) * m_header.recordCount;
    std::u16string body;
    std::string cells;
    for (std::int64_t block = record; block < m_header.recordCount; ++block) {
        std::size_t got = 0;
        const bool whole = ReadAt(blocksStart + block * blockBytes, m_packed.data(), blockBytes, got);
        UnpackBlock(m_packed.data(), got, cells);
        if (cells.size() > 4) body.append(cells.begin() + 4, cells.end());
        if (!whole || cells.empty() || cells[0] != kContinued) break;
    }
    return CString(std::move(body));
}

} // namespace taclex
