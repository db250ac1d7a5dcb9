/*
 * Builds a folder of sorted index files that refer to each other by number, from address and
 * establishment rows. Run checks the rows, clears old files, then writes the address side and the
 * establishment side. On both sides the names are sorted and written first, because later files
 * refer to them by the ids or numbers this yields; position entries in turn carry the number of a
 * record or row. Above the sorted record and position files stand three levels of keys, each with
 * a 128th of the items below it. The first failure sets the message and ends the build.
 */
#include "GeodexBuilder.h"

#include "BinaryOut.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace geodexbuild {

namespace {

using Ids = std::array<std::int32_t, 6>;

constexpr std::uint64_t kBlock = 128;
// Both piece sizes are multiples of 128 (32,768 and 86,016 blocks), so a block does not span two
// pieces.
constexpr std::uint64_t kRecordsPerPiece = 4194304;
constexpr std::uint64_t kEntriesPerPiece = 86016 * kBlock;
// At this limit of 536,870,912 entries the third level holds 256 values, since one stands for 128
// * 128 * 128 entries.
constexpr std::uint64_t kMaxEntries = 256 * kBlock * kBlock * kBlock;
constexpr std::size_t kLevelNameMax = 127;
constexpr std::size_t kEstabNameMax = 103;

struct Record {
    Ids ids;
    std::int32_t latitude;
    std::int32_t longitude;
};

// The field order is the sort order, as the defaulted comparison goes through the fields in turn.
// They are unsigned, so -1 becomes 4294967295 and negative longitudes come after the positive
// ones.
struct Entry {
    std::uint32_t longitude;
    std::uint32_t latitude;
    std::uint32_t id;
    auto operator<=>(const Entry&) const = default;
};

// A sorted name file: names in byte order, each id the offset of its name.
struct NameFile {
    std::vector<std::string> names;
    std::map<std::string, std::int32_t> ids;
};

// Writes count records of a sequence into a file, or into pieces of perPiece records
// (format "%02llu" in name), the first pad records as holes.
using PutRecord = std::function<void(BinaryOut&, std::uint64_t)>;

class Builder {
public:
    Builder(const std::string& folder, const BuildOptions& options, std::string* error)
        : m_folder(folder)
        , m_options(options)
        , m_error(error)
    {
    }

