/*
 * Keeps the user's landmarks in memory in name order and carries them to and from the UserPOI
 * table. Loading replaces both lists; adding, updating and deleting change only memory and leave a
 * state mark or a deleted record behind. Saving turns those marks into inserts, updates and
 * deletes in one transaction. Both directions go through WithDatabase, which opens the database
 * for a single piece of work. Positions are WGS84 in memory and Tokyo-datum integers in the table,
 * so each read and write converts them.
 */
#include "UserPoiList.h"

#include "ArcUnits.h"

#include "NavEngine.h"
#include "winfile.h"

#include <climits>

const char16_t* const CUserPoiList::kFolder = u"\\flashdisk\\UserData\\";

namespace {

constexpr const char16_t* kDatabaseFile = u"UserData.sdf";
constexpr const char16_t* kReadStatement = u"SELECT * FROM \"UserPOI\" ORDER BY \"sUserPoiName\"";
constexpr const char16_t* kInsertStatement = u"INSERT INTO \"UserPOI\" (\"sUserPoiName\", \"sUserPoiDesc\", "
                                             u"\"nLatitude\", \"nLongitude\") VALUES (?, ?, ?, ?)";
constexpr const char16_t* kUpdateStatement
    = u"UPDATE \"UserPOI\" SET \"sUserPoiName\" = ?, \"sUserPoiDesc\" = ?, "
      u"\"nLatitude\" = ?, \"nLongitude\" = ? WHERE \"Table_Identity_Id\" = ?";
constexpr const char16_t* kDeleteStatement = u"DELETE FROM \"UserPOI\" WHERE \"Table_Identity_Id\" = ?";
// The folder attribute of a mounted storage card.
constexpr DWORD kMountedFolder = 0x100;

// A decimal integer as the device's C library reads one into its 32-bit long: leading blanks,
// a sign, then digits; held at the bounds.
int32_t ReadLong(const CString& text)
{
    int i = 0;
    while (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))
        ++i;
    const bool negative = text[i] == u'-';
    if (text[i] == u'-' || text[i] == u'+') ++i;
    int64_t value = 0;
    // Digits stop counting once the value has passed INT32_MAX, so the 64-bit value cannot
    // overflow however long the text is. "99999999999" stops at 9999999999 and is then held at
    // INT32_MAX.
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (value <= INT32_MAX) value = value * 10 + (text[i] - u'0');
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A position in the table's unit (Tokyo-datum milliseconds of arc).
void ToStored(const UserPoi& record, int32_t* latitude, int32_t* longitude)
{
    double tokyoLatitude = 0;
    double tokyoLongitude = 0;
    NVE_Convert_WGS2Tokyo(record.latitude, record.longitude, &tokyoLatitude, &tokyoLongitude);
    *latitude = MillisecondsOfArc(tokyoLatitude);
    *longitude = MillisecondsOfArc(tokyoLongitude);
}

} // namespace

// Writes nothing: changes not yet saved are dropped.
CUserPoiList::~CUserPoiList()
{
    DeletedRecords.RemoveAll();
    Records.RemoveAll();
}

void CUserPoiList::Load()
{
    Records.RemoveAll();
    DeletedRecords.RemoveAll();
    WithDatabase(&CUserPoiList::ReadRows);
}

// Database exists only while this runs, so the work methods must be called through here. The work
// is skipped when the open fails, and Opened keeps the outcome.
void CUserPoiList::WithDatabase(void (CUserPoiList::*work)())
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Database = std::make_unique<CUsrADOCE>();
    Opened = OpenDatabase(kFolder);
    if (Opened) (this->*work)();
    Database->CloseDatabase();
    // The database object is released before COM is shut down on this thread.
    Database.reset();
    CoUninitialize();
}

// Reads until the rows end or kMaxLoaded were read, whatever the row count says.
void CUserPoiList::ReadRows()
{
    Database->OpenRecordset(kReadStatement);
    for (int n = 0; n < kMaxLoaded && !Database->AtEndOfRecordset(); ++n) {
        CString fields[5];
        // SELECT * gives the fields in the table's own column order, which must be id, name,
        // description, latitude, longitude.
        for (int i = 0; i < 5; ++i)
            Database->GetFieldValue(i, fields[i]);
        UserPoi record;
        record.id = ReadLong(fields[0]);
        record.name = fields[1];
        record.description = fields[2];
        NVE_Convert_Tokyo2WGS(DegreesOfArc(ReadLong(fields[3])), DegreesOfArc(ReadLong(fields[4])),
            &record.latitude, &record.longitude);
        record.state = kPoiStored;
        // Appending keeps the name order of the query, which NamePosition relies on.
        Records.Add(record);
        Database->pRecordset->MoveNext();
    }
}