    bool Run(const std::vector<AddressRow>& addresses, const std::vector<EstabRow>& establishments)
    {
        return CheckRows(addresses, establishments) && PrepareFolder() && WriteAddresses(addresses)
            && WriteEstablishments(establishments);
    }

private:
    bool Fail(const std::string& message)
    {
        if (m_error) *m_error = message;
        return false;
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    bool Finish(BinaryOut& out, const std::string& name)
    {
        return out.Finish() || Fail("cannot write " + Path(name));
    }

    bool CheckName(const std::string& name, std::size_t max, const char* what)
    {
        if (name.find('\0') != std::string::npos) return Fail(std::string(what) + " holds a NUL byte");
        if (name.size() > max)
            return Fail(std::string(what) + " longer than " + std::to_string(max) + " bytes");
        return true;
    }

    // Runs before PrepareFolder, so rows that are refused leave an earlier index in place. The
    // first count limit keeps record numbers, padding included, within 31 bits.
    bool CheckRows(const std::vector<AddressRow>& addresses, const std::vector<EstabRow>& establishments)
    {
        for (const auto& row : addresses)
            for (const auto& name : row.names)
                if (!CheckName(name, kLevelNameMax, "a level name")) return false;
        for (const auto& row : establishments)
            if (!CheckName(row.name, kEstabNameMax, "an establishment name")) return false;
        if (m_options.padRecords + addresses.size() > 0x7FFFFFFFu) return Fail("too many address records");
        if (m_options.padEntries + addresses.size() > kMaxEntries || establishments.size() > kMaxEntries)
            return Fail("too many position entries");
        return true;
    }

    // Makes the folder and removes index files of an earlier build (pieces included).
    bool PrepareFolder()
    {
        std::error_code ec;
        std::filesystem::create_directories(m_folder, ec);
        if (ec) return Fail("cannot make " + m_folder);
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
            std::string name = entry.path().filename().string();
            // Going by prefix also catches pieces with higher numbers than the new build will
            // write. A new kind of output file needs one of these prefixes to be cleared by the
            // next build.
            for (const char* prefix : { "addr_", "lonlat_", "estab_" })
                if (name.rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
        }
        return true;
    }

    // A name's id is its byte offset: "AB" and "C" alone get 0 and 3, as a NUL follows each name.
    // Offsets grow in name order, so comparing ids compares names. The .idx file lists the offsets
    // in the same order, the nth (from 0) at byte 4 * n.
    bool WriteNameFile(
        const std::set<std::string>& names, const std::string& dat, const std::string& idx, NameFile* file)
    {
        BinaryOut data(Path(dat));
        BinaryOut offsets(Path(idx));
        std::uint64_t offset = 0;
        for (const auto& name : names) {
            if (offset > 0x7FFFFFFFu) return Fail(dat + " is too large");
            file->ids[name] = static_cast<std::int32_t>(offset);
            file->names.push_back(name);
            offsets.U32(static_cast<std::uint32_t>(offset));
            data.Bytes(name.c_str(), name.size() + 1);
            offset += name.size() + 1;
        }
        return Finish(data, dat) && Finish(offsets, idx);
    }

    // With perPiece 0 the records go into one file. With 4,194,300 padding and 10 real records in
    // pieces of 4,194,304, the first piece is a hole and real records 0 to 3, the second has 4 to
    // 9. put gets the index without the padding, unlike putKey in WriteKeyLevels.
    bool WriteSequence(const std::string& format, std::uint64_t perPiece, std::uint64_t pad,
        std::uint64_t count, std::size_t recordSize, const PutRecord& put)
    {
        // At least one piece, so an empty sequence still leaves a file.
        std::uint64_t pieces = perPiece ? std::max<std::uint64_t>(1, (count + perPiece - 1) / perPiece) : 1;
        for (std::uint64_t p = 0; p < pieces; ++p) {
            std::uint64_t start = perPiece ? p * perPiece : 0;
            std::uint64_t end = perPiece ? std::min(count, start + perPiece) : count;
            char name[64];
            std::snprintf(name, sizeof name, format.c_str(), static_cast<unsigned long long>(p));
            BinaryOut out(Path(name));
            // A piece wholly inside the padding gets padEnd equal to end and is only a hole; one
            // wholly after it gets padEnd equal to start and has none.
            std::uint64_t padEnd = std::clamp(pad, start, end);
            out.Skip((padEnd - start) * recordSize);
            for (std::uint64_t i = padEnd; i < end; ++i)
                put(out, i - pad);
            if (!Finish(out, name)) return false;
        }
        return true;
    }

    // .ix1 .. .ix3: the key of the first record of each block of the level below.
    bool WriteKeyLevels(const std::string& base, std::uint64_t count, const PutRecord& putKey)
    {
        // 300 records give the keys of records 0, 128 and 256 in .ix1, and that of record 0 alone
        // in .ix2 and .ix3. putKey gets an index that counts the padding, so it must supply the
        // padding's key itself.
        for (int level = 1; level <= 3; ++level) {
            std::uint64_t step = 1;
            for (int i = 0; i < level; ++i)
                step *= kBlock;
            std::string name = base + ".ix" + std::to_string(level);
            BinaryOut out(Path(name));
            for (std::uint64_t i = 0; i < count; i += step)
                putKey(out, i);
            if (!Finish(out, name)) return false;
        }
        return true;
    }

    // .is1 .. .is3 and .il1 .. .il3: the first and last longitude of each block below.
    bool WriteLongitudeLevels(const std::string& base, std::uint64_t count,
        const std::function<std::uint32_t(std::uint64_t)>& lonAt)
    {
        std::vector<std::uint32_t> first;
        std::vector<std::uint32_t> last;
        // The entries are sorted by longitude, so the first and last of a block are its smallest
        // and largest. 300 entries give the pairs 0 and 127, 128 and 255, 256 and 299; min stops
        // the short last block at the end.
        for (std::uint64_t b = 0; b * kBlock < count; ++b) {
            first.push_back(lonAt(b * kBlock));
            last.push_back(lonAt(std::min(count, (b + 1) * kBlock) - 1));
        }
        for (int level = 1; level <= 3; ++level) {
            // An upper level is made from the level below, not from the entries: the first value
            // of its first block and the last value of its last one.
            if (level > 1) {
                std::vector<std::uint32_t> upperFirst;
                std::vector<std::uint32_t> upperLast;
                for (std::size_t b = 0; b * kBlock < first.size(); ++b) {
                    upperFirst.push_back(first[b * kBlock]);
                    upperLast.push_back(last[std::min(first.size(), (b + 1) * kBlock) - 1]);
                }
                first.swap(upperFirst);
                last.swap(upperLast);
            }
            if (!WriteValues(base + ".is" + std::to_string(level), first)
                || !WriteValues(base + ".il" + std::to_string(level), last))
                return false;
        }
        return true;
    }

    bool WriteValues(const std::string& name, const std::vector<std::uint32_t>& values)
    {
        BinaryOut out(Path(name));
        for (std::uint32_t v : values)
            out.U32(v);
        return Finish(out, name);
    }

    static void PutIds(BinaryOut& out, const Ids& ids, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            out.U32(static_cast<std::uint32_t>(ids[i]));
    }

    static void PutEntry(BinaryOut& out, const Entry& e)
    {
        out.U32(e.longitude);
        out.U32(e.latitude);
        out.U32(e.id);
    }

    bool WriteLevelNames(const std::vector<AddressRow>& addresses, std::array<NameFile, 6>* files)
    {
        for (int level = 0; level < 6; ++level) {
            std::set<std::string> names;
            if (m_options.padRecords) names.insert(""); // the padding's names, at offset 0
            for (const auto& row : addresses)
                names.insert(row.names[level]);
            std::string n = std::to_string(level + 1);
            if (!WriteNameFile(names, "addr_addr" + n + ".dat", "addr_addr" + n + ".idx", &(*files)[level]))
                return false;
        }
        return true;
    }

    // Every distinct combination of the first k ids, in order.
    bool WritePrefixIndex(int k, const std::vector<Record>& records)
    {
        // The records arrive sorted, so equal prefixes are neighbours and comparing with the last
        // one is enough. The padding's prefix of zeros can go in front because no id is below 0.
        std::vector<Ids> combos;
        if (m_options.padRecords) combos.push_back(Ids {});
        for (const auto& r : records) {
            Ids prefix {};
            std::copy_n(r.ids.begin(), k, prefix.begin());
            if (combos.empty() || combos.back() != prefix) combos.push_back(prefix);
        }
        // k = 3 gives addr_addr123. The padding is already one of the combinations, so pad is 0
        // below and put can serve as both record and key writer: the two kinds of index are then
        // the same.
        std::string base = "addr_addr";
        for (int i = 1; i <= k; ++i)
            base += static_cast<char>('0' + i);
        auto put = [&](BinaryOut& out, std::uint64_t i) { PutIds(out, combos[i], k); };
        return WriteSequence(base + ".srt", 0, 0, combos.size(), 4 * k, put)
            && WriteKeyLevels(base, combos.size(), put);
    }

    bool WriteAddresses(const std::vector<AddressRow>& addresses)
    {
        std::array<NameFile, 6> files;
        if (!WriteLevelNames(addresses, &files)) return false;
        // One record per distinct six ids, at the position of its first row.
        std::vector<Record> rows;
        // rows keeps the input order, because the entry loop below pairs rows[i] with
        // addresses[i]; only the copy is sorted.
        for (const auto& row : addresses) {
            Record r { {}, row.latitude, row.longitude };
            for (int level = 0; level < 6; ++level)
                r.ids[level] = files[level].ids.at(row.names[level]);
            rows.push_back(r);
        }
        std::vector<Record> records = rows;
        // The stable sort leaves rows with equal ids in input order and unique keeps the first of
        // them, which decides the position that is written.
        std::stable_sort(
            records.begin(), records.end(), [](const Record& a, const Record& b) { return a.ids < b.ids; });
        records.erase(std::unique(records.begin(), records.end(),
                          [](const Record& a, const Record& b) { return a.ids == b.ids; }),
            records.end());
        std::uint64_t pad = m_options.padRecords;
        std::uint64_t count = pad + records.size();
        // Six ids and two coordinates of 4 bytes make the 32 given to WriteSequence, which sizes
        // the hole by it.
        auto putRecord = [&](BinaryOut& out, std::uint64_t i) {
            PutIds(out, records[i].ids, 6);
            out.U32(static_cast<std::uint32_t>(records[i].latitude));
            out.U32(static_cast<std::uint32_t>(records[i].longitude));
        };
        auto putKey = [&](BinaryOut& out, std::uint64_t i) {
            PutIds(out, i < pad ? Ids {} : records[i - pad].ids, 6);
        };
        if (!WriteSequence("addr_piece%02llu.srt", kRecordsPerPiece, pad, count, 32, putRecord)
            || !WriteKeyLevels("addr_addr", count, putKey))
            return false;
        for (int k = 2; k <= 5; ++k)
            if (!WritePrefixIndex(k, records)) return false;
        // Every row with a position entry keeps its own, naming its record.
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!addresses[i].positionEntry) continue;
            const Record& row = rows[i];
            // The search finds an exact match, since the ids of each row are in records. With
            // 1,000 padding records, a row whose record has index 2 gets the number 1002.
            auto it = std::lower_bound(records.begin(), records.end(), row,
                [](const Record& a, const Record& b) { return a.ids < b.ids; });
            entries.push_back(
                { static_cast<std::uint32_t>(row.longitude), static_cast<std::uint32_t>(row.latitude),
                    static_cast<std::uint32_t>(pad + (it - records.begin())) });
        }
        return WritePositionIndex(
            "addr_lonlat", "lonlat_piece%02llu.dat", kEntriesPerPiece, m_options.padEntries, entries);
    }