void CUserPoiList::Save()
{
    WithDatabase(&CUserPoiList::WriteChanges);
}

void CUserPoiList::WriteChanges()
{
    Database->BeginTrans();
    for (const UserPoi& record : Records) {
        if (record.state != kPoiNew && record.state != kPoiChanged) continue;
        int32_t latitude = 0;
        int32_t longitude = 0;
        ToStored(record, &latitude, &longitude);
        // The order follows the question marks of both statements; the update takes the id as its
        // fifth value, for the WHERE clause.
        std::vector<VARIANT> values { MakeBstrVariant(record.name), MakeBstrVariant(record.description),
            MakeI4Variant(latitude), MakeI4Variant(longitude) };
        if (record.state == kPoiNew) {
            Database->ExecuteSql(kInsertStatement, values);
        } else {
            values.push_back(MakeI4Variant(record.id));
            Database->ExecuteSql(kUpdateStatement, values);
        }
    }
    // A record that was added and deleted before a save has no row, so there is nothing to delete
    // for it.
    for (const UserPoi& record : DeletedRecords)
        if (record.state != kPoiNew) Database->ExecuteSql(kDeleteStatement, { MakeI4Variant(record.id) });
    Database->CommitTrans();
}

// Returns the position the record took; records from there on move up by one. The id stays -1, as
// the insert statement does not set one.
int CUserPoiList::Add(const CString& name, const CString& description, double latitude, double longitude)
{
    UserPoi record;
    record.id = -1;
    record.name = name;
    record.description = description;
    record.latitude = latitude;
    record.longitude = longitude;
    record.state = kPoiNew;
    const int position = NamePosition(name);
    Records.InsertAt(position, record);
    return position;
}

int CUserPoiList::Update(int position, const CString& name, const CString& description, double latitude,
    double longitude, bool latitudeUnchanged, bool longitudeUnchanged)
{
    if (position < 0 || position >= Records.GetSize()) return -1;
    // The texts may be the record's own: they are taken before it leaves the list.
    UserPoi record = Records[position];
    record.name = name;
    record.description = description;
    if (!latitudeUnchanged) record.latitude = latitude;
    if (!longitudeUnchanged) record.longitude = longitude;
    // A new record stays new, since it has no row yet that an update could find.
    if (record.state == kPoiStored) record.state = kPoiChanged;
    // The record leaves the list before its new place is sought, so its old name cannot disturb
    // the search and the position fits the shortened list.
    Records.RemoveAt(position);
    const int at = NamePosition(record.name);
    Records.InsertAt(at, record);
    return at;
}

void CUserPoiList::Delete(int position)
{
    if (position < 0 || position >= Records.GetSize()) return;
    DeletedRecords.Add(Records[position]);
    Records.RemoveAt(position);
}

BOOL CUserPoiList::OpenDatabase(const CString& folder)
{
    if (!IsFolder(folder)) {
        SetLastError(0);
        CreateDirectoryW(folder, nullptr);
    }
    // The folder must end in a backslash, as kFolder does, because the file name is joined on
    // directly.
    return Database->OpenDatabase(folder + kDatabaseFile);
}

BOOL CUserPoiList::IsFolder(const CString& path)
{
    if (path.IsEmpty()) return FALSE;
    const DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the mask, so it is ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | kMountedFolder)) != 0;
}

// Finds where a name belongs by jumping in ever smaller strides, ending on the last record whose
// name is not greater, or on 0. Records must be sorted. For "D" in A, C, E the large strides
// overshoot and fall back to 0, stride 1 stops at C, and the answer is 2. An equal name goes
// before the last of its equals.
int CUserPoiList::NamePosition(const CString& name) const
{
    const INT_PTR n = Records.GetSize();
    if (n == 0) return 0;
    INT_PTR p = 0;
    for (INT_PTR stride : { 65536, 4096, 256, 16, 1 }) {
        p += stride;
        while (p < n && !(name < Records[p].name))
            p += stride;
        p -= stride;
    }
    return static_cast<int>(Records[p].name < name ? p + 1 : p);
}