    // Sorts the caller's entries in place. The padding has longitude 0, the smallest unsigned
    // value, so the order also holds where the real entries begin.
    bool WritePositionIndex(const std::string& base, const std::string& format, std::uint64_t perPiece,
        std::uint64_t pad, std::vector<Entry>& entries)
    {
        std::sort(entries.begin(), entries.end());
        std::uint64_t count = pad + entries.size();
        auto put = [&](BinaryOut& out, std::uint64_t i) { PutEntry(out, entries[i]); };
        auto lonAt = [&](std::uint64_t i) { return i < pad ? 0u : entries[i - pad].longitude; };
        return WriteSequence(format, perPiece, pad, count, 12, put)
            && WriteLongitudeLevels(base, count, lonAt);
    }

    // estab_info.dat stays in input order, so a row's place in it is the id that the other files
    // use. Names are referred to by their rank in name order here, not by their offset as on the
    // address side.
    bool WriteEstablishments(const std::vector<EstabRow>& establishments)
    {
        std::set<std::string> distinct;
        for (const auto& row : establishments)
            distinct.insert(row.name);
        NameFile names;
        if (!WriteNameFile(distinct, "estab_name.dat", "estab_name.idx", &names)) return false;
        std::map<std::string, std::int32_t> numbers;
        for (std::size_t i = 0; i < names.names.size(); ++i)
            numbers[names.names[i]] = static_cast<std::int32_t>(i);
        BinaryOut info(Path("estab_info.dat"));
        std::vector<std::pair<std::int32_t, std::uint32_t>> nameInfo;
        std::vector<Entry> entries;
        for (std::size_t id = 0; id < establishments.size(); ++id) {
            const EstabRow& row = establishments[id];
            std::int32_t number = numbers.at(row.name);
            info.U32(static_cast<std::uint32_t>(number));
            info.U32(static_cast<std::uint32_t>(row.latitude));
            info.U32(static_cast<std::uint32_t>(row.longitude));
            nameInfo.emplace_back(number, static_cast<std::uint32_t>(id));
            entries.push_back({ static_cast<std::uint32_t>(row.longitude),
                static_cast<std::uint32_t>(row.latitude), static_cast<std::uint32_t>(id) });
        }
        if (!Finish(info, "estab_info.dat")) return false;
        // Rows named B, A, B have the numbers 1, 0, 1, and the sorted pairs are (0, 1), (1, 0),
        // (1, 2): the ids of one name stand together, in ascending order.
        std::sort(nameInfo.begin(), nameInfo.end());
        auto putInfo = [&](BinaryOut& out, std::uint64_t i) {
            out.U32(static_cast<std::uint32_t>(nameInfo[i].first));
            out.U32(nameInfo[i].second);
        };
        // The key is the number alone, so a name with more than 128 establishments can head
        // several blocks in a row.
        auto putNumber = [&](BinaryOut& out, std::uint64_t i) {
            out.U32(static_cast<std::uint32_t>(nameInfo[i].first));
        };
        return WriteSequence("estab_name_info.srt", 0, 0, nameInfo.size(), 8, putInfo)
            && WriteKeyLevels("estab_name_info", nameInfo.size(), putNumber)
            && WritePositionIndex("estab_lonlat", "estab_lonlat.dat", 0, 0, entries);
    }

    std::string m_folder;
    BuildOptions m_options;
    std::string* m_error;
};

} // namespace

bool BuildIndex(const std::string& folder, const std::vector<AddressRow>& addresses,
    const std::vector<EstabRow>& establishments, const BuildOptions& options, std::string* error)
{
    return Builder(folder, options, error).Run(addresses, establishments);
}

} // namespace geodexbuild
